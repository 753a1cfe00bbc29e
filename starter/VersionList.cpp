#include "starter/VersionList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

constexpr uint32_t kValueSize = 256;
constexpr char kSection[] = "UPDATEFILES";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// One to eight hexadecimal digits, an optional "0x" in front.
bool ParseHex(std::string_view text, uint32_t& value) {
  text = Trimmed(text);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    if (!IsHexDigit(c)) return false;
    value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return true;
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool ParseVersionEntry(std::string_view value, VersionEntry& entry) {
  const size_t colon = value.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view path = value.substr(0, colon);
  if (path.size() < 2 || (path.front() != '\\' && path.front() != '/') || HasControlCharacter(path)) return false;
  const std::string_view relative = path.substr(1);
  if (!platform::IsConfinedPath(relative) ||
      platform::SplitPathComponents(relative).size() > kMaxUpdateFolderDepth + 1) {
    return false;
  }
  std::string_view checksums = value.substr(colon + 1);
  const size_t second = checksums.find(':');
  entry.sha256.reset();
  if (second != std::string_view::npos) {
    entry.sha256 = platform::Sha256FromHex(Trimmed(checksums.substr(second + 1)));
    if (!entry.sha256) return false;
    checksums = checksums.substr(0, second);
  }
  if (!ParseHex(checksums, entry.crc)) return false;
  entry.path = std::string(path);
  entry.relativePath = std::string(relative);
  return true;
}

bool VersionList::Parse(std::string_view text) {
  version_ = 0.0f;
  entries_.clear();
  char value[kValueSize];
  platform::ProfileGetString(text, kSection, "VERSION", "0.1", value, kValueSize);
  const float version = std::strtof(value, nullptr);

  std::vector<VersionEntry> entries;
  for (int32_t index = 0; index < std::numeric_limits<int32_t>::max(); ++index) {
    char key[32];
    std::snprintf(key, sizeof key, "FILE%d", index);
    if (platform::ProfileGetString(text, kSection, key, "", value, kValueSize) == 0) break;
    VersionEntry entry;
    entry.index = index;
    if (!ParseVersionEntry(value, entry)) {
      DebugPrintf("VersionList: entry %s is malformed or leaves the game folder\n", key);
      return false;
    }
    entries.push_back(std::move(entry));
  }
  version_ = version;
  entries_ = std::move(entries);
  return true;
}

int VersionList::VersionNumber() const {
  if (!std::isfinite(version_) || std::fabs(version_) >= 1.0e9f) return 0;
  return static_cast<int>(version_);
}

// Entries are numbered without gaps from 0, so N is also the position.
const VersionEntry* VersionList::Find(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}
