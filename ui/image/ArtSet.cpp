/*
 * Brings an art-set file into memory, either in chunks into a heap buffer or as a private map, and
 * hands out sprites that point straight into those bytes. Both ways end in ValidateArtSet, and a
 * refused file leaves bytes_ null, which is how failure shows. progress_ is -2 with nothing
 * opened, 0 to 100 while chunks are due and -1 once loading has ended; sprites are made only at
 * -1. Because sprites hold raw pointers, code that moves the bytes must rebase them before the old
 * bytes go, and code that frees the bytes deletes the sprites first.
 */
#include "ui/image/ArtSet.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Random.h"
#include "ui/image/ArtSetLayout.h"

namespace {

// Shared by all sets, so a pick in one set also rules out that index for the next pick in another;
// -1 rules out nothing.
int g_lastRandomPick = -1;
constexpr uint32_t kDefaultChunk = 0x80000;

void ReportOpenFailure(const char* path) {
  std::string directory;
  GetWorkingDirectory(directory);
  DebugPrintf("Error Loading Artset: %s\n", path);
  DebugPrintf("CurrentWorkingDirectory: %s\n", directory.c_str());
}

// Art-set paths come from data files too, so they must stay in the game folder.
bool ResolveArtPath(const char* path, std::string& out) {
  if (path == nullptr) return false;
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(path);
  if (!resolved) return false;
  out = *resolved;
  return true;
}

// One read of n bytes at offset, retried once after 50 ms.
bool ReadAt(int fd, uint8_t* out, size_t n, size_t offset) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    size_t done = 0;
    // pread may return fewer bytes than asked, so the loop continues from where it stopped. End of
    // file counts as failure, and the second attempt starts again from the first byte.
    while (done < n) {
      const ssize_t got = pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    if (done == n) return true;
  }
  return false;
}

}  // namespace

uint32_t CArtSet::EntryCount() const { return bytes_ == nullptr ? 0 : ArtU32(bytes_ + kArtSetCountOffset); }

int CArtSet::Load(const char* path) {
  if (!Open(path)) return 0;
  while (progress_ != -1) ReadChunk(0);
  return bytes_ != nullptr ? 1 : 0;
}

// The previous contents and their sprites are released first, so they are gone even when the new
// file cannot be opened.
int CArtSet::Open(const char* path) {
  Release();
  std::string resolved;
  const int fd = ResolveArtPath(path, resolved) ? open(resolved.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    ReportOpenFailure(path != nullptr ? path : "(null)");
    return 0;
  }
  // Offsets inside the file are 32-bit, so larger files are turned away.
  if (static_cast<uint64_t>(info.st_size) >= 0xFFFFFFFFull) {
    close(fd);
    DebugPrintf("CArtSet: %s is too large\n", path);
    return 0;
  }
  fileName_ = path;
  resolved_ = resolved;
  fd_ = fd;
  size_ = static_cast<size_t>(info.st_size);
  // The buffer gets its full size now, so bytes_ stays put while the chunks arrive.
  heap_.assign(size_, 0);
  bytes_ = heap_.data();
  progress_ = 100;
  bytesRead_ = 0;
  return 1;
}

void CArtSet::ReadChunk(uint32_t size) {
  if (fd_ < 0) return;
  // Reached one call after the last piece, or on the first call for an empty file, which the check
  // then refuses as truncated.
  if (bytesRead_ >= size_) {
    Close();
    progress_ = -1;
    displayDepth_ = GetArtDisplayDepth();
    // progress_ stays -1 after a refusal, so a loop waiting for it still ends.
    if (!Finish()) DropBytes();
    return;
  }
  const size_t chunk = size == 0 ? kDefaultChunk : size;
  const size_t piece = std::min(chunk, size_ - bytesRead_);
  if (!ReadAt(fd_, bytes_ + bytesRead_, piece, bytesRead_)) {
    DebugPrintf("CArtSet: cannot read %s\n", fileName_.c_str());
    Close();
    DropBytes();
    progress_ = -1;
    return;
  }
  bytesRead_ += chunk;
  // Dividing by size_ + 1 keeps the value above 0 until the closing call: a file of 0x100000 bytes
  // read in default chunks shows 51, then 1, then -1.
  progress_ = std::max(0, 100 - static_cast<int>(static_cast<uint64_t>(std::min(bytesRead_, size_)) * 100 / (size_ + 1)));
}

