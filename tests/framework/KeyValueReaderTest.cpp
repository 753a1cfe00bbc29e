/*
 * Pins down how typed values are read out of "Key = value" text. Each test hands literal text and
 * a key to free functions and checks the answer, with no fixture and no parsed object in between.
 * The number, colour and bool getters fold a missing key into a default, while the quote, block
 * and value-text readers report separately whether they found something. The one state seen to
 * last between calls is the buffer that GetString returns.
 */
#include "framework/KeyValueReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KeyValueReaderTest, FloatIgnoresKeyCaseAndTrailingComments) {
  EXPECT_FLOAT_EQ(GetFloat("Speed = 5.0 // metres", "Speed"), 5.0f);
  EXPECT_FLOAT_EQ(GetFloat("speed = 5.0//metres", "SPEED"), 5.0f);
  // The key inside the comment is passed over, so 9 is never taken. Parsing ends where the number
  // does: -2.5e2x reads as -2.5e2 and drops the x.
  EXPECT_FLOAT_EQ(GetFloat("// Speed = 9\nSpeed = 5", "Speed"), 5.0f);
  EXPECT_FLOAT_EQ(GetFloat("Mass = -2.5e2x", "Mass"), -250.0f);
  EXPECT_FLOAT_EQ(GetFloat("Mass = .5", "Mass"), 0.5f);
}

// A missing key, a missing delimiter, null text and a plain word all answer 0, so a caller must
// ask HasKey to tell an absent key from a stored zero.
TEST(KeyValueReaderTest, FloatDefaultsAndNonNumbers) {
  EXPECT_EQ(GetFloat("Speed = 5", "Mass"), 0.0f);
  EXPECT_EQ(GetFloat("Speed 5", "Speed"), 0.0f);  // no delimiter after the key
  EXPECT_EQ(GetFloat("Speed = fast", "Speed"), 0.0f);
  EXPECT_EQ(GetFloat("Speed = 0x10", "Speed"), 0.0f);  // decimal text only
  EXPECT_EQ(GetFloat("Speed = inf", "Speed"), 0.0f);
  EXPECT_EQ(GetFloat(nullptr, "Speed"), 0.0f);
  // Only the first occurrence of the key counts.
  EXPECT_EQ(GetFloat("Speed Speed = 5", "Speed"), 0.0f);
}

