/*
 * Checks how spoken comments are loaded from an INI file, drawn by chance and personality, and
 * saved. The fixture writes a preference file and a comment file into a temporary folder, and the
 * loaded lines stay in shared lists until FreeCharacterComments. Drawing fills a CCharacterComment
 * with a kind and a text, and that pair is what the record test writes and reads back.
 */
#include "people/CharacterComment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/Personality.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

// Holds one speaker, woman_, with all traits at 0, so that a line marked MenOnly gets no weight
// for her.
class CharacterCommentTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("data/objects/people/PersonalityPrefs.ini", "[MenOnly]\nMale=1.0, 0.1, 0.2\n");
    for (float& trait : woman_.traits) trait = 0.0f;
  }
  void TearDown() override { FreeCharacterComments(); }

  // Can be called again within a test: a new load replaces the lines of the one before.
  void Load(const char* text) {
    dir_.Write("data/objects/people/Comments.ini", text);
    LoadCharacterComments(kCommentsFile);
  }

  // Tallies the drawn texts. A text that never came up has no entry, so at() on the result throws
  // and fails the test.
  std::map<std::string, int> Draw(int32_t kind, int times) {
    std::map<std::string, int> counts;
    CCharacterComment comment;
    for (int i = 0; i < times; ++i) {
      comment.Choose(kind, woman_);
      ++counts[comment.text];
    }
    return counts;
  }

  TempDir dir_;
  ScopedWorkingDirectory cwd_{dir_.Path()};
  CharacterPersonality woman_;
};

TEST_F(CharacterCommentTest, MissingLinesAreSkippedAndKindsKeepFileOrder) {
  // FOOD announces three lines but lacks Comment01, so two entries remain and Chance02 stays with
  // "third". BUSY has no NumComments, so its line is not read.
  Load("[FOOD]\nNumComments=3\nComment00=first\nComment02=third\nChance02=2.5\n"
       "[INJURY]\nNumComments=1\nComment00=ouch\n[BUSY]\nComment00=not counted\n");
  ASSERT_EQ(CommentEntries(kCommentFood).size(), 2u);
  EXPECT_EQ(CommentEntries(kCommentFood)[0].text, "first");
  EXPECT_EQ(CommentEntries(kCommentFood)[1].text, "third");
  EXPECT_FLOAT_EQ(CommentEntries(kCommentFood)[1].chance, 2.5f);
  EXPECT_EQ(CommentEntries(kCommentInjury).size(), 1u);
  EXPECT_TRUE(CommentEntries(kCommentBusy).empty());
  EXPECT_TRUE(CommentEntries(12).empty());
  Load("[FOOD]\nNumComments=1\nComment00=again\n");
  EXPECT_EQ(CommentEntries(kCommentFood).size(), 1u);
  // INJURY is gone after the second load although the new file does not mention it.
  EXPECT_TRUE(CommentEntries(kCommentInjury).empty());
}

TEST_F(CharacterCommentTest, ChancesWeighTheDraw) {
  Load("[REST]\nNumComments=2\nComment00=one\nChance00=1.0\nComment01=three\nChance01=3.0\n");
  platform::SeedRandom(7);
  const auto counts = Draw(kCommentRest, 4000);
  // Chances are relative weights: 3 / (1 + 3) = 0.75. With 4000 draws the standard deviation is
  // about 0.007, so 0.03 leaves ample room.
  EXPECT_NEAR(counts.at("three") / 4000.0, 0.75, 0.03);
  EXPECT_EQ(counts.at("one") + counts.at("three"), 4000);
}

TEST_F(CharacterCommentTest, UnmatchedPersonalityIsPassedOverUnlessNothingWeighs) {
  // In COMPANY the first line weighs 0 and the second takes the draws. In SLEEP both weigh 0, and
  // then the first line is given each time.
  Load("[COMPANY]\nNumComments=2\nComment00=men\nPersonality00=MenOnly\nComment01=anyone\n"
       "[SLEEP]\nNumComments=2\nComment00=men first\nPersonality00=MenOnly\n"
       "Comment01=men second\nPersonality01=MenOnly\n");
  platform::SeedRandom(3);
  const auto company = Draw(kCommentCompany, 300);
  EXPECT_GE(company.at("anyone"), 299);  // only a draw of exactly 0 takes the first
  EXPECT_EQ(Draw(kCommentSleep, 50).at("men first"), 50);
}

TEST_F(CharacterCommentTest, NeedsMapOntoTheKindAfterThem) {
  Load("[COMPANY]\nNumComments=1\nComment00=lonely\n[CLOTHES_CHANGE]\nNumComments=1\nComment00=smelly\n");
  // Need 9 still has a kind, while 10 and -1 have none and leave the comment with kind -1 and no
  // text.
  const struct {
    int32_t need;
    int32_t kind;
    const char* text;
  } cases[] = {{4, kCommentCompany, "lonely"}, {9, kCommentClothesChange, "smelly"}, {10, -1, ""}, {-1, -1, ""}};
  for (const auto& c : cases) {
    CCharacterComment comment;
    comment.ChooseForNeed(c.need, woman_);
    EXPECT_EQ(comment.kind, c.kind) << c.need;
    EXPECT_EQ(comment.text, c.text) << c.need;
  }
}

TEST_F(CharacterCommentTest, RecordRoundTripAndRefusals) {
  platform::DebugCapture quiet;
  CCharacterComment said;
  said.kind = kCommentDrink;
  said.text = "thirsty";
  ByteWriter out;
  said.Save(out);
  std::vector<uint8_t> bytes = out.Take();
  CCharacterComment read;
  ByteReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(read.Load(in));
  // The whole record must be consumed, or whatever follows it in a save would be read from the
  // wrong place.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(read.kind, kCommentDrink);
  EXPECT_EQ(read.text, "thirsty");

  bytes[0] = 1;  // a newer version is read but refused, leaving the comment as it was
  CCharacterComment newer;
  ByteReader newerIn(bytes.data(), bytes.size());
  EXPECT_FALSE(newer.Load(newerIn));
  EXPECT_TRUE(newerIn.AtEnd());
  EXPECT_EQ(newer.kind, -1);
  EXPECT_TRUE(newer.text.empty());

  bytes.pop_back();  // no closing NUL
  CCharacterComment cut;
  ByteReader cutIn(bytes.data(), bytes.size());
  EXPECT_FALSE(cut.Load(cutIn));
  EXPECT_EQ(cut.kind, -1);
  EXPECT_TRUE(cut.text.empty());
}

// Each kind from 0 up to the count needs at least one line in the shipped file, so that a
// character always has something to say. Without the fixture the lines are freed by hand.
TEST(ShippedCommentsTest, EveryKindHasALine) {
  ScopedWorkingDirectory cwd(SOLVANTIS_SOURCE_DIR);
  LoadCharacterComments(kCommentsFile);
  for (int32_t kind = 0; kind < kCommentKindCount; ++kind) EXPECT_FALSE(CommentEntries(kind).empty()) << kind;
  FreeCharacterComments();
}

}  // namespace
