#pragma once
// Whole data files read for the resource loaders. Most data files are small,
// so they share one process-wide read buffer of 1,000,000 bytes instead of an
// allocation each; a file of 999,999 bytes or more, or a read while the buffer
// is held by another reader (a loader that loads a further file), gets a block
// of its own. Game thread only.
#include <cstdint>

#include "framework/FileUtils.h"

inline constexpr uint32_t kResourceReadBufferSize = 1000000;
// Files of fewer bytes than this are read into the shared buffer.
inline constexpr uint32_t kResourceReadBufferLimit = 999999;

// The data of one file followed by a NUL byte. Holding it holds the shared
// buffer; the buffer is free again when the object is destroyed.
class ResourceFileData {
 public:
  ResourceFileData() = default;
  ~ResourceFileData();
  ResourceFileData(ResourceFileData&& other) noexcept;
  ResourceFileData& operator=(ResourceFileData&& other) noexcept;
  ResourceFileData(const ResourceFileData&) = delete;
  ResourceFileData& operator=(const ResourceFileData&) = delete;

  // The whole file; empty when it cannot be read (a file that cannot be opened
  // writes the loader's "Error Loading File" lines).
  static ResourceFileData Read(const char* path);

  explicit operator bool() const { return data_ != nullptr; }
  const char* Data() const { return data_; }
  uint32_t Size() const { return size_; }
  bool InSharedBuffer() const { return shared_; }

 private:
  void Reset();

  const char* data_ = nullptr;
  uint32_t size_ = 0;
  bool shared_ = false;
  FileBuffer own_;
};

// For readers that fill the buffer themselves (the mesh loader): the shared
// buffer of kResourceReadBufferSize bytes, made on first use, or null while it
// is held; ReleaseSharedReadBuffer marks it free again.
uint8_t* AcquireSharedReadBuffer();
void ReleaseSharedReadBuffer();
bool SharedReadBufferInUse();
// Frees the shared buffer unless a reader holds it; the next acquire makes it again.
void FreeSharedReadBuffer();