TEST(KeyValueReaderTest, SeveralFloatsRepeatTheLastValue) {
  struct Case {
    const char* text;
    TVector vector;
    float four[4];
  };
  // Slots past the last number repeat it: "1, 2" fills three slots as 1, 2, 2 and four as 1, 2, 2,
  // 2. Surplus numbers are dropped, and a missing key gives zeros.
  const Case cases[] = {
      {"Pos = 2", {2, 2, 2}, {2, 2, 2, 2}},
      {"Pos = 1, 2", {1, 2, 2}, {1, 2, 2, 2}},
      {"Pos = 1, 2, 3, 4, 5", {1, 2, 3}, {1, 2, 3, 4}},
      // The parenthesis stops GetVector; GetFloat4 skips it, and the closing one
      // counts as a delimiter before the empty token at the end of the text.
      {"Pos = (1, 2, 3)", {0, 0, 0}, {1, 2, 3, 0}},
      {"Other = 1", {0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TVector v = GetVector(c.text, "pos");
    EXPECT_FLOAT_EQ(v.x, c.vector.x);
    EXPECT_FLOAT_EQ(v.y, c.vector.y);
    EXPECT_FLOAT_EQ(v.z, c.vector.z);
    // Preset to 9 so that a slot left unwritten shows up; even a missing key must store four
    // zeros.
    float four[4] = {9, 9, 9, 9};
    GetFloat4(c.text, "pos", four);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(four[i], c.four[i]) << i;
  }
}

TEST(KeyValueReaderTest, ColorPacksAlphaRedGreenBlue) {
  // 10, 20, 30 become 0x0A, 0x14, 0x1E. Alpha does not repeat the last number as the float readers
  // do; without a fourth value it is 0xFF.
  EXPECT_EQ(GetColor("Tint = 10, 20, 30", "Tint"), 0xFF0A141Eu);
  EXPECT_EQ(GetColor("Tint = 10, 20, 30, 40", "Tint"), 0x280A141Eu);
  EXPECT_EQ(GetColor("Tint = 256, -1", "Tint"), 0xFF00FFFFu);  // cut to 8 bits
  EXPECT_EQ(GetColor("Other = 1", "Tint"), 0xFFFFFFFFu);
}

TEST(KeyValueReaderTest, BoolAcceptsTrueInAnyCaseAndOne) {
  EXPECT_TRUE(GetBool("On = TRUE", "On"));
  // Matching needs only the prefix "true", so longer words pass and "tru" does not.
  EXPECT_TRUE(GetBool("On = trueish", "On"));
  EXPECT_TRUE(GetBool("On = 1", "On"));
  EXPECT_FALSE(GetBool("On = yes", "On"));
  EXPECT_FALSE(GetBool("On = tru", "On"));
  EXPECT_FALSE(GetBool("On = 0", "On"));
  EXPECT_FALSE(GetBool("Off = 1", "On"));
}

TEST(KeyValueReaderTest, StringIsTheFirstWordInASharedBuffer) {
  const char* first = GetString("Name = Grand Hall", "Name");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "Grand");
  const char* second = GetString("Title = Deck\r\n", "title");
  // Both calls return the same address, so the second overwrites "Grand" with "Deck". Copy the
  // text before calling GetString again.
  EXPECT_EQ(second, first);
  EXPECT_STREQ(second, "Deck");
  EXPECT_EQ(GetString("Name = x", "Missing"), nullptr);
  // Words longer than 255 characters are cut, not rejected: 300 come back as 255.
  const std::string longValue = "Name = " + std::string(300, 'q');
  EXPECT_EQ(std::string(GetString(longValue.c_str(), "Name")), std::string(255, 'q'));
}

TEST(KeyValueReaderTest, StringListReadsCommaSeparatedWords) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Rooms = a, b, c\nNext = 1", {"a", "b", "c"}},
      {"Rooms = a b c", {"a"}},        // white space alone ends the list
      {"Rooms = a, b,", {"a", "b", ""}},  // a separator at the very end
      {"Rooms = ,a", {}},
      {"Other = a", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The list is appended to, and the returned count matches the whole vector: three words after
    // "kept" give 4.
    std::vector<std::string> words{"kept"};
    EXPECT_EQ(GetStringList(c.text, "Rooms", words), static_cast<int>(c.words.size()) + 1);
    words.erase(words.begin());
    EXPECT_EQ(words, c.words);
  }
}

TEST(KeyValueReaderTest, QuotedValueRunsToTheClosingQuoteAndJoinsContinuedLines) {
  // The marker shows that the value is appended to the string, which is why it is cleared between
  // the later calls.
  std::string out = ">";
  EXPECT_TRUE(GetQuotedValue("Text = \"Hello, world // not a comment\"", "Text", out));
  EXPECT_EQ(out, ">Hello, world // not a comment");

  out.clear();
  // The backslash and the line break both vanish, but the space before them stays.
  EXPECT_TRUE(GetQuotedValue("Text = \"one \\\r\ntwo\" x", "Text", out));
  EXPECT_EQ(out, "one two");

  // The first occurrence is not followed by a quote; the search goes on.
  out.clear();
  // With no closing quote the value runs to the end of the text.
  EXPECT_TRUE(GetQuotedValue("Text = 5\nText = \"late", "Text", out));
  EXPECT_EQ(out, "late");

  out.clear();
  EXPECT_FALSE(GetQuotedValue("Text = plain", "Text", out));
  EXPECT_EQ(out, "");
}

