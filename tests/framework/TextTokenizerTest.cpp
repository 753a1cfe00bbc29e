/*
 * Pins down how CTextTokenizer cuts a text into tokens at white space, single-character delimiters
 * and "//" comments. Most cases go through one helper that gathers tokens until an empty one
 * appears. The rest drive the tokenizer by hand to look at its position, its token start and its
 * delimiter flag between calls.
 */
#include "framework/TextTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An empty token marks the end of the text, so the loop relies on NextToken never giving one
// earlier. The tokens are copied out because the tokenizer dies on return.
std::vector<std::string> Tokens(const char* text, const char* delimiters, uint32_t bufferSize = 256) {
  CTextTokenizer tokens(text, delimiters, "//", bufferSize);
  std::vector<std::string> out;
  for (const char* token = tokens.NextToken(); *token != '\0'; token = tokens.NextToken()) out.emplace_back(token);
  return out;
}

using List = std::vector<std::string>;

TEST(TextTokenizerTest, SplitsAtWhiteSpaceAndSingleDelimiters) {
  EXPECT_EQ(Tokens("Pos=(1,2)\r\n\tName\vx\fy", ",=()"), (List{"Pos", "=", "(", "1", ",", "2", ")", "Name", "x", "y"}));
  EXPECT_EQ(Tokens("a=b", ""), (List{"a=b"}));
}

TEST(TextTokenizerTest, CommentsAreSkippedWhereATokenWouldStartAndCutInsideTokens) {
  EXPECT_EQ(Tokens("// Speed = 9\nSpeed = 5", ",="), (List{"Speed", "=", "5"}));
  EXPECT_EQ(Tokens("speed = 5.0//metres\nnext", ",="), (List{"speed", "=", "5.0", "next"}));
  EXPECT_EQ(Tokens("a//b//c\n  // two\n // lines\nd", ""), (List{"a", "d"}));
  EXPECT_EQ(Tokens("a // unterminated", ""), (List{"a"}));
}

TEST(TextTokenizerTest, SkipCommentStopsOnTheLineFeed) {
  CTextTokenizer tokens("  // note\nx", "", "//", 256);
  EXPECT_TRUE(tokens.SkipComment());
  EXPECT_EQ(*tokens.Position(), '\n');
  // The second call finds no comment and returns false, yet it still moves past the line feed to
  // the next text.
  EXPECT_FALSE(tokens.SkipComment());
  EXPECT_EQ(*tokens.Position(), 'x');
}

TEST(TextTokenizerTest, LongRunsAreSplitAtTheBufferSize) {
  const std::string run(600, 'k');
  // A token holds at most bufferSize - 1 characters, so 600 splits into 255 + 255 + 90.
  EXPECT_EQ(Tokens(run.c_str(), ""), (List{std::string(255, 'k'), std::string(255, 'k'), std::string(90, 'k')}));
  EXPECT_EQ(Tokens("abcdefg", "", 4), (List{"abc", "def", "g"}));
}

TEST(TextTokenizerTest, EndOfTextGivesEmptyTokensWithoutMoving) {
  CTextTokenizer tokens("a=", "=", "//", 256);
  EXPECT_STREQ(tokens.NextToken(), "a");
  EXPECT_FALSE(tokens.IsDelimiterToken());
  EXPECT_STREQ(tokens.NextToken(), "=");
  EXPECT_TRUE(tokens.IsDelimiterToken());
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(tokens.NextToken(), "");
    EXPECT_FALSE(tokens.IsDelimiterToken());
    EXPECT_EQ(tokens.Position(), tokens.End());
  }
}

TEST(TextTokenizerTest, TokenStartPointsIntoTheText) {
  const char* text = "  key = value";
  CTextTokenizer tokens(text, "=", "//", 256);
  tokens.NextToken();
  EXPECT_EQ(tokens.TokenStart(), text + 2);
  tokens.NextToken();
  tokens.NextToken();
  // Two spaces, "key", a space, "=" and a space put "value" at offset 8.
  EXPECT_EQ(tokens.TokenStart(), text + 8);
}

TEST(TextTokenizerTest, NullTextIsEmpty) {
  CTextTokenizer tokens(nullptr, ",", "//", 256);
  EXPECT_STREQ(tokens.NextToken(), "");
}

}  // namespace
