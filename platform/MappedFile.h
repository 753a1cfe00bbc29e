#pragma once
// A whole file mapped read-only into memory, for readers of large files that
// would otherwise copy every byte once into a buffer and once more into their
// records. The view is valid while the object lives.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the regular file at the (already resolved) path; an empty object
  // when it cannot be opened, is not a regular file, or is empty.
  static MappedFile Open(const std::string& path);

  explicit operator bool() const { return data_ != nullptr; }
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }

 private:
  void Reset();

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
