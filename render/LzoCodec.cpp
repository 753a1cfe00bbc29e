// Raw and LZO payloads (codes 0 and 12288) and the helpers every payload shares.
#include <lzo/lzo1x.h>

#include <bit>
#include <cstring>

#include "framework/FileUtils.h"
#include "render/TextureBitmap.h"
#include "render/TextureCodecs.h"

// Only power-of-two levels are exactly a quarter of the one above, so only
// they can move up a place.
bool ShouldDropLevel0(const CTextureBitmap& bitmap, bool downscale) {
  // Needing 4 levels leaves at least 3 after the drop. A 256 x 128 bitmap qualifies, 300 x 200
  // does not, and a zero side fails has_single_bit.
  return downscale && bitmap.mipCount >= 4 && std::has_single_bit(bitmap.width) && std::has_single_bit(bitmap.height);
}

bool ReadLevelOffsets(ByteReader& payload, const CTextureBitmap& bitmap) {
  uint32_t expected = 0;
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) {
    // The stored offsets are only compared with the running total of level sizes, never used:
    // sizes 64, 16, 4 must come with 0, 64, 80.
    if (payload.U32() != expected) payload.Fail();
    expected += bitmap.GetMipSize(i);
  }
  return payload.Ok();
}

void WriteLevelOffsets(ByteWriter& out, const CTextureBitmap& bitmap) {
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) out.U32(bitmap.mipOffsets[i]);
}

void CommitLevels(CTextureBitmap& bitmap, DecodedLevels decoded) {
  // The order matters: the offsets are rebuilt from the header as it stands after the drop, and
  // the new storage begins with the first level kept.
  if (decoded.dropLevel0) bitmap.DropLevel0Header();
  bitmap.RebuildLevelOffsets();
  bitmap.AdoptStorage(std::move(decoded.pixels));
}

namespace {

// Not cleared: the decoders fill every byte before the buffer is used.
std::unique_ptr<uint8_t[]> NewPixelBuffer(uint32_t size) {
  return std::unique_ptr<uint8_t[]>(new uint8_t[static_cast<size_t>(size) + 3]);
}

}  // namespace

bool DecodeRawPayload(CTextureBitmap& bitmap, ByteReader& payload, bool downscale) {
  if (!ReadLevelOffsets(payload, bitmap)) return false;
  DecodedLevels decoded;
  decoded.dropLevel0 = ShouldDropLevel0(bitmap, downscale);
  const uint32_t skip = decoded.dropLevel0 ? bitmap.level0Size : 0;
  // Steps over level 0 when it is dropped, so only the kept levels are read; otherwise skip is 0
  // and nothing is passed over.
  if (!payload.Skip(skip)) return false;
  const uint32_t keep = bitmap.dataSize - skip;
  decoded.pixels = NewPixelBuffer(keep);
  if (!payload.Read(decoded.pixels.get(), keep)) return false;
  CommitLevels(bitmap, std::move(decoded));
  return true;
}

void EncodeRawPayload(const CTextureBitmap& bitmap, ByteWriter& out) {
  WriteLevelOffsets(out, bitmap);
  out.Bytes(bitmap.pixels, bitmap.dataSize);
}

bool CompressLzo1x(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  // A static local, so the library is initialised once, on the first call, and a failure there
  // makes each later call fail too.
  static const bool ready = lzo_init() == LZO_E_OK;
  if (!ready) return false;
  // The library's worst case for incompressible input.
  out.resize(size + size / 16 + 64 + 3);
  std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint written = 0;
  if (lzo1x_1_compress(data, size, out.data(), &written, work.data()) != LZO_E_OK) return false;
  out.resize(written);
  return true;
}

bool DecompressLzo1x(const uint8_t* block, size_t blockSize, uint8_t* out, size_t size) {
  // Goes in as the room in out and comes back as the bytes produced, so a block that expands to
  // less than the level is refused as well.
  lzo_uint produced = size;
  const int result = lzo1x_decompress_safe(block, blockSize, out, &produced, nullptr);
  return result == LZO_E_OK && produced == size;
}

bool EncodeLzoPayload(const CTextureBitmap& bitmap, ByteWriter& out) {
  std::vector<uint8_t> blocks;
  std::vector<uint8_t> level;
  std::vector<uint32_t> ends;
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) {
    if (!CompressLzo1x(bitmap.GetMipPixels(i), bitmap.GetMipSize(i), level)) {
      DebugPrintf("CTexture: LZO compression failed!\n");
      return false;
    }
    blocks.insert(blocks.end(), level.begin(), level.end());
    // Stores where each block ends, counted from the first block: blocks of 100 and 40 bytes give
    // 100 and 140. The start of a block is the end of the one before.
    ends.push_back(static_cast<uint32_t>(blocks.size()));
  }
  for (uint32_t end : ends) out.U32(end);
  out.Bytes(blocks.data(), blocks.size());
  return true;
}

bool DecodeLzoPayload(CTextureBitmap& bitmap, ByteReader& payload, bool downscale) {
  std::vector<uint32_t> ends(bitmap.mipCount);
  for (uint32_t& end : ends) end = payload.U32();
  if (!payload.Ok()) return false;
  const uint8_t* blocks = payload.Data() + payload.Position();
  const size_t available = payload.Remaining();
  DecodedLevels decoded;
  decoded.dropLevel0 = ShouldDropLevel0(bitmap, downscale);
  const uint32_t first = decoded.dropLevel0 ? 1 : 0;
  const uint32_t skip = decoded.dropLevel0 ? bitmap.level0Size : 0;
  decoded.pixels = NewPixelBuffer(bitmap.dataSize - skip);
  uint32_t start = 0;
  uint32_t filled = 0;
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) {
    // Ends may not go backwards or pass the data, which keeps ends[i] - start from wrapping. A
    // dropped level 0 is checked too, because its end is where level 1 starts.
    if (ends[i] < start || ends[i] > available) return false;
    const uint32_t size = bitmap.GetMipSize(i);
    if (i >= first) {
      if (!DecompressLzo1x(blocks + start, ends[i] - start, decoded.pixels.get() + filled, size)) return false;
      filled += size;
    }
    start = ends[i];
  }
  // Moves the reader past the last block only; bytes after it are left for the caller.
  if (!payload.Skip(start)) return false;
  CommitLevels(bitmap, std::move(decoded));
  return true;
}
