#pragma once
// Payload coders of the texture file's bitmap record, one per compression
// code. Encoders append to the record being written; decoders check every
// count and offset against the payload and the level they fill, build the
// pixels aside and hand them to the bitmap only when the whole payload was
// sound (false otherwise, the bitmap untouched).
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

class CTextureBitmap;

inline constexpr uint16_t kCompressionRaw = 0;
inline constexpr uint16_t kCompressionJpegOld = 4096;
inline constexpr uint16_t kCompressionJpeg = 4097;
inline constexpr uint16_t kCompressionPalette = 8192;
inline constexpr uint16_t kCompressionLzo = 12288;

// Decoded pixels waiting to be handed to a bitmap.
struct DecodedLevels {
  std::unique_ptr<uint8_t[]> pixels;
  bool dropLevel0 = false;
};

// True when the reader asked to drop level 0 and the bitmap (of power-of-two
// sides) has at least 4 levels.
bool ShouldDropLevel0(const CTextureBitmap& bitmap, bool downscale);
// Reads the mipCount level offsets and checks them against the running sums.
bool ReadLevelOffsets(ByteReader& payload, const CTextureBitmap& bitmap);
void WriteLevelOffsets(ByteWriter& out, const CTextureBitmap& bitmap);
// Hands decoded pixels to the bitmap (dropping level 0 from its header first
// when asked) and rebuilds its level offsets.
void CommitLevels(CTextureBitmap& bitmap, DecodedLevels decoded);

bool DecodeRawPayload(CTextureBitmap& bitmap, ByteReader& payload, bool downscale);
void EncodeRawPayload(const CTextureBitmap& bitmap, ByteWriter& out);

bool EncodeLzoPayload(const CTextureBitmap& bitmap, ByteWriter& out);
bool DecodeLzoPayload(CTextureBitmap& bitmap, ByteReader& payload, bool downscale);
// One LZO1X-1 block; false when the library refuses.
bool CompressLzo1x(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
// Decompresses exactly `size` bytes into `out`; false when the block is
// damaged or does not fill exactly that many.
bool DecompressLzo1x(const uint8_t* block, size_t blockSize, uint8_t* out, size_t size);

// JPEG colour with a run-length alpha plane (codes 4097 and, read only, 4096).
// Only 4-byte pixels with byte-wide channels are coded this way.
bool CanCodeAsJpeg(const CTextureBitmap& bitmap);
bool EncodeJpegPayload(const CTextureBitmap& bitmap, ByteWriter& out);
// `whole` spans the file or packed entry; code 4096 addresses its streams by
// absolute file position, so entryOffset (the entry's place in its file) maps
// them into it.
bool DecodeJpegPayload(CTextureBitmap& bitmap, ByteReader& payload, const ByteReader& whole, uint32_t entryOffset,
                       bool oldPositions, bool downscale);

// 255-colour palette with run coding (code 8192); 4-byte ARGB pixels only.
bool CanCodeAsPalette(const CTextureBitmap& bitmap);
bool EncodePalettePayload(const CTextureBitmap& bitmap, ByteWriter& out);
bool DecodePalettePayload(CTextureBitmap& bitmap, ByteReader& payload);
