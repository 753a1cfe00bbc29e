#include "starter/Dlz.h"

#include <lzo/lzo1x.h>

#include <string>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "starter/ReplacementFile.h"

namespace {

constexpr uint32_t kHeaderSize = 8;

}  // namespace

bool DecodeDlz(const uint8_t* data, size_t size, std::vector<uint8_t>& raw) {
  raw.clear();
  ByteReader in(data, size);
  const uint32_t rawSize = in.U32();
  const uint32_t packedSize = in.U32();
  if (!in.Ok() || packedSize != in.Remaining()) {
    DebugPrintf("DecompressDlzFile: packed size does not match the file\n");
    return false;
  }
  if (rawSize > kMaxDlzRawSize || rawSize > static_cast<uint64_t>(packedSize) * kMaxDlzExpansion) {
    DebugPrintf("DecompressDlzFile: raw size %u is out of range\n", rawSize);
    return false;
  }
  if (lzo_init() != LZO_E_OK) {
    DebugPrintf("DecompressDlzFile: the LZO library did not start\n");
    return false;
  }
  const uint8_t* packed = in.Take(packedSize);
  // One spare byte keeps the buffer real when the file is empty.
  std::vector<uint8_t> out(static_cast<size_t>(rawSize) + 1);
  lzo_uint produced = rawSize;
  const int result = lzo1x_decompress_safe(packed, packedSize, out.data(), &produced, nullptr);
  if (result != LZO_E_OK || produced != rawSize) {
    DebugPrintf("DecompressDlzFile: corrupt data (%d)\n", result);
    return false;
  }
  out.resize(rawSize);
  raw = std::move(out);
  return true;
}

bool DecompressDlzFile(const char* path) {
  if (path == nullptr) return false;
  uint32_t size = 0;
  const FileBuffer file = LoadFile(path, &size, 0, kMaxDlzRawSize + kHeaderSize);
  if (file == nullptr) return false;
  std::vector<uint8_t> raw;
  if (!DecodeDlz(reinterpret_cast<const uint8_t*>(file.get()), size, raw)) return false;
  ReplacementFile replacement(FolderOf(path));
  return replacement.Write(raw.data(), raw.size()) && replacement.Commit(path, ExistingModeOr(path, 0644));
}
