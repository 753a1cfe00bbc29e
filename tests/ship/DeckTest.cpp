/*
 * Checks how a deck maps points and building footprints to grid cells, saves its id lists, reads
 * its ini section, and chooses between a stored grid file and a rebuild. The cell tests feed
 * CWalkGrid bytes without a version byte; the file test puts that byte in front. The file test
 * also depends on order: Load reads the ini, FindMeshes attaches the meshes, and BuildWalkGrid
 * runs last because the grid's file name follows the outside mesh.
 */
#include "ship/Deck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/DebugSink.h"
#include "ship/ShipStructureServices.h"
#include "support/TempDir.h"

namespace {

// Grid bytes (after the version byte) for a W x H grid from (0, 0) whose
// cells carry the given flags.
std::vector<uint8_t> GridBytes(int32_t width, int32_t height, float floor, uint8_t flags) {
  ByteWriter out;
  out.I32(width);
  out.I32(height);
  for (float v : {0.0f, 0.0f, floor, static_cast<float>(width), static_cast<float>(height), floor}) out.F32(v);
  out.F32(floor);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      out.U8(flags);
      out.U16(static_cast<uint16_t>(x));
      out.U16(static_cast<uint16_t>(y));
      for (float v : {static_cast<float>(x), static_cast<float>(y), floor}) out.F32(v);
    }
  }
  return out.Take();
}

void GiveGrid(CDeck& deck, int32_t width, int32_t height, float floor = 0.0f, uint8_t flags = 0) {
  const std::vector<uint8_t> bytes = GridBytes(width, height, floor, flags);
  ByteReader reader(bytes.data(), bytes.size());
  // ASSERT_TRUE needs a function returning void, and a failed read leaves only this helper; the
  // calling test carries on.
  ASSERT_TRUE(deck.GetWalkGrid().Read(reader));
}

TEST(DeckTest, CellIndexAtTruncatesTowardZeroAndClamps) {
  CDeck deck;
  GiveGrid(deck, 4, 3);
  struct Case {
    float x, y;
    int32_t cx, cy;
    bool outside;
  };
  // The call returns true for a point outside. Fractions are cut toward zero, so -0.5 becomes 0
  // and counts as inside, while -1.0 becomes -1, is clamped to 0 and counts as outside. On the
  // 4-wide grid 4.0 gives 4, clamped to 3. NaN gives index 0 and outside.
  const Case cases[] = {
      {2.5f, 1.5f, 2, 1, false},  {-0.5f, 1.0f, 0, 1, false}, {-1.0f, 1.0f, 0, 1, true},
      {30.0f, 1.0f, 3, 1, true},  {3.99f, 2.99f, 3, 2, false}, {4.0f, -40.0f, 3, 0, true},
      {NAN, 1.0f, 0, 1, true},    {1e30f, -1e30f, 3, 0, true},
  };
  for (const Case& c : cases) {
    int32_t x = -9;
    int32_t y = -9;
    EXPECT_EQ(deck.CellIndexAt(TVector(c.x, c.y, 0), x, y), c.outside) << c.x << "," << c.y;
    EXPECT_EQ(x, c.cx) << c.x;
    EXPECT_EQ(y, c.cy) << c.y;
  }
  // Far outside still gives an edge cell; a deck without a grid gives none.
  ASSERT_NE(deck.GetGridCell(TVector(34.0f, 1.0f, 0)), nullptr);
  EXPECT_EQ(deck.GetGridCell(TVector(34.0f, 1.0f, 0))->X, 3);
  EXPECT_EQ(CDeck().GetGridCell(TVector()), nullptr);
}

TEST(DeckTest, FootprintCellsAndCodes) {
  CDeck deck;
  GiveGrid(deck, 4, 3, 0.0f, walk_cell::kBuildable | walk_cell::kOpen | walk_cell::kWalkable);
  COrientation placement;
  placement.SetIdentity();
  const std::vector<FootprintCell> footprint = {{0, 0}, {3, 2}, {4, 0}, {-1, 0}, {-2, 0}};
  std::vector<WalkGridCell*> cells;
  // The output keeps one entry per footprint square, with null for a square off the grid, so the
  // indexes match. Square (-1, 0) has its centre at x = -0.5, which is cut to 0; (-2, 0) has -1.5,
  // which gives -1 and so null.
  deck.CollectFootprintCells(footprint, placement, cells);
  ASSERT_EQ(cells.size(), footprint.size());
  EXPECT_EQ(cells[0], deck.GetWalkGrid().At(0, 0));
  EXPECT_EQ(cells[1], deck.GetWalkGrid().At(3, 2));
  EXPECT_EQ(cells[2], nullptr);
  // A square centred less than 1 m before the low edge still finds a cell.
  EXPECT_EQ(cells[3], deck.GetWalkGrid().At(0, 0));
  EXPECT_EQ(cells[4], nullptr);

  WalkGridCell covered;
  covered.Flags = walk_cell::kBuildable | walk_cell::kCovered | walk_cell::kWalkable;
  WalkGridCell walkway;
  walkway.Flags = walk_cell::kWalkable;
  WalkGridCell taken;
  taken.Flags = covered.Flags;
  taken.Occupant = 5;
  struct Case {
    const WalkGridCell* cell;
    uint32_t code;
  };
  // An occupant adds 0x12 to the code: the covered cell gives 0x04, and the same flags with an
  // occupant give 0x16.
  for (const Case& c : {Case{nullptr, 0x01}, Case{cells[0], 0x08}, Case{&covered, 0x04}, Case{&walkway, 0x10},
                        Case{&taken, 0x16}}) {
    EXPECT_EQ(FootprintCode(c.cell), c.code);
  }
}

