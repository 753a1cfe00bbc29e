/*
 * Reads binary data through a cursor that never passes the end, so size_ - position_ cannot wrap.
 * Scalars, records and most strings go through Take, which does the bounds check and the advance;
 * Seek, Sub and CString check for themselves. A failure clears ok_ and leaves the cursor where the
 * failing step found it.
 */
#include "framework/ByteReader.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little, "binary readers assume a little-endian host");

bool ByteReader::Read(void* out, size_t n) {
  const uint8_t* source = Take(n);
  // Take returns null both for a failure and for zero bytes; ok_ tells the two apart.
  if (source == nullptr) {
    if (n != 0) std::memset(out, 0, n);
    return n == 0 && ok_;
  }
  std::memcpy(out, source, n);
  return true;
}

const uint8_t* ByteReader::Take(size_t n) {
  if (!ok_ || n > size_ - position_) {
    ok_ = false;
    return nullptr;
  }
  if (n == 0) return nullptr;
  const uint8_t* at = data_ + position_;
  position_ += n;
  return at;
}

bool ByteReader::Seek(size_t position) {
  if (!ok_ || position > size_) {
    ok_ = false;
    return false;
  }
  position_ = position;
  return true;
}

ByteReader ByteReader::Sub(size_t n) {
  if (!ok_ || n > size_ - position_) {
    ok_ = false;
    ByteReader failed;
    // A default-built reader counts as good, so it must be failed explicitly.
    failed.Fail();
    return failed;
  }
  ByteReader part(data_ + position_, n);
  position_ += n;
  return part;
}

std::string ByteReader::FixedString(size_t n, bool requireNul) {
  const uint8_t* field = Take(n);
  if (field == nullptr) return {};
  // The cursor has already passed the whole field: "ab", NUL, "xy" with n = 5 yields "ab" and
  // moves 5 bytes.
  const uint8_t* end = std::find(field, field + n, uint8_t{0});
  if (end == field + n && requireNul) {
    ok_ = false;
    return {};
  }
  return std::string(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field));
}

std::string ByteReader::LengthPrefixedString(size_t maxLength) {
  const uint32_t length = U32();
  if (!ok_ || length > maxLength) {
    ok_ = false;
    return {};
  }
  const uint8_t* bytes = Take(length);
  if (bytes == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

std::string ByteReader::CString() {
  if (!ok_) return {};
  const uint8_t* start = data_ + position_;
  const uint8_t* end = std::find(start, data_ + size_, uint8_t{0});
  if (end == data_ + size_) {
    ok_ = false;
    return {};
  }
  // The extra 1 steps over the NUL.
  position_ += static_cast<size_t>(end - start) + 1;
  return std::string(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start));
}
