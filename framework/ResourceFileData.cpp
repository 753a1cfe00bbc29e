/*
 * Reads whole files into memory, using one process-wide buffer for files below a size limit and
 * LoadFile for the rest. A result either borrows that buffer or owns its own block; moving hands
 * the claim over, and Reset or the destructor gives it up. One holder at a time may have the
 * buffer, tracked by a plain bool, so its use has to stay on one thread.
 */
#include "framework/ResourceFileData.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/Path.h"

namespace {

std::unique_ptr<uint8_t[]> g_sharedBuffer;
bool g_sharedInUse = false;

// The size of a regular file, or nothing.
bool RegularFileSize(const std::string& path, uint64_t& size) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<uint64_t>(info.st_size);
  return true;
}

}  // namespace

ResourceFileData::~ResourceFileData() { Reset(); }

// The source must lose its shared_ flag, or its destructor would release the buffer while the new
// object still points into it.
ResourceFileData::ResourceFileData(ResourceFileData&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      shared_(std::exchange(other.shared_, false)),
      own_(std::move(other.own_)) {}

ResourceFileData& ResourceFileData::operator=(ResourceFileData&& other) noexcept {
  if (this != &other) {
    Reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    shared_ = std::exchange(other.shared_, false);
    own_ = std::move(other.own_);
  }
  return *this;
}

void ResourceFileData::Reset() {
  if (shared_) ReleaseSharedReadBuffer();
  shared_ = false;
  data_ = nullptr;
  size_ = 0;
  own_.reset();
}

ResourceFileData ResourceFileData::Read(const char* path) {
  ResourceFileData result;
  if (path == nullptr) return result;
  const std::string resolved = platform::ResolvePath(path);
  uint64_t size = 0;
  // The flag is tested first, so the acquire below can't return null.
  if (!g_sharedInUse && RegularFileSize(resolved, size) && size < kResourceReadBufferLimit) {
    if (std::FILE* file = std::fopen(resolved.c_str(), "rb")) {
      char* buffer = reinterpret_cast<char*>(AcquireSharedReadBuffer());
      result.shared_ = true;
      // An empty file passes, as fread returns 0 and size is 0; data_ then points at a lone zero
      // byte.
      const bool complete = std::fread(buffer, 1, size, file) == size;
      std::fclose(file);
      if (!complete) return ResourceFileData();  // result lets the buffer go
      // Lets text be read as a C string. It lies one past the data, so the buffer must hold size +
      // 1 bytes.
      buffer[size] = '\0';
      result.data_ = buffer;
      result.size_ = static_cast<uint32_t>(size);
      return result;
    }
  }
  // Large files, a held buffer, and files that cannot be opened (the loader
  // reports those) go through the whole-file loader.
  uint32_t loaded = 0;
  result.own_ = LoadFile(path, &loaded, 0, kWholeFile);
  if (result.own_) {
    result.data_ = result.own_.get();
    result.size_ = loaded;
  }
  return result;
}

uint8_t* AcquireSharedReadBuffer() {
  if (g_sharedInUse) return nullptr;
  if (!g_sharedBuffer) g_sharedBuffer = std::make_unique<uint8_t[]>(kResourceReadBufferSize);
  g_sharedInUse = true;
  return g_sharedBuffer.get();
}

// Only clears the flag; the memory stays for the next read.
void ReleaseSharedReadBuffer() { g_sharedInUse = false; }

bool SharedReadBufferInUse() { return g_sharedInUse; }

// Does nothing while the buffer is held, so the holder's pointer stays valid.
void FreeSharedReadBuffer() {
  if (!g_sharedInUse) g_sharedBuffer.reset();
}
