/*
 * Appends values and text to one growing byte vector, with Bytes as the common path. The patch
 * methods only overwrite: a position whose value would run past the end is ignored.
 */
#include "framework/ByteWriter.h"

#include <algorithm>

void ByteWriter::Bytes(const void* data, size_t n) {
  if (n == 0) return;
  const auto* source = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), source, source + n);
}

void ByteWriter::FixedString(std::string_view text, size_t n) {
  if (n == 0) return;
  // One byte is kept for the NUL: "abcdef" with n = 4 becomes "abc" and a zero.
  const size_t length = std::min(text.size(), n - 1);
  Bytes(text.data(), length);
  Zeros(n - length);
}

void ByteWriter::CString(std::string_view text) {
  Bytes(text.data(), text.size());
  U8(0);
}

void ByteWriter::PatchU32(size_t position, uint32_t v) {
  if (position + sizeof(v) <= bytes_.size()) std::memcpy(bytes_.data() + position, &v, sizeof(v));
}

void ByteWriter::PatchU16(size_t position, uint16_t v) {
  if (position + sizeof(v) <= bytes_.size()) std::memcpy(bytes_.data() + position, &v, sizeof(v));
}
