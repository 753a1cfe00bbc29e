/*
 * Fills comment lists with numbered texts, so that a text tells when its comment was added, and
 * checks the cap, the saved form and the refusal of bad records.
 */
#include "people/BoatCharacterComments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/Personality.h"

namespace {

const CharacterPersonality kNobody;

CBoatCharacterComments Numbered(int count) {
  CBoatCharacterComments comments;
  for (int i = 0; i < count; ++i) comments.AddComment(13, std::to_string(i).c_str(), kNobody);
  return comments;
}

TEST(BoatCharacterCommentsTest, KeepsTheTenNewest) {
  const CBoatCharacterComments comments = Numbered(11);
  ASSERT_EQ(comments.Comments().size(), kMaxRecentComments);
  // Eleven were added, "0" to "10"; the oldest had to go.
  EXPECT_EQ(comments.Comments().front().text, "1");
  EXPECT_EQ(comments.Comments().back().text, "10");
  EXPECT_EQ(comments.Comments().back().kind, 13);
}

TEST(BoatCharacterCommentsTest, SaveLoadRoundTrip) {
  const CBoatCharacterComments saved = Numbered(3);
  ByteWriter out;
  saved.Save(out);
  CBoatCharacterComments back = Numbered(5);
  ByteReader in(out.Buffer().data(), out.Size());
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(in.AtEnd());
  ASSERT_EQ(back.Comments().size(), 3u);  // emptied first
  EXPECT_EQ(back.Comments()[2].text, "2");
}

TEST(BoatCharacterCommentsTest, RefusedListsChangeNothing) {
  ByteWriter badComment;
  // The record is a count, then a version byte, a kind and a text for each comment. The first
  // comment is valid, so a loader that changed the list while still reading would be caught.
  badComment.U32(2);
  badComment.U8(0);
  badComment.I32(13);
  badComment.CString("fine");
  badComment.U8(1);  // a newer comment record
  badComment.I32(13);
  badComment.CString("newer");
  ByteWriter cut;
  cut.U32(4);
  cut.U8(0);
  // The second record promises four comments and ends after one version byte; the third is too
  // short for its count.
  const std::vector<uint8_t> cases[] = {badComment.Buffer(), cut.Buffer(), {1, 0}};
  for (const auto& bytes : cases) {
    CBoatCharacterComments comments = Numbered(2);
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(comments.Load(in));
    ASSERT_EQ(comments.Comments().size(), 2u);
    EXPECT_EQ(comments.Comments()[0].text, "0");
  }
}

}  // namespace
