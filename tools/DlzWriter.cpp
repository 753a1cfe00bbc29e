/*
 * Compresses a buffer with LZO, puts both sizes in front and optionally saves the result. Failure
 * in the encoder is signalled by an empty vector.
 */
#include "tools/DlzWriter.h"

#include <lzo/lzo1x.h>

#include <cstdio>

#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"

std::vector<uint8_t> EncodeDlz(const void* raw, size_t size) {
  if (lzo_init() != LZO_E_OK) return {};
  // LZO1X worst case: the input grows by a sixteenth plus a little.
  std::vector<uint8_t> packed(size + size / 16 + 64 + 3);
  std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
  lzo_uint packedSize = packed.size();
  if (lzo1x_1_compress(static_cast<const uint8_t*>(raw), size, packed.data(), &packedSize, work.data()) != LZO_E_OK) {
    DebugPrintf("DlzWriter: compression failed\n");
    return {};
  }
  ByteWriter out;
  out.U32(static_cast<uint32_t>(size));
  // The compressor has replaced the buffer's capacity with the real length, so only the used part
  // is written.
  out.U32(static_cast<uint32_t>(packedSize));
  out.Bytes(packed.data(), packedSize);
  return out.Take();
}

bool WriteDlzFile(const char* path, std::string_view raw) {
  const std::vector<uint8_t> bytes = EncodeDlz(raw);
  // Even empty input encodes to at least the 8 size bytes, so an empty result can only mean
  // failure.
  if (bytes.empty()) return false;
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && wrote;
}
