#pragma once
// Bounded, fail-sticky reader of little-endian binary data. Every reader of a
// file, a saved record or a network message goes through it: once a read runs
// past the end (or a caller marks the data bad with Fail), every later read
// yields zeros and Ok() stays false, so a parser can read a whole record and
// check once before it uses any of it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  size_t Size() const { return size_; }
  size_t Position() const { return position_; }
  size_t Remaining() const { return ok_ ? size_ - position_ : 0; }
  bool AtEnd() const { return Remaining() == 0; }
  const uint8_t* Data() const { return data_; }

  uint8_t U8() { return Scalar<uint8_t>(); }
  int8_t I8() { return Scalar<int8_t>(); }
  uint16_t U16() { return Scalar<uint16_t>(); }
  int16_t I16() { return Scalar<int16_t>(); }
  uint32_t U32() { return Scalar<uint32_t>(); }
  int32_t I32() { return Scalar<int32_t>(); }
  uint64_t U64() { return Scalar<uint64_t>(); }
  int64_t I64() { return Scalar<int64_t>(); }
  float F32() { return Scalar<float>(); }
  double F64() { return Scalar<double>(); }

  // Copies n bytes; on failure the destination is zero-filled.
  bool Read(void* out, size_t n);
  // Reads a trivially copyable record laid out byte-exact in the data.
  template <typename T>
  bool ReadPod(T& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    return Read(&out, sizeof(T));
  }
  // A view of the next n bytes, or null (and failure) when fewer remain.
  const uint8_t* Take(size_t n);
  bool Skip(size_t n) { return Take(n) != nullptr || (n == 0 && ok_); }
  bool Seek(size_t position);
  // A reader over the next n bytes; this reader moves past them.
  ByteReader Sub(size_t n);

  // A fixed field of n bytes holding a NUL-terminated string. When requireNul
  // is set, a field without a NUL fails the reader.
  std::string FixedString(size_t n, bool requireNul = true);
  // A u32 length followed by that many bytes (no NUL); fails beyond maxLength.
  std::string LengthPrefixedString(size_t maxLength);
  // A NUL-terminated string that must end inside the data.
  std::string CString();

 private:
  template <typename T>
  T Scalar() {
    T value{};
    Read(&value, sizeof(T));
    return value;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  bool ok_ = true;
};
