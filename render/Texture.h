#pragma once
// The texture every part of the game holds: a small record (name, flags,
// material state, where it came from) over a shared CTextureBitmap, with an
// optional cube map and an optional animation track.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/FileRef.h"
#include "render/TextureBitmap.h"

// Texture flag bits (bits 0-10 mirror the bitmap's analysis after Create).
inline constexpr uint32_t kTextureMakeSquare = 0x1;
inline constexpr uint32_t kTextureMakePowerOfTwo = 0x2;
inline constexpr uint32_t kTextureMipmaps = 0x10;
inline constexpr uint32_t kTextureConstructed = 0x40;
inline constexpr uint32_t kTextureNoStorage = 0x80;
inline constexpr uint32_t kTextureStandardForm = 0x100;
inline constexpr uint32_t kTextureUnlit = 0x200;
inline constexpr uint32_t kTextureShowsNothing = 0x400;
inline constexpr uint32_t kTextureTwoSided = 0x800;
inline constexpr uint32_t kTextureFromTarga = 0x8000;
inline constexpr uint32_t kTextureClampU = 0x10000;
inline constexpr uint32_t kTextureClampV = 0x20000;
inline constexpr uint32_t kTextureMirrorU = 0x40000;
inline constexpr uint32_t kTextureMirrorV = 0x80000;
inline constexpr uint32_t kTextureBlendFunctionMask = 0x300000;
inline constexpr uint32_t kTextureBlendFunctionShift = 20;
inline constexpr uint32_t kTextureFromBmp = 0x400000;
inline constexpr uint32_t kTextureNotDrawn = 0x800000;

// Material word bits.
inline constexpr uint32_t kMaterialAlphaRefMask = 0xFF;
inline constexpr uint32_t kMaterialBlendModeMask = 0x700;
inline constexpr uint32_t kMaterialLightmapLevelMask = 0x3000;
inline constexpr uint32_t kMaterialHasAlpha = 0x100000;
inline constexpr uint32_t kMaterialAlphaBlend = 0x200000;
inline constexpr uint32_t kMaterialBlendMode3 = 0x400000;
inline constexpr uint32_t kMaterialDepthWrite = 0x800000;
inline constexpr uint32_t kMaterialReflective = 0x1000000;

inline constexpr uint16_t kTextureRecordVersion = 4103;
inline constexpr size_t kTextureNameSize = 68;

// What texture loading needs beyond the engine settings (whose texture detail
// chooses the level-0 drop): the no-texture-data switch (1 = read texture
// files without decoding their pixels; 0 by default).
struct TextureLoadSettings {
  uint32_t noTextureData = 0;
  // Shows a player-facing message box (text, caption); null in headless runs.
  void (*showMessage)(const char* text, const char* caption) = nullptr;
};
TextureLoadSettings& GetTextureLoadSettings();

class CTexture {
 public:
  uint16_t version = kTextureRecordVersion;
  char name[kTextureNameSize] = {};
  uint32_t flags = kTextureConstructed;
  uint32_t material = 0;
  float mipBias = 0.0f;
  uint32_t blendParam = 0;
  float reflectivity = 0.0f;
  uint32_t spare = 0;
  // The animation track in its own serialised form (the mesh code's
  // KeyTrack::Read parses it); empty when the texture has none. Its layout is
  // checked when it is read, so the bytes always span exactly one track.
  std::vector<uint8_t> track;
  FileRef source;
  CTextureBitmap* bitmap = nullptr;  // counted reference
  std::unique_ptr<CCubemap> cubemap;

  CTexture() = default;
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;
  ~CTexture();

  void ReleaseBitmaps();
  bool Load(const FileRef* ref, bool decode);
  // Parses one texture record (a whole file or packed entry of `size` bytes,
  // placed at entryOffset in its file). False when the record is damaged; the
  // texture then holds no bitmap.
  bool ReadData(const uint8_t* data, uint32_t size, uint32_t entryOffset, bool downscale, bool decode);
  // Appends the record; false when a payload could not be produced (the
  // output is then unusable).
  bool Serialize(std::vector<uint8_t>& out, int compressionMode);
  bool Save(const char* fileName, int compressionMode);

  bool LoadTGA(const FileRef* ref, uint32_t requestFlags);
  bool LoadBMP(const FileRef* ref, uint32_t requestFlags);
  bool SaveTGA(const char* fileName, bool flip);

  uint32_t Create(const void* pixels, uint32_t bytesPerPixel, uint32_t width, uint32_t height, uint32_t redMask,
                  uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask, uint32_t requestFlags,
                  const char* textureName, bool copy);
  uint32_t SetBlendMode(uint32_t mode, uint32_t alphaRefByte, uint32_t param, bool twoSided);
  void SetReflectivity(float value);
  uint32_t UpdateMaterialFlags();
  void GetTexel(uint8_t out[4], float uv[2], uint32_t mip);
  CTextureBitmap* GetBitmap() const { return bitmap; }

  void SetName(const char* text);

 private:
  bool ChooseSource(const FileRef* ref);
  bool ReadCurrentRecord(ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode);
  bool ReadOlderRecord(ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode);
  bool ReadTrack(ByteReader& reader);
  bool LoadImageFile(const FileRef* ref, FileBuffer& data, uint32_t& size);
};
