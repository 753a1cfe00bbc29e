#pragma once
// A palettized picture decoded once for one destination depth: its opaque
// pixels already in the destination's layout, ready to copy, and its blended
// and shadowed pixels kept with the bytes they need, since those depend on
// what lies beneath. Drawing it again walks no coded rows and reads no
// palette. It stays right for as long as the picture's header and palette
// bytes are those it was made from (depth conversion and gamma rewrite them).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/image/DibImage.h"

class CDecodedPicture {
 public:
  enum class SpanKind : uint8_t { kCopy, kBlend, kShadow, kConstShadow };

  // Starts an empty picture of width x height.
  void Begin(int width, int height);
  // Adds a span to row y (rows in order, spans left to right). Copy spans
  // hold n pixels of destination bytes; blend spans n (index, alpha) pairs;
  // shadow spans n strengths; a constant shadow one strength.
  void AddSpan(int y, SpanKind kind, int x, int n, const uint8_t* bytes, size_t byteCount);
  void SetPalette(const uint16_t* palette);
  void End();

  // Draws as CDibImage::DrawInto does for an undoubled draw; 1 when rows were drawn.
  int Draw(const DibSurfaceDesc* surface, DibRect srcRect, DibRect dstRect) const;

 private:
  struct Span {
    SpanKind kind;
    int32_t x;
    int32_t count;
    uint32_t offset;  // into bytes_
  };
  void DrawRow(uint8_t* dst, int y, int left, int count) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> rowStart_;  // first span of each row, height + 1 entries
  std::vector<Span> spans_;
  std::vector<uint8_t> bytes_;
  std::vector<uint16_t> palette_ = std::vector<uint16_t>(256);
};

// The decoded pictures one sprite has drawn last, by where their QM bytes
// lie, each kept while those bytes' header and palette stay as they were when
// it was made and the draw goes to the same destination and display depths.
// It holds a bounded number of pictures, so a long animation drawn once
// keeps no more than its last few frames.
class CDecodedPictureCache {
 public:

  // The picture for the QM bytes, or null when it must be made (again).
  const CDecodedPicture* Find(const uint8_t* qm, size_t size, int bpp, int displayDepth) const;
  // An empty picture for the QM bytes as they are now, replacing an older one
  // of them, or the oldest picture when `limit` are kept.
  CDecodedPicture& Make(const uint8_t* qm, size_t size, int bpp, int displayDepth, size_t limit);
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    const uint8_t* qm;
    int bpp;
    int displayDepth;
    std::vector<uint8_t> key;  // the header and palette bytes
    CDecodedPicture picture;
  };
  static size_t KeyBytes(const uint8_t* qm, size_t size);
  std::vector<Entry> entries_;
};
