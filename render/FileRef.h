#pragma once
// Where a texture or mesh record lives: a whole file, or one entry of a packed
// file (an 8-byte header, then 76-byte directory entries whose last two words
// are the entry's data offset and length).
#include <cstdint>
#include <string>

#include "framework/FileUtils.h"

class FileRef {
 public:
  std::string name;
  int32_t entryIndex = -1;
  uint8_t isSet = 0;

  void Set(const char* fileName, int32_t index);
  // The whole file or the entry's bytes, with one NUL behind them; null when
  // the file or the entry cannot be read.
  FileBuffer Load(uint32_t* sizeOut) const;
  // 0 for the whole file, else the entry's data offset (0 when unreadable).
  uint32_t GetEntryOffset() const;

 private:
  bool ReadEntry(uint32_t& offset, uint32_t& length) const;
};
