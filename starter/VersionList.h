#pragma once
// The update server's version list "version.ver": an INI text whose section
// "UPDATEFILES" holds "VERSION" and the numbered entries "FILE0", "FILE1", ...
// up to the first missing or empty one, each a path, ":" and a hexadecimal
// CRC-32, optionally followed by ":" and the file's SHA-256 in hexadecimal.
// The paths come from the network: a list with any path that would leave the
// installation folder, reach deeper than kMaxUpdateFolderDepth folders, or any
// malformed entry, is refused whole.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Signature.h"

inline constexpr size_t kMaxUpdateFolderDepth = 16;

struct VersionEntry {
  int32_t index = 0;         // N of "FILE%d"
  std::string path;          // as listed, with its leading backslash
  std::string relativePath;  // the path without it: confined and non-empty
  uint32_t crc = 0;
  std::optional<platform::Sha256Digest> sha256;
};

class VersionList {
 public:
  // In time linear in the text. False for a refused list, and when the flag
  // (if given) is set before the parse is done.
  bool Parse(std::string_view text, const std::atomic<bool>* cancel = nullptr);

  float Version() const { return version_; }
  // The integer part of the version, as the download line shows it.
  int VersionNumber() const;
  const std::vector<VersionEntry>& Entries() const { return entries_; }
  // The entry of FILE<index>, or null.
  const VersionEntry* Find(int32_t index) const;

 private:
  float version_ = 0.0f;
  std::vector<VersionEntry> entries_;
};

// Splits one "FILE%d" value; false when it is malformed or its path unsafe.
bool ParseVersionEntry(std::string_view value, VersionEntry& entry);
