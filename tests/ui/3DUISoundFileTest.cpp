// The scene sound file: nested records, and refusal of damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"
#include "ui/3d/3DUISoundFile.h"

namespace {

void PutString(ByteWriter& w, const std::string& text) {
  for (char c : text) w.U8(static_cast<uint8_t>(c));
  w.U8(0);
}

std::vector<uint8_t> SampleFile() {
  ByteWriter w;
  w.U16(7);
  w.U16(3);
  w.U8(0);
  PutString(w, "List");
  w.U16(1);
  w.U8(1);
  PutString(w, "Up");
  w.U8(1);
  PutString(w, "a.wav");
  w.U8(0);
  PutString(w, "b.wav");
  PutString(w, "c.wav");
  PutString(w, "d.wav");
  w.U8(9);  // another kind: only its name
  PutString(w, "Other");
  w.U8(1);
  PutString(w, "Ok");
  w.U8(0);
  PutString(w, "");
  w.U8(1);
  PutString(w, "h.wav");
  PutString(w, "");
  PutString(w, "");
  return w.Take();
}

TEST(UI3DSceneSoundFileTest, RecordsNestAndOtherKindsCarryOnlyTheirName) {
  const std::vector<uint8_t> file = SampleFile();
  std::vector<UISoundRecord> records;
  ASSERT_TRUE(Parse3DUISoundFile(file.data(), file.size(), records));
  ASSERT_EQ(records.size(), 3u);
  ASSERT_EQ(records[0].children.size(), 1u);
  EXPECT_EQ(records[0].children[0].selectLoop, 1);
  EXPECT_EQ(records[0].children[0].deselectSound, "d.wav");
  EXPECT_EQ(records[1].name, "Other");
  EXPECT_EQ(records[2].hoverLoop, 1);
  EXPECT_EQ(records[2].hoverSound, "h.wav");
}

TEST(UI3DSceneSoundFileTest, EveryTruncationIsRefusedWithNothingHalfRead) {
  const std::vector<uint8_t> file = SampleFile();
  platform::DebugCapture capture;
  for (size_t size = 0; size < file.size(); ++size) {
    std::vector<UISoundRecord> records(1);
    EXPECT_FALSE(Parse3DUISoundFile(file.data(), size, records)) << size;
    EXPECT_TRUE(records.empty()) << size;
  }
}

TEST(UI3DSceneSoundFileTest, NestingBeyondTheLimitIsRefused) {
  ByteWriter w;
  w.U16(0);
  for (int depth = 0; depth <= kUISoundMaxDepth + 1; ++depth) {
    w.U16(1);
    w.U8(0);
    PutString(w, "x");
  }
  w.U16(0);
  const std::vector<uint8_t> file = w.Take();
  std::vector<UISoundRecord> records;
  platform::DebugCapture capture;
  EXPECT_FALSE(Parse3DUISoundFile(file.data(), file.size(), records));
}

}  // namespace