bool CArtSet::Finish() {
  if (ValidateArtSet(bytes_, size_)) return true;
  DebugPrintf("CArtSet: refused %s\n", fileName_.c_str());
  return false;
}

// Replaces the current bytes only once the new map exists; on failure the set is unchanged.
bool CArtSet::Map(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0) return false;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uint64_t>(info.st_size) >= 0xFFFFFFFFull) {
    close(fd);
    return false;
  }
  // A private writable map lets palettes be converted in place without changing the file. The map
  // outlives the descriptor closed next.
  void* view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  close(fd);
  if (view == MAP_FAILED) return false;
  // Must come before size_ is overwritten, because Unmap passes size_ to munmap.
  Unmap();
  heap_.clear();
  mapping_ = view;
  size_ = static_cast<size_t>(info.st_size);
  bytes_ = static_cast<uint8_t*>(view);
  return true;
}

int CArtSet::LoadMapped(const char* path) {
  Release();
  std::string resolved;
  if (!ResolveArtPath(path, resolved)) {
    ReportOpenFailure(path != nullptr ? path : "(null)");
    return 0;
  }
  DebugPrintf("Memory mapping %s.\n", path);
  if (!Map(resolved)) {
    ReportOpenFailure(path);
    return 0;
  }
  fileName_ = path;
  resolved_ = resolved;
  bytesRead_ = 0;
  progress_ = -1;
  displayDepth_ = GetArtDisplayDepth();
  if (!Finish()) {
    DropBytes();
    return 0;
  }
  return 1;
}

void CArtSet::ReloadIfDeviceReset() {
  if (fileName_.empty() || bytes_ == nullptr || progress_ != -1 || displayDepth_ == GetArtDisplayDepth()) return;
  // Recorded before the attempt, so a failed reload is not tried again until the depth changes
  // once more.
  displayDepth_ = GetArtDisplayDepth();
  // The sprites stay on the old bytes unless the new ones are sound and
  // still hold every entry they are on.
  std::vector<uint8_t> fresh;
  // The old bytes stay alive beside the new ones, for rolling back and because the sprites still
  // point into them.
  void* oldMapping = mapping_;
  const size_t oldSize = size_;
  uint8_t* oldBytes = bytes_;
  std::vector<uint8_t> oldHeap;
  bool ok = false;
  if (mapping_ != nullptr) {
    mapping_ = nullptr;  // kept until the sprites have moved
    ok = Map(resolved_);
  } else if (ReadWhole(resolved_, fresh)) {
    // Swapping vectors moves no elements, so oldBytes stays valid inside oldHeap.
    oldHeap.swap(heap_);
    heap_.swap(fresh);
    bytes_ = heap_.data();
    size_ = heap_.size();
    ok = true;
  }
  ok = ok && ValidateArtSet(bytes_, size_);
  if (ok) {
    std::set<size_t> entries;
    // Entries are compared by offset from their base: a sprite 400 bytes into the old file needs
    // an entry at 400 in the new one.
    for (uint32_t i = 0; i < EntryCount(); ++i) entries.insert(static_cast<size_t>(EntryAt(i) - bytes_));
    for (const auto& sprite : sprites_) ok = ok && entries.count(static_cast<size_t>(sprite->Entry() - oldBytes)) != 0;
  }
  if (!ok) {
    DebugPrintf("CArtSet: cannot reload %s\n", fileName_.c_str());
    if (bytes_ != oldBytes) {
      // mapping_ and size_ describe the new map here, so it is unmapped before the old values
      // return.
      if (mapping_ != nullptr) munmap(mapping_, size_);
      heap_.swap(oldHeap);
    }
    mapping_ = oldMapping;
    bytes_ = oldBytes;
    size_ = oldSize;
    return;
  }
  // Sprites work out their entry offset from the old base and move before the old map goes.
  for (const auto& sprite : sprites_) sprite->Rebase(bytes_, size_);
  if (oldMapping != nullptr) munmap(oldMapping, oldSize);
}

