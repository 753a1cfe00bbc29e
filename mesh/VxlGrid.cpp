/*
 * Reads the voxel grid companion of a mesh into cells of counted arrays. LoadVxl finds and loads
 * the file, Parse reads the header and then one cell after another, and ReadCell takes the arrays
 * in their stored order. Counts are tested against the remaining bytes before memory is reserved
 * for them. One failed read anywhere refuses the whole grid, and the mesh receives a grid only
 * after Parse accepted it.
 */
#include "mesh/VxlGrid.h"

#include <filesystem>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "platform/Path.h"

namespace {

constexpr size_t kCellHeadSize = 24;

// Dividing instead of multiplying means a huge count cannot overflow the test.
bool Fits(const ByteReader& r, uint64_t count, size_t size) { return count <= r.Remaining() / size; }

bool ReadEntries(ByteReader& r, VxlCell& cell, uint32_t count, bool oldForm) {
  if (!Fits(r, count, oldForm ? 8 : 16)) return false;
  cell.entries.resize(count);
  for (VxlEntry& entry : cell.entries) {
    if (oldForm) {
      entry.p = r.U16();
      entry.q = r.U16();
      entry.r = r.U16();
      // The old form stores an end where the current one stores a length: r = 10 with a fourth
      // value of 14 gives s = 4.
      entry.s = static_cast<uint16_t>(r.U16() - entry.r);
    } else {
      r.ReadPod(entry);
    }
  }
  return r.Ok();
}

bool ReadLists(ByteReader& r, VxlCell& cell, uint32_t count) {
  if (!Fits(r, count, 12)) return false;
  cell.records.resize(count);
  for (VxlListRecord& record : cell.records) {
    record.x = r.U32();
    record.m = r.U32();
    record.k = r.U32();
  }
  uint64_t listCount = 0;
  for (const VxlListRecord& record : cell.records) {
    // Each list costs its values plus one byte at the end, so the remaining
    // bytes bound both the lists so far and this record's values.
    listCount += record.m;
    // The product is taken in 64 bits. Lists with k = 0 hold no values, so only their closing
    // bytes limit how many there may be.
    if (!Fits(r, listCount, 1) || (record.k && !Fits(r, uint64_t{record.m} * record.k, 4))) return false;
    for (uint32_t i = 0; i < record.m; ++i) {
      std::vector<uint32_t>& list = cell.lists.emplace_back(record.k);
      if (!r.Read(list.data(), size_t{record.k} * 4)) return false;
    }
  }
  cell.listBytes.resize(cell.lists.size());
  if (!r.Read(cell.listBytes.data(), cell.listBytes.size())) return false;
  // The pointers are taken once lists and listBytes have their final size; growing either later
  // could move the elements and leave them dangling.
  for (const VxlListRecord& record : cell.records) {
    // x counts across all records of the cell: two records with m = 2 and m = 3 make five lists,
    // so x may be 0 to 4, whichever record names it.
    if (record.x >= cell.lists.size()) return false;
    cell.recordLists.push_back(&cell.lists[record.x]);
    cell.recordListBytes.push_back(&cell.listBytes[record.x]);
  }
  return true;
}

bool ReadCell(ByteReader& r, VxlCell& cell, bool oldForm) {
  cell.a = r.U32();
  cell.b = r.U32();
  cell.c = r.U32();
  // The three counts complete the 24-byte head that Parse reckons with per cell.
  const uint32_t entries = r.U32();
  const uint32_t blocks = r.U32();
  const uint32_t lists = r.U32();
  if (!r.Ok() || !ReadEntries(r, cell, entries, oldForm) || !Fits(r, blocks, 32)) return false;
  cell.blocks.resize(blocks);
  return r.Read(cell.blocks.data(), size_t{blocks} * 32) && ReadLists(r, cell, lists);
}

}  // namespace

bool VxlGrid::Parse(const uint8_t* image, size_t size, MeshData* mesh) {
  Free();
  ByteReader r(image, size);
  version = r.U32();
  sizeX = r.U32();
  sizeY = r.U32();
  for (uint32_t& word : words) word = r.U32();
  // The product is 64-bit, and each cell costs at least its head: 100 by 100 cells need 240000
  // bytes.
  const uint64_t count = uint64_t{sizeX} * sizeY;
  bool ok = r.Ok() && Fits(r, count, kCellHeadSize);
  for (uint64_t i = 0; ok && i < count; ++i) {
    std::unique_ptr<VxlCell>& cell = cells.emplace_back(std::make_unique<VxlCell>());
    cell->mesh = mesh;
    ok = ReadCell(r, *cell, version == kOldVersion);
  }
  if (!ok) {
    DebugPrintf("VxlGrid: '%s' refused: the cells run past the end of the file or name lists it lacks\n",
                mesh ? mesh->fileName.c_str() : "");
    Free();
    // Free drops only the cells, so the sizes are reset here to match the empty grid.
    sizeX = sizeY = 0;
  }
  return ok;
}

void VxlGrid::Free() { cells.clear(); }

void MeshData::LoadVxl() {
  if (fileName.size() < 4) return;
  const std::string companion = fileName.substr(0, fileName.size() - 4) + "vxl";
  const std::string resolved = platform::ResolvePath(companion);
  std::error_code error;
  // A mesh without this companion is normal and prints nothing; only a file that exists but fails
  // to load is reported.
  if (!std::filesystem::is_regular_file(resolved, error)) return;
  uint32_t size = 0;
  FileBuffer image = LoadFile(resolved.c_str(), &size);
  if (!image) {
    std::string directory;
    GetWorkingDirectory(directory);
    DebugPrintf("Error Loading File: '%s' - Check Path and File Exists!\n", companion.c_str());
    DebugPrintf("Current Working Directory: %s\n", directory.c_str());
    return;
  }
  auto grid = std::make_unique<VxlGrid>();
  if (grid->Parse(reinterpret_cast<const uint8_t*>(image.get()), size, this)) SetVxlGrid(std::move(grid));
}
