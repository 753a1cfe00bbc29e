/*
 * Turns the text of a version list into numbered entries and finds them again by number. Parse
 * gathers the section's keys in a map, then walks file0, file1 and so on, handing each value to
 * ParseVersionEntry, which splits it into path, CRC and optional SHA-256. The result is built in
 * locals and stored only after the last entry has passed, so a refused or cancelled parse leaves
 * version 0 and no entries.
 */
#include "starter/VersionList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

// Parse keeps at most 255 characters of a value, one less than this; the rest is cut off before
// the entry is split.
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
  // Eight digits fill 32 bits exactly, so the loop below cannot overflow.
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    if (!IsHexDigit(c)) return false;
    // Digits sort below letters in ASCII, and | 0x20 folds 'F' to 'f': "1F" gives 1, then 1 * 16 +
    // 15 = 31.
    value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return true;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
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
  // The extra one is the file's own name: 16 folders and a name make 17 components.
  if (!platform::IsConfinedPath(relative) ||
      platform::SplitPathComponents(relative).size() > kMaxUpdateFolderDepth + 1) {
    return false;
  }
  std::string_view checksums = value.substr(colon + 1);
  const size_t second = checksums.find(':');
  // Cleared first, so that a reused entry cannot keep the digest of an earlier value.
  entry.sha256.reset();
  if (second != std::string_view::npos) {
    entry.sha256 = platform::Sha256FromHex(Trimmed(checksums.substr(second + 1)));
    // A digest that is present but unreadable refuses the entry instead of passing as absent.
    if (!entry.sha256) return false;
    checksums = checksums.substr(0, second);
  }
  if (!ParseHex(checksums, entry.crc)) return false;
  entry.path = std::string(path);
  entry.relativePath = std::string(relative);
  return true;
}

bool VersionList::Parse(std::string_view text, const std::atomic<bool>* cancel) {
  version_ = 0.0f;
  entries_.clear();
  // The first line of each key counts, as the profile functions read it; one
  // pass over the text, whatever the number of entries.
  std::unordered_map<std::string, std::string_view> values;
  for (const auto& [key, value] : platform::ProfileSectionEntries(text, kSection)) {
    values.emplace(LowerCase(key), value.substr(0, kValueSize - 1));
  }
  const auto version = values.find("version");
  // A missing version reads as 0.1, while text without a leading number gives 0. The copy supplies
  // the terminating NUL that strtof needs.
  const float number = std::strtof(version == values.end() ? "0.1" : std::string(version->second).c_str(), nullptr);

  std::vector<VersionEntry> entries;
  for (int32_t index = 0; index < std::numeric_limits<int32_t>::max(); ++index) {
    if (cancel != nullptr && cancel->load()) return false;
    const auto found = values.find("file" + std::to_string(index));
    // The first gap ends the list: with FILE0 and FILE2 alone, only FILE0 is kept.
    if (found == values.end() || found->second.empty()) break;
    VersionEntry entry;
    entry.index = index;
    if (!ParseVersionEntry(found->second, entry)) {
      DebugPrintf("VersionList: entry FILE%d is malformed or leaves the game folder\n", index);
      return false;
    }
    entries.push_back(std::move(entry));
  }
  version_ = number;
  entries_ = std::move(entries);
  return true;
}

int VersionList::VersionNumber() const {
  // Converting NaN, an infinity or a value beyond int's range is undefined, so these give 0.
  if (!std::isfinite(version_) || std::fabs(version_) >= 1.0e9f) return 0;
  return static_cast<int>(version_);
}

// Entries are numbered without gaps from 0, so N is also the position.
const VersionEntry* VersionList::Find(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}