TEST(DeckTest, RecordRoundTripAndRefusals) {
  CDeck deck;
  deck.Buildings = {3, 4};
  deck.Guests = {10};
  deck.Staff = {};
  deck.Decals = {99};
  ByteWriter out;
  deck.SaveRecord(out);
  const std::vector<uint8_t> bytes = out.Take();
  // One version byte, then a count and 4-byte ids for each saved list: 4 + 8 for two buildings, 4
  // + 4 for one guest and 4 for the empty staff list. Decals are not written.
  EXPECT_EQ(bytes.size(), 1u + 4 + 8 + 4 + 4 + 4);
  CDeck copy;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(copy.LoadRecord(reader));
  EXPECT_EQ(copy.Buildings, deck.Buildings);
  EXPECT_EQ(copy.Guests, deck.Guests);
  EXPECT_TRUE(copy.Decals.empty());

  std::vector<uint8_t> newer = bytes;
  newer[0] = 1;
  std::vector<uint8_t> overlong = bytes;
  overlong[1] = 0xFF;  // building count beyond the data
  for (const auto& bad : {newer, overlong}) {
    CDeck target;
    // A refused record must leave the deck's guests as they were, which the id 7 shows.
    target.Guests = {7};
    ByteReader badReader(bad.data(), bad.size());
    EXPECT_FALSE(target.LoadRecord(badReader));
    EXPECT_EQ(target.Guests, std::vector<uint32_t>{7});
  }
}

TEST(DeckTest, LoadReadsDeckSectionWithDefaults) {
  testing_support::TempDir dir;
  const std::string path =
      dir.Write("ship.ini", "[Deck1]\nFriendlyName = Lido\nBuildable = 1\nSkipable = 0\n[Deck2]\nSkipable = 2\n")
          .string();
  CDeck first;
  {
    platform::DebugCapture capture;
    // The deck number counts from zero, so 0 reads [Deck1] and 1 reads [Deck2].
    first.Load(0, path.c_str(), nullptr);
    EXPECT_TRUE(capture.Contains("no walk grid"));
  }
  EXPECT_EQ(first.GetFriendlyName(), "Lido");
  EXPECT_TRUE(first.IsBuildable());
  EXPECT_TRUE(first.GetWalkGrid().Empty());
  CDeck second;
  second.Load(1, path.c_str(), nullptr);
  EXPECT_EQ(second.GetFriendlyName(), "Missing FriendlyName");
  EXPECT_TRUE(second.IsSkipable());
  EXPECT_FALSE(second.IsBuildable());
}

}  // namespace

namespace {

struct DeckMesh {
  DeckMesh(const char* name, const char* file, const TBox& box) {
    data.name = name;
    data.fileName = file;
    data.box = box;
    // One face spanning the box, so the instance has bounds.
    data.faceCount = 1;
    data.vertexCount = 3;
    data.faces = {MeshFace{{0, 1, 2}}};
    data.allPositions = {box.min, box.max, TVector(box.min.x, box.max.y, box.min.z)};
    instance.Init(&data, nullptr, nullptr);
  }
  // Declared before the instance, which is given its address in Init, so the data is destroyed
  // last.
  MeshData data;
  CMeshInstance instance;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, hence the check for empty before
  // written[0] is read.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

TEST(DeckTest, GridFileIsReadWhenCurrentAndRebuiltOtherwise) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("ship.ini", "[Deck1]\nBuildable = 1\nOutsideMeshName = lido_out\nInsideMeshName = lido_in\n");
  DeckMesh outside("Lido_Out", "data\\ships\\test\\Lido_Out.Mesh.1", TBox(TVector(0, 0, 0), TVector(2.5f, 1, 3)));
  DeckMesh inside("lido_in", "data/ships/test/lido_in.mesh", TBox(TVector(0, 0, 0), TVector(1, 1, 3)));

  std::vector<uint8_t> cached = {kWalkGridVersion};
  const std::vector<uint8_t> body = GridBytes(2, 2, 6.5f, walk_cell::kWalkable);
  cached.insert(cached.end(), body.begin(), body.end());
  struct Case {
    uint8_t version;
    int32_t width;
    float floor;
  };
  // The cached grid is 2 wide with its floor at 6.5, while the rebuilt one is 4 wide with its
  // floor at 1.5, so the numbers tell which source was used. Version 6 is not current and forces
  // the rebuild.
  for (const Case c : {Case{kWalkGridVersion, 2, 6.5f}, Case{6, 4, 1.5f}}) {
    cached[0] = c.version;
    dir.Write("Lido_Out.grid", std::string(cached.begin(), cached.end()));
    platform::DebugCapture quiet;
    CDeck deck;
    deck.Load(0, "ship.ini", nullptr);
    deck.FindMeshes(&outside.instance, "lido_out", "lido_in");
    deck.FindMeshes(&inside.instance, "lido_out", "lido_in");
    ASSERT_EQ(deck.GetOutsideMesh(), &outside.instance);
    // The folder and .Mesh.1 are dropped from the mesh's file name. The result is a relative name,
    // so the scoped working directory keeps the grid file in the temp folder.
    EXPECT_EQ(deck.GridFileName(), "Lido_Out.grid");
    deck.BuildWalkGrid();
    EXPECT_EQ(deck.GetWidth(), c.width) << int(c.version);
    EXPECT_FLOAT_EQ(deck.GetFloorHeight(), c.floor) << int(c.version);
    // A rebuilt grid replaces the old file with a current one.
    const std::vector<uint8_t> written = ReadBytes(dir.Path() / "Lido_Out.grid");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], kWalkGridVersion);
    EXPECT_EQ(written.size(), c.version == kWalkGridVersion
                                  ? cached.size()
                                  : kWalkGridHeaderSize + kWalkGridCellSize * deck.GetWidth() * deck.GetHeight());
  }
}

}  // namespace