TEST(KeyValueReaderTest, BlockKeepsNestedBlocksWhole) {
  std::string out;
  // The inner closing brace does not end the block. White space after the opening brace is
  // dropped, white space before the closing one is kept.
  EXPECT_TRUE(GetBlock("Cfg = { a = 1 { b = 2 } }", "Cfg", out, 0));
  EXPECT_EQ(out, "a = 1 { b = 2 } ");

  out.clear();
  EXPECT_TRUE(GetBlock("Cfg = {\n  // lead comment\n  x = 1 }", "Cfg", out, 0));
  EXPECT_EQ(out, "x = 1 ");

  out.clear();
  // The last argument counts matching blocks from zero, so 1 picks the second.
  EXPECT_TRUE(GetBlock("Cfg = { a }\nCfg = { b }\nCfg = { c }", "cfg", out, 1));
  EXPECT_EQ(out, "b ");

  out.clear();
  // "Cfg = 3" has no brace and uses up no index, so index 0 is the block after it.
  EXPECT_TRUE(GetBlock("Cfg = 3\nCfg = { open", "Cfg", out, 0));  // ends with the text
  EXPECT_EQ(out, "open");

  out.clear();
  EXPECT_FALSE(GetBlock("Cfg = { a }", "Cfg", out, 1));
  EXPECT_FALSE(GetBlock("Cfg = a", "Cfg", out, 0));
}

TEST(KeyValueReaderTest, CopyBlockStartsRightAfterTheBrace) {
  // Unlike GetBlock, this keeps the leading line break and space. An empty block gives null, just
  // as a missing key does.
  std::unique_ptr<char[]> copy = CopyBlock("Cfg = {\n a { b } }", "Cfg");
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy.get(), "\n a { b } ");
  EXPECT_FALSE(CopyBlock("Cfg = {}", "Cfg"));
  EXPECT_FALSE(CopyBlock("Cfg = {", "Cfg"));
  EXPECT_FALSE(CopyBlock("Other = { a }", "Cfg"));
}

TEST(KeyValueReaderTest, TopLevelKeySkipsBlocksAndQuotes) {
  const char* text = "Inner = { Size = 1 } Size = 2";
  // The result points at the key itself. The "Size" at offset 10 lies inside braces and is skipped
  // in favour of the one at 21.
  EXPECT_EQ(FindTopLevelKey(text, "size"), text + 21);
  const char* quoted = "Note = \" Size \" Size = 3";
  EXPECT_EQ(FindTopLevelKey(quoted, "Size"), quoted + 16);
  EXPECT_EQ(FindTopLevelKey("A = { Size = 1 }", "Size"), nullptr);
}

TEST(KeyValueReaderTest, KeysAreFoundAndCounted) {
  const char* text = "A = 1\nB = (A, a)";
  EXPECT_TRUE(HasKey(text, "b"));
  EXPECT_FALSE(HasKey(text, "C"));
  std::vector<const char*> where;
  // Words inside values count too, in either case: offsets 0, 11 and 14.
  EXPECT_EQ(FindKeys(text, "A", &where), 3);
  EXPECT_EQ(where, (std::vector<const char*>{text, text + 11, text + 14}));
  EXPECT_EQ(FindKeys(text, "B"), 1);
}

TEST(KeyValueReaderTest, ValueTextGivesTheWholeValue) {
  struct Case {
    const char* text;
    bool found;
    const char* value;
  };
  const Case cases[] = {
      {"Name = A fine day // note\nNext = 1", true, "A fine day // note"},
      {"Name = 1.5\r\n", true, "1.5"},
      {"Name = { a = 1 }", true, "a = 1 "},
      {"Name = \"quoted, text\" rest", true, "quoted, text"},
      {"Outer = { Name = 1 }", false, ""},
      {"Name =", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Stale text must be gone even when the key is not found. "Name =" also leaves an empty string
    // but answers true, so only the return value tells the two apart.
    std::string out = "stale";
    EXPECT_EQ(GetValueText(c.text, "Name", out), c.found);
    EXPECT_EQ(out, c.value);
  }
}

}  // namespace
