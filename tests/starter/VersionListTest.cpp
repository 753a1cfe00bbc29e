/*
 * Checks how the text of a version list becomes a version and numbered entries, and which texts
 * are refused. Parse reads whole lists and leaves no entries behind when it fails, while
 * ParseVersionEntry is tried on single values. Limits are tested on both sides, for digests as
 * well as folder depth.
 */
#include "starter/VersionList.h"

#include <gtest/gtest.h>

#include "platform/DebugSink.h"

namespace {

TEST(VersionListTest, ReadsVersionAndNumberedEntriesUpToTheFirstGap) {
  VersionList list;
  // Section and key names match in either letter case, and spaces and 0x around a checksum are
  // accepted. FILE3 is absent, so reading stops there and FILE4 is never reached.
  ASSERT_TRUE(list.Parse(
      "[UpdateFiles]\r\nVERSION=2.5\r\nfile0=\\runzlm:1A2b3C4d\r\nFILE1=\\data\\ui\\Main.bin: 0x00000007 \r\n"
      "FILE2=/data/x.tex:0\r\nFILE4=\\never\\read:1\r\n"));
  EXPECT_FLOAT_EQ(list.Version(), 2.5f);
  // The fraction is cut off: 2.5 gives 2.
  EXPECT_EQ(list.VersionNumber(), 2);
  ASSERT_EQ(list.Entries().size(), 3u);
  EXPECT_EQ(list.Entries()[0].path, "\\runzlm");
  // Only the leading separator is dropped; the separators further in stay backslashes.
  EXPECT_EQ(list.Entries()[0].relativePath, "runzlm");
  EXPECT_EQ(list.Entries()[0].crc, 0x1A2B3C4Du);
  EXPECT_EQ(list.Entries()[1].relativePath, "data\\ui\\Main.bin");
  EXPECT_EQ(list.Entries()[1].crc, 7u);
  EXPECT_EQ(list.Entries()[2].index, 2);
  ASSERT_NE(list.Find(1), nullptr);
  EXPECT_EQ(list.Find(1)->path, "\\data\\ui\\Main.bin");
  EXPECT_EQ(list.Find(3), nullptr);
  EXPECT_EQ(list.Find(-1), nullptr);
}

TEST(VersionListTest, DefaultsAndEmptyLists) {
  VersionList list;
  // FILE0 has no value and counts as the end of the list, so the valid FILE1 after it is not read.
  ASSERT_TRUE(list.Parse("[UPDATEFILES]\nFILE0=\nFILE1=\\a:1\n"));
  EXPECT_FLOAT_EQ(list.Version(), 0.1f);
  EXPECT_EQ(list.VersionNumber(), 0);
  EXPECT_TRUE(list.Entries().empty());
  ASSERT_TRUE(list.Parse(""));
  EXPECT_TRUE(list.Entries().empty());
  // Too large for an int, so the whole number falls back to 0 while the parse still succeeds.
  ASSERT_TRUE(list.Parse("[UPDATEFILES]\nVERSION=1e30\n"));
  EXPECT_EQ(list.VersionNumber(), 0);
}

TEST(VersionListTest, RefusesTheWholeListForAnyUnsafeOrMalformedEntry) {
  const char* const bad[] = {
      "\\data\\x.tex",               // no checksum
      "data\\x.tex:1",               // no leading backslash: would name a sibling of the folder
      "\\..\\outside:1",             // climbs out
      "\\data\\..\\..\\outside:1",   // climbs out further down
      "\\\\server\\share\\x:1",      // a second separator makes it absolute
      "\\C:\\Windows\\x:1",          // drive form
      "\\:1",                        // no name at all
      "\\data\\x:12345678A",         // more than 32 bits
      "\\data\\x:zz",                // not hexadecimal
      "\\data\\x:",                  // empty checksum
      "\\data\\x\x01y:1",            // control character
      "\\data\\x:1:abcd",             // SHA-256 too short
      "\\data\\x:1:",                 // SHA-256 empty
  };
  platform::DebugCapture capture;
  for (const char* entry : bad) {
    VersionList list;
    // Fills the list first, so the check below proves that a failed parse also discards entries
    // from an earlier one.
    ASSERT_TRUE(list.Parse("[UPDATEFILES]\nFILE0=\\ok:1\n"));
    // The bad entry follows a good one, which must not survive on its own.
    const std::string text = std::string("[UPDATEFILES]\nFILE0=\\ok:1\nFILE1=") + entry + "\n";
    EXPECT_FALSE(list.Parse(text)) << entry;
    EXPECT_TRUE(list.Entries().empty()) << entry;
  }
  EXPECT_TRUE(capture.Contains("VersionList: entry FILE1 is malformed or leaves the game folder\n"));
}

TEST(VersionListTest, ASha256NextToTheCrcIsKept) {
  const std::string digest(64, 'a');
  VersionEntry entry;
  // The carriage return at the end is not counted as part of the digest.
  ASSERT_TRUE(ParseVersionEntry("\\x:1F:" + digest + "\r", entry));
  EXPECT_EQ(entry.crc, 0x1Fu);
  ASSERT_TRUE(entry.sha256.has_value());
  EXPECT_EQ((*entry.sha256)[0], 0xAA);
  // Reuses the entry that still holds a digest, so parsing has to clear it.
  ASSERT_TRUE(ParseVersionEntry("\\x:1F", entry));
  EXPECT_FALSE(entry.sha256.has_value()) << "a CRC-only entry parses; only an unsigned list may use it";
  EXPECT_FALSE(ParseVersionEntry("\\x:1F:" + digest + "a", entry)) << "65 digits";
  EXPECT_FALSE(ParseVersionEntry("\\x:1F:" + std::string(63, 'a') + "g", entry)) << "not hexadecimal";
}

// One pass over the text: a list of many entries reads whole well within the
// test's limit, and a cancelled parse gives up.
TEST(VersionListTest, ALongListIsReadInOnePassAndCancelStopsIt) {
  constexpr int kEntries = 50000;
  std::string text = "[UPDATEFILES]\r\nVERSION=7\r\n";
  for (int i = 0; i < kEntries; ++i) text += "FILE" + std::to_string(i) + "=\\f" + std::to_string(i) + ":1\r\n";
  VersionList list;
  ASSERT_TRUE(list.Parse(text));
  ASSERT_EQ(list.Entries().size(), static_cast<size_t>(kEntries));
  EXPECT_EQ(list.Entries().back().path, "\\f" + std::to_string(kEntries - 1));
  // Set before the parse starts. The list still holds 50000 entries from the parse above, and
  // giving up has to empty it.
  const std::atomic<bool> cancelled{true};
  EXPECT_FALSE(list.Parse(text, &cancelled));
  EXPECT_TRUE(list.Entries().empty());
}

TEST(VersionListTest, PathsReachAtMostTheFolderDepthCap) {
  struct Case {
    size_t folders;
    bool accepted;
  };
  // Tests both sides of the limit. Only folders count, not the file name: two folders give
  // \d\d\file.
  const Case cases[] = {{0, true}, {kMaxUpdateFolderDepth, true}, {kMaxUpdateFolderDepth + 1, false}};
  for (const Case& c : cases) {
    std::string path;
    for (size_t i = 0; i < c.folders; ++i) path += "\\d";
    VersionEntry entry;
    EXPECT_EQ(ParseVersionEntry(path + "\\file:1", entry), c.accepted) << c.folders << " folders";
  }
}

}  // namespace