bool CArtSet::ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0) return false;
  const bool sized = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
                     static_cast<uint64_t>(info.st_size) < 0xFFFFFFFFull;
  if (sized) out.assign(static_cast<size_t>(info.st_size), 0);
  const bool ok = sized && ReadAt(fd, out.data(), out.size(), 0);
  close(fd);
  return ok;
}

// size_ must still be the length of this map when it is called.
void CArtSet::Unmap() {
  if (mapping_ != nullptr) munmap(mapping_, size_);
  mapping_ = nullptr;
}

// Ends file access but keeps the set usable. A heap set only closes its descriptor; a mapped one
// changes address, so its sprites are rebased.
void CArtSet::Close() {
  if (mapping_ != nullptr) {
    // A mapped set keeps its bytes as a heap copy once the map is gone.
    heap_.assign(bytes_, bytes_ + size_);
    Unmap();
    bytes_ = heap_.data();
    for (const auto& sprite : sprites_) sprite->Rebase(bytes_, size_);
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void CArtSet::DropBytes() {
  // Sprites point into the bytes, so they go first; pointers handed out by CreateSprite dangle
  // from here on.
  sprites_.clear();
  Unmap();
  heap_.clear();
  heap_.shrink_to_fit();
  bytes_ = nullptr;
  size_ = 0;
}

void CArtSet::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  DropBytes();
  fileName_.clear();
  resolved_.clear();
  progress_ = -2;
  bytesRead_ = 0;
}

// Does no checking: the set must hold validated bytes and index must be below EntryCount().
const uint8_t* CArtSet::EntryAt(uint32_t index) const {
  return bytes_ + ArtU32(bytes_ + kArtSetTableOffset + 4 * static_cast<size_t>(index));
}

// The set owns the sprite through a unique_ptr, so the returned pointer survives growth of the
// vector.
CArtSprite* CArtSet::MakeSprite(uint32_t index) {
  sprites_.push_back(std::make_unique<CArtSprite>(EntryAt(index), bytes_, size_));
  return sprites_.back().get();
}

CArtSprite* CArtSet::CreateSprite(const char* name) {
  if (bytes_ == nullptr || progress_ != -1 || name == nullptr) return nullptr;
  for (uint32_t i = 0; i < EntryCount(); ++i) {
    const char* entryName = reinterpret_cast<const char*>(EntryAt(i));
    // A name may fill all 64 bytes without a terminator, hence strnlen. Comparing lengths first
    // stops "door" from matching "door2".
    const size_t length = strnlen(entryName, kArtEntryNameSize);
    if (length == std::strlen(name) && strncasecmp(entryName, name, length) == 0) return MakeSprite(i);
  }
  return nullptr;
}

CArtSprite* CArtSet::CreateRandomSprite() {
  if (bytes_ == nullptr || progress_ != -1) return nullptr;
  const uint32_t count = EntryCount();
  if (count == 0) return nullptr;
  int pick = 0;
  // With a single entry, the loop that avoids repeats could never end, so entry 0 is taken
  // directly.
  if (count > 1) {
    do {
      pick = platform::Random() % static_cast<int>(count);
    } while (pick == g_lastRandomPick);
    g_lastRandomPick = pick;
  }
  return MakeSprite(static_cast<uint32_t>(pick));
}
