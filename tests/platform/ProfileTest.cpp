/*
 * Checks the reading, listing and editing of INI text, both in memory and in files.
 * ProfileGetString and ProfileSetString work on a string; the GetPrivateProfile and
 * WritePrivateProfile calls do the same for a file on disk. The in-memory tests share one sample
 * text and two helpers that watch the buffer and the answered length. The file tests compare whole
 * files byte for byte, so that an edit is seen to leave everything else alone.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::ProfileGetString;
using platform::ProfileSetString;
using platform::WritePrivateProfileString;
using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;
using List = std::vector<std::string>;

// Each line is there for a case: blanks around names and values, matched and unmatched quotes, a
// comment, a line without "=", an empty value, and a second section whose name differs only in
// case.
const char kShip[] =
    "; ship file\r\n"
    "[SHIPINFO]\r\n"
    "  ShipName =  Grand Lady  \r\n"
    "Decks=3\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "; Hidden=1\r\n"
    "Flag\r\n"
    "Empty=\r\n"
    "\r\n"
    "[ Routes ]\r\n"
    "Route01 = caribbean.ini\r\n"
    "[shipinfo]\r\n"
    "Decks=9\r\n";

// Reads one value from the sample. The buffer starts full of '#', so a missing terminator would
// not pass for an empty string, and the answered length must match the text.
std::string Value(const char* section, const char* key, const char* defaultValue = "dflt", uint32_t size = 64) {
  std::vector<char> out(size, '#');
  const uint32_t length = ProfileGetString(kShip, section, key, defaultValue, out.data(), size);
  EXPECT_EQ(length, std::strlen(out.data()));
  return out.data();
}

// The entries of a double-NUL list and the length the call answered.
List Listing(std::string_view text, const char* section, uint32_t size, uint32_t* length = nullptr,
             const char* defaultValue = "dflt") {
  // One byte more than the call is told about; it must still be '#' afterwards.
  std::vector<char> out(size + 1, '#');
  // A null key asks for key names, and a null section for section names.
  const uint32_t answered = ProfileGetString(text, section, nullptr, defaultValue, out.data(), size);
  if (length != nullptr) *length = answered;
  EXPECT_EQ(out[size], '#');  // never past the buffer
  List entries;
  // Each entry ends with a NUL, and an empty entry ends the list.
  for (const char* entry = out.data(); *entry != '\0'; entry += std::strlen(entry) + 1) entries.emplace_back(entry);
  return entries;
}

TEST(ProfileTest, ValuesAreTrimmedUnquotedAndFoundWithoutCase) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Blanks are trimmed before the quotes come off, so blanks inside the quotes survive. Quotes go
  // only as a pair, single or double.
  const Case cases[] = {
      {"SHIPINFO", "ShipName", "Grand Lady"},
      {"shipinfo", "SHIPNAME", "Grand Lady"},
      {"ShipInfo", "decks", "3"},        // the first section of a name wins
      {"SHIPINFO", "Quoted", "  spaced  "},
      {"SHIPINFO", "Single", "x"},
      {"SHIPINFO", "Half", "\"open"},    // no closing quote: kept
      {"SHIPINFO", "Empty", ""},
      {"Routes", "route01", "caribbean.ini"},
      {"SHIPINFO", "Hidden", "dflt"},    // a comment line is no key
      {"SHIPINFO", "; Hidden", "dflt"},
      {"SHIPINFO", "Flag", "dflt"},      // a line without "=" has no value
      {"SHIPINFO", "Missing", "dflt"},
      {"Nowhere", "Decks", "dflt"},
      {"SHIPINFO", "", "dflt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Value(c.section, c.key), c.value);
  }
}

TEST(ProfileTest, DefaultsLoseTrailingBlanksAndNullIsEmpty) {
  // Only trailing blanks are cut from a default; the next check keeps the leading ones.
  EXPECT_EQ(Value("SHIPINFO", "Missing", "Nameless Ship  "), "Nameless Ship");
  EXPECT_EQ(Value("SHIPINFO", "Missing", "  lead"), "  lead");
  EXPECT_EQ(Value("SHIPINFO", "Missing", nullptr), "");
}

TEST(ProfileTest, ValuesAndDefaultsAreCutToSizeMinusOne) {
  char out[8];
  std::memset(out, '#', sizeof(out));
  // A size of 6 leaves room for 5 characters and the NUL, so "Grand Lady" becomes "Grand" and the
  // answer is 5.
  EXPECT_EQ(ProfileGetString(kShip, "SHIPINFO", "ShipName", "", out, 6), 5u);
  EXPECT_STREQ(out, "Grand");
  EXPECT_EQ(out[6], '#');
  // Defaults are cut in the same way: 4 characters fit into a size of 5.
  EXPECT_EQ(ProfileGetString(kShip, "SHIPINFO", "Missing", "Nameless Ship", out, 5), 4u);
  EXPECT_STREQ(out, "Name");
  // A size of 1 holds just the NUL.
  EXPECT_EQ(ProfileGetString(kShip, "SHIPINFO", "Decks", "", out, 1), 0u);
  EXPECT_STREQ(out, "");
  // A null buffer answers 0 and is not written to.
  EXPECT_EQ(ProfileGetString(kShip, "SHIPINFO", "Decks", "", nullptr, 8), 0u);
}

TEST(ProfileTest, ListsSectionAndKeyNames) {
  uint32_t length = 0;
  // Names come as written and in file order, and the repeated section is listed again.
  EXPECT_EQ(Listing(kShip, nullptr, 64, &length), (List{"SHIPINFO", "Routes", "shipinfo"}));
  // Each name counts with its NUL: 8 + 1, 6 + 1 and 8 + 1 make 25. The NUL that closes the list is
  // not counted.
  EXPECT_EQ(length, 9u + 7u + 9u);
  // Keys come from the first matching section only, so Decks appears once. Flag is listed although
  // it has no value; the comment line is not.
  EXPECT_EQ(Listing(kShip, "shipinfo", 128, &length),
            (List{"ShipName", "Decks", "Quoted", "Single", "Half", "Flag", "Empty"}));
  EXPECT_EQ(Listing(kShip, "ROUTES", 64), (List{"Route01"}));
  EXPECT_EQ(Listing("", nullptr, 8, &length), List{});
  EXPECT_EQ(length, 0u);
}

TEST(ProfileTest, TruncatedListsEndWithTwoNulsAndAnswerSizeMinusTwo) {
  struct Case {
    uint32_t size;
    uint32_t length;
    List entries;
  };
  // The full list takes 25 bytes and one closing NUL, so 26 fits. A size of 25 keeps 23
  // characters: 16 for the first two names with their NULs and 7 of "shipinfo". A size of 12 keeps
  // 10, which leaves one letter of "Routes".
  const Case cases[] = {
      {26, 25, {"SHIPINFO", "Routes", "shipinfo"}},  // exactly fits
      {25, 23, {"SHIPINFO", "Routes", "shipinf"}},
      {18, 16, {"SHIPINFO", "Routes"}},
      {12, 10, {"SHIPINFO", "R"}},
      {2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    uint32_t length = 0;
    EXPECT_EQ(Listing(kShip, nullptr, c.size, &length), c.entries);
    EXPECT_EQ(length, c.length);
  }
}

TEST(ProfileTest, MissingSectionListsTheDefaultAsOneEntry) {
  uint32_t length = 0;
  EXPECT_EQ(Listing(kShip, "Nowhere", 64, &length, "NULL"), List{"NULL"});
  // The default counts without its NUL here, unlike the names in a list.
  EXPECT_EQ(length, 4u);
  // A size of 4 less the two closing NULs leaves two characters.
  EXPECT_EQ(Listing(kShip, "Nowhere", 4, &length, "NULL"), List{"NU"});
  EXPECT_EQ(Listing(kShip, "Nowhere", 64, &length, ""), List{});
  EXPECT_EQ(length, 0u);
}

// Gives each test its own folder, with Path for the name to pass to a call and Read for the bytes
// on disk.
class ProfileFileTest : public ::testing::Test {
 protected:
  std::string Read(const char* name) const {
    // Binary mode keeps CR LF and LF apart, which the comparisons rely on.
    std::ifstream in(dir_.Path() / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Path(const char* name) const { return (dir_.Path() / name).string(); }

  TempDir dir_;
};

TEST_F(ProfileFileTest, ReadsThroughThePathResolver) {
  // The name on disk is in mixed case, while the calls below use lower case and both kinds of
  // separator.
  dir_.Write("Data/Ships/Small.INI", "[Main]\r\nDecks=4\r\nNegative=-12abc\r\nWord=many\r\nBlank=\r\n");
  ScopedWorkingDirectory here(dir_.Path());
  char out[16];
  EXPECT_EQ(GetPrivateProfileString("main", "decks", "", out, sizeof(out), "data\\ships\\small.ini"), 1u);
  EXPECT_STREQ(out, "4");
  EXPECT_EQ(GetPrivateProfileInt("Main", "Decks", 7, "data/ships/small.ini"), 4);
  // The number ends at the first character that is no digit, so "-12abc" gives -12.
  EXPECT_EQ(GetPrivateProfileInt("Main", "Negative", 7, "data/ships/small.ini"), -12);
  // A value that is there but holds no number gives 0, not the default; an empty value gives the
  // default.
  EXPECT_EQ(GetPrivateProfileInt("Main", "Word", 7, "data/ships/small.ini"), 0);
  EXPECT_EQ(GetPrivateProfileInt("Main", "Blank", 7, "data/ships/small.ini"), 7);
  EXPECT_EQ(GetPrivateProfileInt("Main", "Missing", 7, "data/ships/small.ini"), 7);
  // A missing file acts like a missing key: the default comes back.
  EXPECT_EQ(GetPrivateProfileInt("Main", "Decks", 7, "data/ships/none.ini"), 7);
  EXPECT_EQ(GetPrivateProfileString("Main", "Decks", "gone", out, sizeof(out), "none.ini"), 4u);
  EXPECT_STREQ(out, "gone");
}

// Files read key after key are answered from a kept parse; a file rewritten in
// place (same name, same size, within the clock's resolution) must still give
// its new values, and five files in turn must each give their own.
TEST_F(ProfileFileTest, RepeatedReadsFollowTheFileOnDisk) {
  const std::string path = Path("kept.ini");
  char out[16];
  // Each round changes one character and keeps the size, so neither the name nor the size can show
  // that the file is new.
  for (const char* value : {"1", "2", "3"}) {
    dir_.Write("kept.ini", std::string("[A]\nx=") + value + "\n");
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", out, sizeof(out), path.c_str()), 1u);
    EXPECT_STREQ(out, value);
  }
  // The first round writes and reads five files; the second only reads them, so a file whose parse
  // was dropped in between has to be read again correctly.
  for (int round = 0; round < 2; ++round) {
    for (char name = 'a'; name <= 'e'; ++name) {
      const std::string file = std::string(1, name) + ".ini";
      if (round == 0) dir_.Write(file, std::string("[A]\nx=") + name + "\n");
      EXPECT_EQ(GetPrivateProfileString("A", "x", "", out, sizeof(out), Path(file.c_str()).c_str()), 1u);
      EXPECT_EQ(out, std::string(1, name));
    }
  }
  std::filesystem::remove(dir_.Path() / "kept.ini");
  // Once the file is gone, a parse kept from earlier must not answer for it.
  EXPECT_EQ(GetPrivateProfileString("A", "x", "gone", out, sizeof(out), path.c_str()), 4u);
  EXPECT_STREQ(out, "gone");
}

TEST_F(ProfileFileTest, WritesKeepTheRestOfTheFile) {
  const std::string path = Path("profile.ini");
  dir_.Write("profile.ini",
             "; player profile\r\n[Profile]\r\nName = Ann  \r\nCash=100\r\n\r\n[Other]\r\nKeep=1\r\n");
  // Section and key are found without regard to case. The line keeps its own "Name = " spelling,
  // and only the value after it is replaced, trailing blanks included.
  EXPECT_TRUE(WritePrivateProfileString("profile", "name", "Bea", path.c_str()));
  // A new key goes after the last entry of its section, ahead of the blank line that parts it from
  // the next one.
  EXPECT_TRUE(WritePrivateProfileString("Profile", "Reputation", "10", path.c_str()));
  // A section that does not exist yet is added at the end of the file.
  EXPECT_TRUE(WritePrivateProfileString("Fresh", "Challenge", "0", path.c_str()));
  EXPECT_EQ(Read("profile.ini"),
            "; player profile\r\n[Profile]\r\nName = Bea\r\nCash=100\r\nReputation=10\r\n\r\n[Other]\r\nKeep=1\r\n"
            "[Fresh]\r\nChallenge=0\r\n");
  char out[16];
  EXPECT_EQ(GetPrivateProfileString("PROFILE", "NAME", "", out, sizeof(out), path.c_str()), 3u);
  EXPECT_STREQ(out, "Bea");
}

TEST_F(ProfileFileTest, NullValueDeletesTheKeyAndNullKeyTheSection) {
  const std::string path = Path("p.ini");
  dir_.Write("p.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[C]\nw=4\n");
  EXPECT_TRUE(WritePrivateProfileString("a", "X", nullptr, path.c_str()));
  // With a null key the whole section goes, header and entries.
  EXPECT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, path.c_str()));
  // Deleting a section or key that is not there succeeds and changes nothing.
  EXPECT_TRUE(WritePrivateProfileString("Gone", nullptr, nullptr, path.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("A", "nothere", nullptr, path.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("C", "v", "5", path.c_str()));  // keeps the file's LF lines
  EXPECT_EQ(Read("p.ini"), "[A]\ny=2\n[C]\nw=4\nv=5\n");

  // Deleting from a file that does not exist succeeds too, and must not create it.
  EXPECT_TRUE(WritePrivateProfileString("A", "y", nullptr, Path("absent.ini").c_str()));
  EXPECT_FALSE(std::filesystem::exists(Path("absent.ini")));
}

TEST_F(ProfileFileTest, CreatesTheFileAndEndsAnUnterminatedLastLine) {
  const std::string path = Path("new.ini");
  EXPECT_TRUE(WritePrivateProfileString("Profile", "Name", "Cy", path.c_str()));
  // A new file gets CR LF line ends.
  EXPECT_EQ(Read("new.ini"), "[Profile]\r\nName=Cy\r\n");

  dir_.Write("open.ini", "[S]\r\nA=1");
  // The last line has no line end; without adding one first, the new entry would run on as
  // "A=1B=2".
  EXPECT_TRUE(WritePrivateProfileString("S", "B", "2", Path("open.ini").c_str()));
  EXPECT_EQ(Read("open.ini"), "[S]\r\nA=1\r\nB=2\r\n");

  dir_.Write("flag.ini", "[S]\r\nFlag\r\nEmpty=\r\n");
  // A line without "=" still counts as the key when writing, so it gains a value in place instead
  // of a second line.
  EXPECT_TRUE(WritePrivateProfileString("S", "flag", "on", Path("flag.ini").c_str()));
  EXPECT_TRUE(WritePrivateProfileString("S", "Empty", "x", Path("flag.ini").c_str()));
  EXPECT_EQ(Read("flag.ini"), "[S]\r\nFlag=on\r\nEmpty=x\r\n");
}

TEST_F(ProfileFileTest, RefusesEntriesThatWouldInjectLines) {
  const std::string path = Path("p.ini");
  dir_.Write("p.ini", "[Profile]\r\nName=Ann\r\n");
  platform::DebugCapture capture;
  // A line break in a value or key would start new lines in the file, here even a new section, so
  // the write is refused.
  EXPECT_FALSE(WritePrivateProfileString("Profile", "Name", "Eve\r\n[Cheats]\r\nAll=1", path.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("Profile", "Cash=1\r\nName", "x", path.c_str()));
  // A "]" would close the section header early, and a null section names no place to write to.
  EXPECT_FALSE(WritePrivateProfileString("Pro]file", "Name", "x", path.c_str()));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "Name", "x", path.c_str()));
  EXPECT_TRUE(capture.Contains("Profile: "));
  // After four refusals the file must be unchanged to the byte.
  EXPECT_EQ(Read("p.ini"), "[Profile]\r\nName=Ann\r\n");
}

TEST_F(ProfileFileTest, FailedWriteLeavesNoTemporaryAndKeepsTheMode) {
  const std::string path = Path("p.ini");
  dir_.Write("p.ini", "[S]\nA=1\n");
  // A mode set on purpose, so that a write which replaces the file with a new one must carry it
  // over.
  chmod(path.c_str(), 0640);
  EXPECT_TRUE(WritePrivateProfileString("S", "A", "2", path.c_str()));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  platform::DebugCapture capture;
  // The folder does not exist, so the write has to fail and say so in the debug output.
  EXPECT_FALSE(WritePrivateProfileString("S", "A", "3", Path("missing/dir.ini").c_str()));
  EXPECT_TRUE(capture.Contains("Profile: cannot write"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.Path())) ++entries;
  // Only p.ini may remain; a temporary file left in this folder would make the count 2.
  EXPECT_EQ(entries, 1);
}

// Edits a string from empty, with the same layout and refusals as the file calls. The second call
// finds the key despite its blanks, so the text holds one line with the newer value.
TEST(ProfileTextTest, InMemoryEditsMatchTheFileForm) {
  std::string text;
  EXPECT_TRUE(ProfileSetString(text, "S", "k", "v"));
  EXPECT_TRUE(ProfileSetString(text, "S", " k ", "w"));  // the same key, trimmed
  EXPECT_EQ(text, "[S]\r\nk=w\r\n");
  // An empty section or key name is refused.
  EXPECT_FALSE(ProfileSetString(text, "", "k", "v"));
  EXPECT_FALSE(ProfileSetString(text, "S", "", "v"));
  // A key that starts with ";" would read back as a comment, so its value could not be found
  // again.
  EXPECT_FALSE(ProfileSetString(text, "S", ";k", "v"));
}

}  // namespace
