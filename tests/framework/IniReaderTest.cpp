/*
 * Checks an INI lookup that works on a whole text in memory and writes its answer into the
 * caller's buffer. IniGetValue gives a value or the default for a section and key, lists a
 * section's keys when the key is null, and lists the sections when both are null. A list is a run
 * of NUL-ended names closed by one more NUL, which Entries turns into a vector for comparing.
 */
#include "framework/IniReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace {

// Other holds Speed twice, first as the value of A and then as a key, so a search by plain text
// meets the value before the key.
const char kText[] = "[Main]\r\nSpeed=5\r\nName=Grand Hall\r\n[Other]\r\nEmpty=\r\nA=Speed\r\nSpeed=5\r\n";

// Splits a double-NUL list into its entries.
std::vector<std::string> Entries(const char* list) {
  std::vector<std::string> out;
  // The step of size + 1 passes a name and its NUL: 5 for "Main", landing on "Other". An empty
  // name ends the loop, so the buffer must close with two NULs, and an empty list gives an empty
  // vector.
  for (; *list != '\0'; list += std::string(list).size() + 1) out.emplace_back(list);
  return out;
}

using List = std::vector<std::string>;

TEST(IniReaderTest, CaseInsensitiveSearchHelpers) {
  EXPECT_TRUE(StartsWithNoCase("[MAIN] x", "[main]"));
  EXPECT_FALSE(StartsWithNoCase("[Ma", "[Main]"));
  EXPECT_FALSE(StartsWithNoCase("", "a"));
  EXPECT_FALSE(StartsWithNoCase("a", ""));
  const char* text = "xx[Main]";
  EXPECT_EQ(FindNoCase(text, "[main]"), text + 2);
  EXPECT_EQ(FindNoCase(text, "[Deck]"), nullptr);
  EXPECT_EQ(FindNoCase(nullptr, "a"), nullptr);
  EXPECT_EQ(FindNoCase("", "a"), nullptr);
}

TEST(IniReaderTest, ValuesWithDefaults) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"Main", "Name", "Grand Hall"},
      {"main", "speed", "5"},
      {"Main", "Colour", "dflt"},
      {"Deck", "Speed", "dflt"},
      {"Other", "Empty", "dflt"},   // Key= with nothing after it
      {"Other", "Speed", "=5"},     // A=Speed is matched first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // The junk shows that the buffer is overwritten even when the default is the answer; the call
    // returns 1 then too.
    char out[64] = "junk";
    EXPECT_EQ(IniGetValue(c.section, c.key, "dflt", out, sizeof(out), kText), 1);
    EXPECT_STREQ(out, c.value);
  }
}

TEST(IniReaderTest, ValueKeepsEverythingUpToTheCarriageReturn) {
  char out[64];
  // Blanks around the equals sign are dropped, blanks before the carriage return are kept, and //
  // starts no comment.
  IniFindValue(out, sizeof(out), "[S]\r\nKey = a b  // c \r\n", "S", "key");
  EXPECT_STREQ(out, "a b  // c ");
}

// Texts written on Linux end their lines with a line feed alone; a value of
// blanks is empty there as with CR LF, never the next line's text.
TEST(IniReaderTest, LineFeedEndsAValueAndBlanksAreEmpty) {
  const struct {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"[S]\nKey=5\nNext=6\n", "Key", "5"},
      {"[S]\nKey=a b // c \nNext=6", "Key", "a b // c "},
      {"[S]\nKey=   \nNext=6\n", "Key", "dflt"},
      {"[S]\r\nKey= \t \r\nNext=6\r\n", "Key", "dflt"},
      {"[S]\nKey=\nNext=6\n", "Key", "dflt"},
      {"[S]\nKey=  ", "Key", "dflt"},
      {"[S]\nA=Key\nKey=5\n", "Key", "=5"},  // still matched on A's value first
  };
  for (const auto& c : cases) {
    char out[64] = "junk";
    EXPECT_EQ(IniGetValue("S", c.key, "dflt", out, sizeof(out), c.text), 1);
    EXPECT_STREQ(out, c.value) << c.text;
  }
}

