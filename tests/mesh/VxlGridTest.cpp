/*
 * Writes a small voxel grid in both file versions and checks what VxlGrid::Parse and
 * MeshData::Load make of it. SampleGrid supplies one full cell and one default cell, WriteVxlFile
 * turns them into bytes, and the tests compare the cells that come back. Truncated or inconsistent
 * bytes must be refused without leaving cells behind. The last test goes through a .vxl file that
 * shares the mesh's stem and is read again on each load.
 */
#include <gtest/gtest.h>

#include "mesh/MeshData.h"
#include "mesh/VxlGrid.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace {

// One cell with every array filled: two list records over three lists.
std::unique_ptr<VxlCell> SampleCell() {
  auto cell = std::make_unique<VxlCell>();
  cell->a = 1;
  cell->b = 2;
  cell->c = 3;
  cell->entries = {{1, 2, 5, 4}};
  cell->blocks.resize(1);
  cell->blocks[0][31] = 77;
  // Both records lead to list 0, so the reader must let several records share one list.
  cell->records = {{0, 1, 3}, {0, 2, 1}};
  cell->lists = {{10, 11, 12}, {20}, {30}};
  cell->listBytes = {7, 8, 9};
  return cell;
}

VxlGrid SampleGrid(uint32_t version) {
  VxlGrid grid;
  grid.version = version;
  // The sizes must match the cells pushed below: 2 * 1 = 2.
  grid.sizeX = 2;
  grid.sizeY = 1;
  grid.words[3] = 99;
  grid.cells.push_back(SampleCell());
  grid.cells.push_back(std::make_unique<VxlCell>());
  return grid;
}

TEST(VxlGridTest, BothVersionsReadTheSameCells) {
  for (uint32_t version : {1u, 2u}) {
    SCOPED_TRACE(version);
    // The versions differ in size just by the entry, 8 bytes in version 1 and 16 in version 2,
    // which gives 163 and 171 bytes in total.
    const std::vector<uint8_t> bytes = WriteVxlFile(SampleGrid(version));
    // Head 28; cell 24 + entry + 32 + 2 records of 12 + 5 values + 3 bytes; empty cell 24.
    EXPECT_EQ(bytes.size(), 28u + 24 + (version == 1 ? 8 : 16) + 32 + 24 + 20 + 3 + 24);
    MeshData mesh;
    VxlGrid grid;
    ASSERT_TRUE(grid.Parse(bytes.data(), bytes.size(), &mesh));
    EXPECT_EQ(grid.version, version);
    EXPECT_EQ(grid.words[3], 99u);
    ASSERT_EQ(grid.cells.size(), 2u);
    const VxlCell& cell = *grid.cells[0];
    // The cell keeps a plain pointer to the mesh passed to Parse, not a copy.
    EXPECT_EQ(cell.mesh, &mesh);
    EXPECT_EQ(cell.c, 3u);
    ASSERT_EQ(cell.entries.size(), 1u);
    EXPECT_EQ(cell.entries[0].p, 1);
    EXPECT_EQ(cell.entries[0].q, 2u);
    EXPECT_EQ(cell.entries[0].r, 5u);
    EXPECT_EQ(cell.entries[0].s, 4);  // version 1 stores 9 and keeps 9 - 5
    EXPECT_EQ(cell.blocks[0][31], 77);
    EXPECT_EQ(cell.lists, (std::vector<std::vector<uint32_t>>{{10, 11, 12}, {20}, {30}}));
    EXPECT_EQ(cell.listBytes, (std::vector<uint8_t>{7, 8, 9}));
    ASSERT_EQ(cell.recordLists.size(), 2u);
    // Records are resolved to pointers into the cell's own lists, so growing that vector after
    // parsing could leave them dangling.
    EXPECT_EQ(cell.recordLists[1], &cell.lists[0]);
    EXPECT_EQ(*cell.recordListBytes[0], 7);
    EXPECT_EQ(grid.cells[1]->b, 0xFFFFFFFFu);  // a fresh cell's value, written and read back
  }
}

TEST(VxlGridTest, DamagedGridsAreRefused) {
  const std::vector<uint8_t> bytes = WriteVxlFile(SampleGrid(2));
  platform::DebugCapture capture;
  // Tries each length short of the full file, from 0 up. No cut may be accepted, and none may
  // leave half-read cells in the grid.
  for (size_t size = 0; size < bytes.size(); ++size) {
    VxlGrid grid;
    ASSERT_FALSE(grid.Parse(bytes.data(), size, nullptr)) << size;
    ASSERT_TRUE(grid.cells.empty());
  }
  VxlGrid bad = SampleGrid(2);
  // The cell has lists 0 to 2, so 3 is the first index out of range. The file is complete here;
  // what is caught is the reference, not the length.
  bad.cells[0]->records[1].x = 3;  // names a list the cell lacks
  const std::vector<uint8_t> badBytes = WriteVxlFile(bad);
  VxlGrid grid;
  EXPECT_FALSE(grid.Parse(badBytes.data(), badBytes.size(), nullptr));
  EXPECT_TRUE(capture.Contains("VxlGrid: "));
}

TEST(VxlGridTest, TheMeshLoadsItsCompanionAndReplacesItOnReload) {
  testing_support::TempDir dir;
  const std::string path = (dir.Path() / "hull.mesh").string();
  ASSERT_TRUE(SaveBytes(path, WriteMeshFile(MakeGridMesh(1, 1))));
  MeshData mesh;
  {
    platform::DebugCapture capture;
    ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
    EXPECT_EQ(mesh.voxelGrid, nullptr);
    EXPECT_EQ(capture.Text(), "");
  }
  ASSERT_TRUE(SaveBytes((dir.Path() / "hull.vxl").string(), WriteVxlFile(SampleGrid(1))));
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  ASSERT_NE(mesh.voxelGrid, nullptr);
  EXPECT_EQ(mesh.voxelGrid->cells[0]->mesh, &mesh);
  VxlGrid other = SampleGrid(2);
  // Width and cell count shrink together to keep the grid consistent at 1 * 1; one cell after the
  // reload then proves that the old grid was replaced.
  other.sizeX = 1;
  other.cells.pop_back();
  ASSERT_TRUE(SaveBytes((dir.Path() / "hull.vxl").string(), WriteVxlFile(other)));
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  ASSERT_NE(mesh.voxelGrid, nullptr);
  EXPECT_EQ(mesh.voxelGrid->cells.size(), 1u);
  // A damaged companion leaves the mesh without grid; the mesh still loads.
  ASSERT_TRUE(SaveBytes((dir.Path() / "hull.vxl").string(), {1, 2, 3}));
  platform::DebugCapture capture;
  ASSERT_TRUE(mesh.Load(path.c_str(), nullptr, 0, false, false, false));
  // The grid from the previous load must be gone too, not kept as a substitute for the refused
  // one.
  EXPECT_EQ(mesh.voxelGrid, nullptr);
  EXPECT_TRUE(capture.Contains("VxlGrid: '" + path + "' refused"));
}

}  // namespace
