#pragma once
// The art-set file layout (all little-endian, offsets from the start of the
// file) and its one-time check. Art sets are never parsed: sprites follow the
// offsets in place, so the whole structure is checked once when the bytes are
// complete, and everything reached through it afterwards lies in the file.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr size_t kArtSetCountOffset = 84;
inline constexpr size_t kArtSetTableOffset = 88;
inline constexpr size_t kArtEntryNameSize = 64;
inline constexpr size_t kArtEntryFrameCount = 64;
inline constexpr size_t kArtEntryFrameTable = 68;
inline constexpr size_t kArtFrameTime = 16;
inline constexpr size_t kArtFrameImageCount = 20;
inline constexpr size_t kArtFrameHitMode = 24;
inline constexpr size_t kArtFrameImageTable = 28;
inline constexpr size_t kArtImageX = 16;
inline constexpr size_t kArtImageY = 20;
inline constexpr size_t kArtImagePicture = 24;
inline constexpr size_t kArtImageSize = 28;
// The QM picture starts this far after an image's picture offset.
inline constexpr size_t kArtPictureSkip = 64;

inline int32_t ArtI32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint32_t ArtU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline float ArtF32(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

// True when every entry, frame, image and QM picture the tables name lies in
// the bytes and every picture reads as a QM image. Writes one line naming the
// fault otherwise. Pictures may have their layout byte normalised in place.
bool ValidateArtSet(uint8_t* bytes, size_t size);