// An INI file written by python's configparser: LF lines, " = " between key
// and value, and an empty value written as "key = ".
TEST(IniReaderTest, ReadsAFileOfPythonsConfigParser) {
  const std::string text = testing_support::ReadFileText(testing_support::TestDataPath("ini/configparser.ini"));
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Main", "Speed", "5"}, {"Main", "Name", "Grand Hall"}, {"Main", "Colour", "dflt"}, {"Deck Two", "Pool", "open"}};
  for (const auto& c : cases) {
    char out[64] = "junk";
    IniGetValue(c.section, c.key, "dflt", out, sizeof(out), text.c_str());
    EXPECT_STREQ(out, c.value) << c.key;
  }
  char list[128];
  IniGetValue("Main", nullptr, "", list, sizeof(list), text.c_str());
  // A key name runs up to the equals sign, so its blank stays in the list, though the lookups
  // above find the keys without it. Colour is listed although its empty value reads as the
  // default.
  EXPECT_EQ(Entries(list), (List{"speed ", "name ", "colour "}));
}

TEST(IniReaderTest, ListsOfSectionsAndKeys) {
  char out[64];
  ASSERT_EQ(IniGetValue(nullptr, nullptr, "dflt", out, sizeof(out), kText), 1);
  EXPECT_EQ(Entries(out), (List{"Main", "Other"}));
  ASSERT_EQ(IniGetValue("Main", nullptr, "dflt", out, sizeof(out), kText), 1);
  EXPECT_EQ(Entries(out), (List{"Speed", "Name"}));
  ASSERT_EQ(IniGetValue("other", nullptr, "", out, sizeof(out), kText), 1);
  EXPECT_EQ(Entries(out), (List{"Empty", "A", "Speed"}));
}

TEST(IniReaderTest, KeyNamesKeepBlanksAndSkipLinesWithoutEquals) {
  char out[64];
  IniFindKeyNames(out, sizeof(out), "[S]\r\n\r\n key =1\r\nplain\r\nB=2\r\nLast=3", "S");
  EXPECT_EQ(Entries(out), (List{" key ", "B"}));  // the last line has no line feed
  // With no keys, two NULs are written, so a reader of the list stops at once.
  IniFindKeyNames(out, sizeof(out), "[S]", "S");
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(out[1], '\0');
}

TEST(IniReaderTest, SectionNamesComeFromEveryBracket) {
  char out[64];
  IniFindSectionNames(out, sizeof(out), "a=[x] [y]\n[open");
  EXPECT_EQ(Entries(out), (List{"x", "y"}));
  IniFindSectionNames(out, sizeof(out), "no sections");
  EXPECT_EQ(out[0], '\0');
  EXPECT_EQ(out[1], '\0');
}

TEST(IniReaderTest, OutputsAreBoundedByTheirSize) {
  char out[8];
  std::memset(out, '#', sizeof(out));
  // "Main\0" fits with the final NUL in 6 bytes; "Other\0" would not.
  IniGetValue(nullptr, nullptr, "", out, 7, kText);
  EXPECT_EQ(Entries(out), (List{"Main"}));
  EXPECT_EQ(out[6], '#');

  std::memset(out, '#', sizeof(out));
  // Six bytes hold Grand and its NUL; the next byte lies past the given size and must keep its
  // mark.
  IniGetValue("Main", "Name", "", out, 6, kText);
  EXPECT_STREQ(out, "Grand");
  EXPECT_EQ(out[6], '#');

  // The default is cut like a value: three characters and the NUL in four bytes.
  IniGetValue("Main", "Missing", "a long default", out, 4, kText);
  EXPECT_STREQ(out, "a l");
}

TEST(IniReaderTest, NullTextLeavesTheOutputAlone) {
  char out[8] = "keep";
  // A null text returns 0 and does not even give the default, unlike a missing key.
  EXPECT_EQ(IniGetValue("Main", "Speed", "dflt", out, sizeof(out), nullptr), 0);
  EXPECT_STREQ(out, "keep");
}

}  // namespace
