/*
 * Reads a record as a whole file or as a slice of a packed file, depending on the sign of
 * entryIndex. Load checks the path, finds the slice through the directory and then reads only
 * those bytes. GetEntryOffset does the same lookup without loading the data.
 */
#include "render/FileRef.h"

#include "framework/ByteReader.h"
#include "platform/Path.h"
#include "render/TextureFile.h"

void FileRef::Set(const char* fileName, int32_t index) {
  name = fileName != nullptr ? fileName : "";
  entryIndex = index;
  isSet = 1;
}

bool FileRef::ReadEntry(uint32_t& offset, uint32_t& length) const {
  if (entryIndex < 0) return false;
  // Computed in 64 bits so that a large index cannot wrap before the size check. Entry 2 ends at 8
  // + 76 * 3 = 236, so its offset is read at 228 and its length at 232.
  const uint64_t directoryEnd =
      kPackedFileHeaderSize + kPackedFileEntrySize * (static_cast<uint64_t>(entryIndex) + 1);
  uint32_t got = 0;
  FileBuffer directory = directoryEnd > kWholeFile
                             ? nullptr
                             : LoadFile(name.c_str(), &got, 0, static_cast<uint32_t>(directoryEnd));
  if (directory == nullptr || got < directoryEnd) {
    DebugPrintf("Bad File Get Size! %s, %d\n", name.c_str(), static_cast<int>(directory ? got : 0));
    return false;
  }
  ByteReader reader(directory.get(), got);
  reader.Seek(static_cast<size_t>(directoryEnd) - 8);
  offset = reader.U32();
  length = reader.U32();
  return reader.Ok();
}

FileBuffer FileRef::Load(uint32_t* sizeOut) const {
  // Texture and mesh names come from data files: they must stay in the game folder.
  if (!platform::IsConfinedPath(name)) {
    DebugPrintf("FileRef: Refusing path outside the game folder: '%s'\n", name.c_str());
    return nullptr;
  }
  if (entryIndex < 0) return LoadFile(name.c_str(), sizeOut);
  uint32_t offset = 0, length = 0;
  if (!ReadEntry(offset, length)) return nullptr;
  uint32_t got = 0;
  FileBuffer data = LoadFile(name.c_str(), &got, offset, length);
  // A short read fails as a whole; sizeOut is then left unwritten.
  if (data == nullptr || got != length) {
    DebugPrintf("Bad File Get Size! %s, %d\n", name.c_str(), static_cast<int>(data ? got : 0));
    return nullptr;
  }
  if (sizeOut != nullptr) *sizeOut = got;
  return data;
}

uint32_t FileRef::GetEntryOffset() const {
  uint32_t offset = 0, length = 0;
  if (entryIndex < 0 || !platform::IsConfinedPath(name) || !ReadEntry(offset, length)) return 0;
  return offset;
}
