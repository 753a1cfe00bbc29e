// Profile names and files: which stems may become paths, how the listing
// keeps each line's own file, the selection after a refill, and what
// creating and deleting a profile touch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Profile.h"
#include "screens/frontend/ProfileNames.h"
#include "screens/frontend/ProfilePage.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Both path helpers answer an unsafe stem with an empty path, so emptiness is the refusal a caller
// can test for. One dot inside a stem is accepted, but two in a row are refused even in "a..b",
// which names no parent folder.
TEST(ProfileNamesTest, OnlyPlainStemsBecomePaths) {
  struct Case {
    // A hex escape takes every hex digit after it, so the control character's case is joined from
    // two literals; written as one, the b would become part of the escape.
    std::string stem;
    bool safe;
  } cases[] = {
      {"BlueLine", true},  {"Tester42", true},   {"a.b", true},       {"", false},
      {".", false},        {"..", false},        {"a..b", false},     {"../x", false},
      {"a/b", false},      {"a\\b", false},      {"C:x", false},      {std::string("a\x01") + "b", false},
      {"tab\there", false}, {"del\x7F", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeProfileStem(c.stem), c.safe) << c.stem;
    EXPECT_EQ(ProfileFilePath(c.stem).empty(), !c.safe) << c.stem;
    EXPECT_EQ(ProfileFolderPath(c.stem).empty(), !c.safe) << c.stem;
  }
  EXPECT_EQ(ProfileStemOf("Blue Line "), "BlueLine");
  EXPECT_EQ(ProfileFilePath("BlueLine"), "data/profiles/BlueLine.ini");
}

TEST(ProfileNamesTest, TheSelectionAfterARefill) {
  // Five profiles listed, one deleted: four lines remain (last index 3).
  struct Case {
    int deleted;
    int selected;
  } afterDelete[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}};
  for (const Case& c : afterDelete) EXPECT_EQ(ProfileSelectionAfterRefill(c.deleted, 4), c.selected) << c.deleted;
  EXPECT_EQ(ProfileSelectionAfterRefill(0, 0), 0) << "line 0 of an empty list is not moved";
  EXPECT_EQ(ProfileSelectionAfterRefill(0, 1), 0);
}

// GoogleTest builds a new fixture for each test, so each gets its own folder. The profiles sit one
// level down in it, which leaves room beside them for files that show whether a path climbed out.
class ProfileFilesTest : public ::testing::Test {
 protected:
  std::string Folder() const { return (dir_.Path() / "profiles").string(); }
  void WriteProfile(const std::string& file, const std::string& text) const { dir_.Write("profiles/" + file, text); }
  testing_support::TempDir dir_;
};

// The files are written out of order, so the sorted result cannot come from the order of writing.
// Sorting by stem or by shown name would give this same sequence.
TEST_F(ProfileFilesTest, TheListingKeepsEachLinesOwnFileInNameOrder) {
  WriteProfile("Zed.ini", "[Profile]\nName=Zed\n");
  WriteProfile("BlueLine.ini", "[Profile]\nName=Blue Line\n");
  WriteProfile("Other.ini", "[Profile]\nName=Not The Stem\n");
  WriteProfile("Nameless.ini", "[Profile]\nCash=5\n");
  // Its content is a valid profile, so only the extension can keep it off the list.
  WriteProfile("notes.txt", "[Profile]\nName=Text\n");
  const std::vector<ProfileLine> lines = ListProfiles(Folder());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].stem, "BlueLine");
  EXPECT_EQ(lines[0].name, "Blue Line");
  EXPECT_EQ(lines[1].stem, "Nameless");
  EXPECT_EQ(lines[1].name, "No Name");
  EXPECT_EQ(lines[2].stem, "Other");
  EXPECT_EQ(lines[2].name, "Not The Stem") << "shown by its name, found by its file";
  EXPECT_EQ(lines[3].stem, "Zed");
}

TEST_F(ProfileFilesTest, CreatingWritesTheStartingKeysAndRefusesUnsafeNames) {
  ASSERT_TRUE(CreateProfileFile(Folder(), "Tester"));
  const std::string path = Folder() + "/Tester.ini";
  char value[64] = {};
  platform::GetPrivateProfileString("Profile", "Name", "", value, sizeof value, path.c_str());
  EXPECT_STREQ(value, "Tester");
  EXPECT_EQ(platform::GetPrivateProfileInt("Profile", "Cash", 0, path.c_str()), 100000);
  EXPECT_EQ(platform::GetPrivateProfileInt("Profile", "Reputation", 0, path.c_str()), 10);
  // The fallback has to differ from the expected value, or a missing key would pass; 0 is expected
  // here, hence -1.
  EXPECT_EQ(platform::GetPrivateProfileInt("Profile", "Challenge", -1, path.c_str()), 0);
  for (const char* unsafe : {"", "..", "../Escape", "a/b"}) EXPECT_FALSE(CreateProfileFile(Folder(), unsafe)) << unsafe;
  // From inside the profiles folder "../Escape" leads to this place.
  EXPECT_FALSE(fs::exists(dir_.Path() / "Escape.ini"));
}

TEST_F(ProfileFilesTest, DeletingRemovesTheFileAndCareerSavesButKeepsTheFolder) {
  WriteProfile("BlueLine.ini", "[Profile]\nName=Blue Line\n");
  WriteProfile("BlueLine/Small.car", "save");
  WriteProfile("BlueLine/notes.txt", "kept");
  WriteProfile("Other.ini", "[Profile]\nName=Other\n");
  // The stem ".." would turn the profile's folder into this one, and the extension is the one
  // deletion looks for, so the file would go if the stem were not refused.
  dir_.Write("outside.car", "not ours");
  DeleteProfileFiles(Folder(), "BlueLine");
  EXPECT_FALSE(fs::exists(dir_.Path() / "profiles/BlueLine.ini"));
  EXPECT_FALSE(fs::exists(dir_.Path() / "profiles/BlueLine/Small.car"));
  EXPECT_TRUE(fs::exists(dir_.Path() / "profiles/BlueLine/notes.txt"));
  EXPECT_TRUE(fs::is_directory(dir_.Path() / "profiles/BlueLine"));
  EXPECT_TRUE(fs::exists(dir_.Path() / "profiles/Other.ini"));
  DeleteProfileFiles(Folder(), "..");
  EXPECT_TRUE(fs::exists(dir_.Path() / "outside.car")) << "an unsafe stem deletes nothing";
  DeleteProfileFiles(Folder(), "Missing");  // nothing there: nothing happens
}

}  // namespace
