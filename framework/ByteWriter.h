#pragma once
// Little-endian writer that grows a byte vector; the counterpart of ByteReader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

class ByteWriter {
 public:
  void U8(uint8_t v) { Scalar(v); }
  void I8(int8_t v) { Scalar(v); }
  void U16(uint16_t v) { Scalar(v); }
  void I16(int16_t v) { Scalar(v); }
  void U32(uint32_t v) { Scalar(v); }
  void I32(int32_t v) { Scalar(v); }
  void U64(uint64_t v) { Scalar(v); }
  void I64(int64_t v) { Scalar(v); }
  void F32(float v) { Scalar(v); }
  void F64(double v) { Scalar(v); }

  void Bytes(const void* data, size_t n);
  void Zeros(size_t n) { bytes_.resize(bytes_.size() + n, 0); }
  template <typename T>
  void Pod(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&value, sizeof(T));
  }
  // A field of exactly n bytes: the text cut to n - 1 characters, NUL-padded.
  void FixedString(std::string_view text, size_t n);
  void CString(std::string_view text);

  // Overwrites a u32 written earlier (lengths and offsets known only later).
  void PatchU32(size_t position, uint32_t v);
  void PatchU16(size_t position, uint16_t v);

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Buffer() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  template <typename T>
  void Scalar(T v) {
    Bytes(&v, sizeof(T));
  }
  std::vector<uint8_t> bytes_;
};
