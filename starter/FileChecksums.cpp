/*
 * Takes a file's bytes in pieces of any length, keeps both sums and the byte count in step, and
 * compares the sums with a version list entry at the end.
 */
#include "starter/FileChecksums.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "render/Crc32.h"

namespace {

constexpr size_t kReadChunk = 1u << 16;

}  // namespace

void FileChecksums::Add(const uint8_t* data, size_t size) {
  for (size_t done = 0; done < size;) {
    // Crc32Update takes its length as int32_t, so a large block is cut up: 150000 bytes go in as
    // 65536, 65536 and 18928.
    const size_t piece = std::min(kReadChunk, size - done);
    crc_ = Crc32Update(crc_, data + done, static_cast<int32_t>(piece));
    done += piece;
  }
  sha_.Add(data, size);
  size_ += size;
}

bool FileChecksums::Match(const VersionEntry& entry) {
  const platform::Sha256Digest digest = sha_.Finish();
  return crc_ == entry.crc && (!entry.sha256 || digest == *entry.sha256);
}

bool AddFileContents(int fd, FileChecksums& sums) {
  std::vector<uint8_t> buffer(kReadChunk);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    sums.Add(buffer.data(), static_cast<size_t>(got));
  }
}
