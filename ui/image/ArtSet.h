#pragma once
// An art-set file: named entries, each an animation of frames made of QM
// pictures, all inside one file that is read whole (in chunks) or mapped
// copy-on-write and never parsed; sprites follow its offsets in place. The set
// owns the bytes and every sprite made from them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/image/ArtSprite.h"

class CArtSet {
 public:
  CArtSet() = default;
  CArtSet(const CArtSet&) = delete;
  CArtSet& operator=(const CArtSet&) = delete;
  ~CArtSet() { Release(); }

  // Reads the whole file; 1 on success, 0 when it cannot be opened or is
  // not a sound art set.
  int Load(const char* path);
  // Maps the whole file copy-on-write; 1 or 0 as Load.
  int LoadMapped(const char* path);
  // The steps of Load: Open, then ReadChunk until GetRemaining is -1.
  int Open(const char* path);
  // Reads the next size bytes (0: 0x80000); the call after the last piece
  // closes the file and checks the bytes.
  void ReadChunk(uint32_t size);
  int GetRemaining() const { return progress_; }

  // A sprite on the first entry of that name (ignoring case); null when none
  // matches or the set holds no bytes.
  CArtSprite* CreateSprite(const char* name);
  CArtSprite* CreateRandomSprite();

  // Rereads the bytes when the display depth changed since they were
  // prepared (drawing converts their palettes in place).
  void ReloadIfDeviceReset();
  void Close();
  // Deletes every sprite of the set and frees its bytes.
  void Release();

  const uint8_t* Bytes() const { return bytes_; }
  size_t Size() const { return size_; }
  uint32_t EntryCount() const;

 private:
  bool ReadWhole(const std::string& path, std::vector<uint8_t>& out);
  bool Map(const std::string& path);
  void Unmap();
  bool Finish();
  void DropBytes();
  CArtSprite* MakeSprite(uint32_t entry);
  const uint8_t* EntryAt(uint32_t index) const;

  uint8_t* bytes_ = nullptr;
  std::vector<uint8_t> heap_;
  int fd_ = -1;
  size_t size_ = 0;
  int progress_ = -2;
  std::vector<std::unique_ptr<CArtSprite>> sprites_;
  std::string fileName_;  // as given
  std::string resolved_;  // the file on disk
  int displayDepth_ = 15;
  size_t bytesRead_ = 0;
  void* mapping_ = nullptr;
};
