/*
 * Feeds small INI files to the structure catalogue and checks the types that come out: footprints,
 * defaults, staff, lookup by name and refused paths. The catalogue is shared by the whole process:
 * ReadStructureCatalogue fills it and FreeStructureCatalogue empties it. Each test that reads it
 * therefore has to leave it empty for the next, and pointers or references to types end with the
 * free.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ship/StructureCatalogue.h"
#include "support/TempDir.h"

namespace {

using Cells = std::vector<std::pair<float, float>>;

class StructureCatalogueTest : public ::testing::Test {
 protected:
  StructureCatalogueTest() : cwd_(dir_.Path()) {}
  // Freeing here also covers tests that stop early at a failed ASSERT.
  ~StructureCatalogueTest() override { FreeStructureCatalogue(); }

  // Replaces Bars.ini with one type, Cafe, and returns it. The keys go at the end of the file, so
  // a caller may also open further sections in them. The catalogue must be empty beforehand, or
  // at(0) could answer an older type.
  CCommonStructureAttributes& ReadBar(const std::string& keys) {
    dir_.Write("data/objects/buildings/Bars.ini", "[BarTypes]\nCafe = 1\n[Cafe]\n" + keys);
    ReadStructureCatalogue(kStructuresFolder);
    return *GetStructureTypes(kBarKind).at(0);
  }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
};

TEST_F(StructureCatalogueTest, FootprintRectangles) {
  struct Case {
    const char* keys;
    Cells cells;
  };
  // A rectangle is x0,y0,x1,y1 with both ends included, so 0,0,1,2 gives 2 x 3 = 6 cells, y
  // running fastest. Overlapping rectangles keep duplicate cells and a missing last number counts
  // as 0. A count of 0 falls back to the single cell 0,0, while a reversed or huge rectangle
  // yields no cells at all.
  const Case cases[] = {
      {"", {{0, 0}}},
      {"NumFootPrints = 0\nFootPrint1 = 1,1,2,2\n", {{0, 0}}},
      {"NumFootPrints = 1\nFootPrint1 = 0,0,1,2\n", {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
      {"NumFootPrints = 2\nFootPrint1 = 0,0,0,0\nFootPrint2 = 0,0,1,0\n", {{0, 0}, {0, 0}, {1, 0}}},
      {"NumFootPrints = 1\nFootPrint1 = 2,0,1,0\n", {}},
      {"NumFootPrints = 1\nFootPrint1 = 0,0,1\n", {{0, 0}, {1, 0}}},
      {"NumFootPrints = 1\nFootPrint1 = 0,0,100000,100000\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBar(c.keys).FootPrint, c.cells) << c.keys;
    FreeStructureCatalogue();
  }
}

TEST_F(StructureCatalogueTest, KeysAndTheirDefaults) {
  CCommonStructureAttributes& plain = ReadBar("");
  EXPECT_EQ(plain.UniqueName, "NONAME");
  EXPECT_EQ(plain.FriendlyName, "NONAME");
  EXPECT_EQ(plain.MeshName, "data/objects/buildings/NULL");
  EXPECT_EQ(plain.Description, "No description available");
  EXPECT_EQ(plain.PreviewMesh, nullptr);
  // The reference plain ends here; the next read builds new types.
  FreeStructureCatalogue();

  CCommonStructureAttributes& bar =
      ReadBar("UniqueName = Bar1\nMeshName = bar/bar.mesh\nCost = 12.5abc\nDecayRate =  0.25\n"
              "Prerequisite = " + std::string(80, 'p') + "\nNumStaffTypes = 2\n"
              "[Cafe_Staff01]\nStaffType = Bartender\nMaxNum = 2\nLockedToRoom = 1\n"
              "[Cafe_Staff02]\nStaffType = Waiter\nMaxNum = 3\nNumToSpawn = 1\n");
  // No FriendlyName was given, so it takes the UniqueName, just as UIMeshName takes the completed
  // mesh path.
  EXPECT_EQ(bar.FriendlyName, "Bar1");
  EXPECT_EQ(bar.MeshName, "data/objects/buildings/bar/bar.mesh");
  EXPECT_EQ(bar.UIMeshName, bar.MeshName);
  // The leading number is used and the trailing letters are ignored.
  EXPECT_EQ(bar.Cost, 12.5f);
  EXPECT_EQ(bar.DecayRate, 0.25f);
  // Of the 80 characters written, 63 are kept.
  EXPECT_EQ(bar.Prerequisite.size(), 63u);
  ASSERT_EQ(bar.StaffSpecs.size(), 2u);
  EXPECT_EQ(bar.StaffSpecs[0].StaffType, "Bartender");
  EXPECT_TRUE(bar.StaffSpecs[0].LockedToRoom);
  EXPECT_EQ(bar.StaffSpecs[1].NumToSpawn, 1);
  // Adds the MaxNum values, 2 + 3; NumToSpawn plays no part.
  EXPECT_EQ(bar.TotalMaxStaff(), 5);
  EXPECT_EQ(FindStructureType("bar1"), &bar);
  EXPECT_EQ(FindStructureType("bar2"), nullptr);
}

TEST_F(StructureCatalogueTest, KindsInReadingOrderAndFirstNameWins) {
  // The two names differ only in case. Both types stay in the lists, but a lookup, which ignores
  // case, answers the first one read.
  dir_.Write("data/objects/buildings/Bars.ini", "[BarTypes]\nA = 1\nB = 1\n[A]\nUniqueName = Same\n[B]\nUniqueName = SAME\n");
  dir_.Write("data/objects/buildings/GuestRooms.ini",
             "[RoomTypes]\nSuite = 1\n[Suite]\nUniqueName = Suite\nAdultOccupants = 2\nChildOccupants = 1\n");
  ReadStructureCatalogue(kStructuresFolder);
  ASSERT_EQ(GetAllStructureTypes().size(), 3u);
  EXPECT_EQ(GetStructureTypes(kBarKind).size(), 2u);
  EXPECT_EQ(FindStructureType("same"), GetStructureTypes(kBarKind)[0]);
  auto* suite = dynamic_cast<CGuestRoomAttributes*>(FindStructureType("suite"));
  ASSERT_NE(suite, nullptr);
  EXPECT_EQ(suite->AdultOccupants, 2);
  EXPECT_EQ(suite->ChildOccupants, 1);
  // Guest rooms come after bars in the full list, whatever order the files were written in.
  EXPECT_EQ(GetAllStructureTypes().back(), suite);
  FreeStructureCatalogue();
  EXPECT_TRUE(GetAllStructureTypes().empty());
  EXPECT_TRUE(GetStructureTypes(kGuestRoomKind).empty());
}

TEST_F(StructureCatalogueTest, KeyNamesAndRefusedPaths) {
  dir_.Write("list.ini", "[List]\nfirst = 1\nsecond\n[Other]\nthird = 3\n");
  std::vector<std::string> names;
  // A line without an equals sign still counts as a key name.
  GetIniKeyNames(names, "List", "list.ini");
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
  // Neither a missing section nor a refused path adds names or clears those already collected.
  GetIniKeyNames(names, "Missing", "list.ini");
  GetIniKeyNames(names, "List", "../list.ini");
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(GetIniText("/etc/passwd", "a", "b", "fallback"), "fallback");
  EXPECT_EQ(GetIniText("list.ini", "Other", "third", "", 1), "");
}

TEST(StructureSampleDataTest, ShippedFilesRead) {
  testing_support::ScopedWorkingDirectory cwd(SOLVANTIS_SOURCE_DIR);
  ReadStructureCatalogue(kStructuresFolder);
  const CCommonStructureAttributes* bar = FindStructureType("Pub");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->FootPrint.size(), 16u);
  EXPECT_EQ(bar->TotalMaxStaff(), 2);
  EXPECT_EQ(bar->ClickSoundFile, "data/sounds/structures/click_bar.wav");
  auto* cabin = dynamic_cast<const CGuestRoomAttributes*>(FindStructureType("DemiSuitePortal"));
  ASSERT_NE(cabin, nullptr);
  EXPECT_EQ(cabin->AdultOccupants, 2);
  EXPECT_EQ(FindStructureType("KaraokeBar")->Prerequisite, "PianoBar");
  // This test has no fixture to empty the catalogue, so it does so itself.
  FreeStructureCatalogue();
}

}  // namespace
