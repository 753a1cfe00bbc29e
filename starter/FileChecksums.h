#pragma once
// A file's CRC-32 and SHA-256, taken piece by piece as its bytes are read or
// arrive, and compared with what the version list says of it.
#include <cstddef>
#include <cstdint>

#include "platform/Signature.h"
#include "starter/VersionList.h"

class FileChecksums {
 public:
  void Add(const uint8_t* data, size_t size);
  // Ends the sums. With a listed SHA-256 the file must match it (and its
  // CRC); a CRC-only entry is matched by its CRC.
  bool Match(const VersionEntry& entry);
  uint64_t Size() const { return size_; }

 private:
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
  platform::Sha256Stream sha_;
};

// The sums of the open file read from where it stands to its end; false when
// it cannot be read.
bool AddFileContents(int fd, FileChecksums& sums);
