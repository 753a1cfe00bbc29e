/*
 * Turns paths written with either slash and in any letter case into names that exist on a
 * case-sensitive disk. ResolvePath walks the components and looks up mismatched ones in directory
 * listings, which are cached for the process under a mutex. ResolveConfinedPath first applies the
 * purely textual test of IsConfinedPath.
 */
#include "platform/Path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

struct DirectoryListing {
  timespec modified{};
  std::vector<std::string> entries;
};

std::mutex g_listingMutex;
std::unordered_map<std::string, DirectoryListing> g_listings;

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat doesn't follow links, so a link whose target is gone still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The entry of `directory` that equals `name` without regard to ASCII case.
std::optional<std::string> FindEntryNoCase(const std::string& directory, const std::string& name) {
  const std::string where = directory.empty() ? "." : directory;
  struct stat info {};
  if (stat(where.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;

  std::lock_guard<std::mutex> lock(g_listingMutex);
  DirectoryListing& listing = g_listings[where];
  // A changed modification time forces a new read. An empty list means no successful read so far,
  // as a readable directory normally yields at least "." and "..".
  if (!SameTime(listing.modified, info.st_mtim) || listing.entries.empty()) {
    listing.entries.clear();
    listing.modified = info.st_mtim;
    if (DIR* dir = opendir(where.c_str())) {
      while (dirent* entry = readdir(dir)) listing.entries.emplace_back(entry->d_name);
      closedir(dir);
    }
  }
  for (const std::string& entry : listing.entries) {
    if (strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> SplitPathComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!current.empty()) parts.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::string ResolvePath(std::string_view path) {
  std::string slashed(path);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  // An exact match wins and skips the directory search.
  if (slashed.empty() || Exists(slashed)) return slashed;

  const bool absolute = slashed.front() == '/';
  const bool trailingSlash = slashed.back() == '/';
  std::string resolved = absolute ? "/" : "";
  // Turns false at the first component without a match; the rest is then kept as written. With
  // only data/maps on disk, "Data\Maps\New\A.txt" becomes "data/maps/New/A.txt", so files yet to
  // be created land in the existing folders.
  bool matching = true;
  for (const std::string& part : SplitPathComponents(slashed)) {
    std::string next = resolved + part;
    if (matching && !Exists(next) && part != "." && part != "..") {
      if (std::optional<std::string> entry = FindEntryNoCase(resolved, part)) {
        next = resolved + *entry;
      } else {
        matching = false;
      }
    }
    resolved = next + "/";
  }
  if (!trailingSlash && !resolved.empty() && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

bool IsConfinedPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  if (path.find('\0') != std::string_view::npos) return false;
  if (path.find(':') != std::string_view::npos) return false;  // drive, device or stream forms
  for (const std::string& part : SplitPathComponents(path)) {
    // Refuses any parent step, even "a/../b" which would stay inside; a name such as "a..b"
    // passes.
    if (part == "..") return false;
  }
  return !SplitPathComponents(path).empty();
}

std::optional<std::string> ResolveConfinedPath(std::string_view path) {
  if (!IsConfinedPath(path)) return std::nullopt;
  return ResolvePath(path);
}

void ForgetDirectoryListings() {
  std::lock_guard<std::mutex> lock(g_listingMutex);
  g_listings.clear();
}

}  // namespace platform
