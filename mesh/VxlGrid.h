#pragma once
// The voxel grid companion of a mesh ("name.vxl" beside "name.mesh"): X by Y
// cells, each a bundle of counted arrays. The mesh keeps it as read; nothing in
// the program interprets the cell contents.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class MeshData;

// First-array entry in its current 16-byte form, stored as the aligned record
// (two bytes after p and after s).
struct VxlEntry {
  uint16_t p;
  uint32_t q;
  uint32_t r;
  uint16_t s;
};
static_assert(sizeof(VxlEntry) == 16);

struct VxlListRecord {
  uint32_t x;  // index of the list (among the cell's lists) the record refers to
  uint32_t m;  // lists of this record
  uint32_t k;  // values per list
};

class VxlCell {
 public:
  MeshData* mesh = nullptr;
  uint32_t a = 0;
  uint32_t b = 0xFFFFFFFFu;
  uint32_t c = 0;
  std::vector<VxlEntry> entries;
  std::vector<std::array<uint8_t, 32>> blocks;
  std::vector<VxlListRecord> records;
  std::vector<std::vector<uint32_t>> lists;  // in file order
  std::vector<uint8_t> listBytes;            // one per list
  // Per record: the values and the byte of list x.
  std::vector<const std::vector<uint32_t>*> recordLists;
  std::vector<const uint8_t*> recordListBytes;
  // Kept for the record's shape; loading leaves them empty.
  std::vector<uint32_t> spareA;
  std::vector<uint32_t> spareB;
};

class VxlGrid {
 public:
  static constexpr uint32_t kOldVersion = 1;

  uint32_t version = 2;
  uint32_t sizeX = 0;
  uint32_t sizeY = 0;
  uint32_t words[4] = {};
  std::vector<std::unique_ptr<VxlCell>> cells;  // X x Y, in file order

  // Reads a whole companion image; a damaged one is refused with one debug line
  // and leaves the grid empty.
  bool Parse(const uint8_t* image, size_t size, MeshData* mesh);
  void Free();
};
