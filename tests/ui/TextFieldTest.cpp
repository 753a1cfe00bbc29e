// The text field: formatted lines, wrapping, trimming, reveal, mouse focus and typing.
#include <gtest/gtest.h>

#include "FontFake.h"
#include "FontTestSupport.h"
#include "ImageFixtures.h"
#include "ui/UITextField.h"

namespace {

// HandleKey takes a key code and a character. These codes are sent with character 0 for keys that
// type nothing.
constexpr int kEnter = 13;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kDown = 40;
constexpr int kBackspace = 8;
constexpr int kDelete = 46;

// The test framework builds a new fixture for each test, so the field, its text and the list of
// drawn strings start afresh.
struct TextFieldTest : ::testing::Test {
  // Must stay above the field, which is given its address: members are built in order and
  // destroyed in reverse.
  FakeFont font;
  // 100 pixels wide (10 characters), three rows high.
  CUITextField field{5, &font, nullptr, 0, 0, 99, 29, true};

  // Sends the character as the key code too. Text passed here must avoid characters whose value is
  // also a handled key: '%' is 37 (Left), '&' is 38 (Up), '(' is 40 (Down) and '.' is 46 (Delete).
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) field.HandleKey(*c, *c);
  }
  // Typing needs both the active flag and the selected state; a field that is only selected moves
  // between lines but takes no text.
  void Focus() {
    field.SetActive(true);
    field.SetState(kUIStateSelected);
  }
};

TEST_F(TextFieldTest, StartsWithOneEmptyLineNotActive) {
  EXPECT_EQ(field.GetLines().size(), 1u);
  EXPECT_EQ(field.GetState(), kUIStateNormal);
  EXPECT_FALSE(field.IsActive());
  EXPECT_EQ(field.GetLineHeight(), 10);
}

TEST_F(TextFieldTest, FormattedLines) {
  field.SetMaxLines(3);
  field.AddLine("a");
  field.AddText("b");
  // Replaces the whole line, including the line feed that AddLine put there, so the expected text
  // has none.
  field.SetLineInteger(1500, 0, true, false);
  EXPECT_EQ(field.GetLines()[0], "$1500");
  field.SetLineInteger(75, 1, false, true);
  EXPECT_EQ(field.GetLines()[1], "75%");
  field.SetLineInteger(9, 5, false, false);
  EXPECT_EQ(field.GetLines().size(), 2u);

  struct Case {
    float value;
    int decimals;
    bool money;
    const char* expected;
  };
  // The fractions are exact in binary, so no rounding blurs the results. -0.5 must keep its sign
  // although its whole part is 0, and a request for 20 decimals is cut to nine.
  const Case cases[] = {{3.25f, 2, false, "3.25"}, {3.25f, 2, true, "$3.25"}, {3.25f, 0, false, "3"},
                        {-2.5f, 1, false, "-2.5"}, {-0.5f, 1, false, "-0.5"}, {7.0f, 20, false, "7.000000000"}};
  for (const Case& c : cases) {
    field.SetLineDecimal(c.value, c.decimals, c.money, 0);
    EXPECT_EQ(field.GetLines()[0], c.expected) << c.value;
  }
  field.SetLineDecimal(3e30f, 0, false, 0);  // beyond an int: clamped, not undefined
  EXPECT_EQ(field.GetLines()[0], "2147483647");
}

TEST_F(TextFieldTest, WrapsAtTheLastBlankThatFits) {
  field.SetMaxLines(5);
  // Ten characters fit in a row. "one two three" has 13, so the break falls after the last blank,
  // which stays on the first line. "three four" is exactly ten and still fits.
  field.AddText("one two three four");
  ASSERT_EQ(field.GetLines().size(), 2u);
  EXPECT_EQ(field.GetLines()[0], "one two ");
  EXPECT_EQ(field.GetLines()[1], "three four");
  EXPECT_EQ(field.GetCaretColumn(), 10);
}

TEST_F(TextFieldTest, TrimmingRaisesTheFirstLine) {
  field.SetMaxLines(3);
  field.AddLine("1");
  field.AddLine("2");
  field.AddLine("3");  // a closing line feed starts no line until more text comes
  EXPECT_EQ(field.GetLines().size(), 3u);
  EXPECT_EQ(field.GetFirstLine(), 0);
  field.AddText("4");
  // Line numbers keep counting when old lines are dropped. After the trim the stored lines are 1
  // to 3, so number 1 is the front of the list and the current line is 3.
  EXPECT_EQ(field.GetFirstLine(), 1);
  EXPECT_EQ(field.GetLines().front(), "2\n");
  EXPECT_EQ(field.GetCurrentLine(), 3);
  field.SetMaxLines(0);  // at least one line stays
  EXPECT_EQ(field.GetLines().size(), 1u);
  EXPECT_EQ(field.GetCurrentLine(), field.GetFirstLine());
}

TEST_F(TextFieldTest, RevealShowsOneCharacterPerTenthOfASecond) {
  field.SetMaxLines(3);
  field.SetRevealSpeed(10.0f);
  field.AddText("abc");
  EXPECT_EQ(field.GetRevealLine(), 0);
  for (int i = 1; i <= 2; ++i) {
    field.Animate(100);
    EXPECT_EQ(field.GetRevealColumn(), i);
  }
  field.Animate(100);
  EXPECT_EQ(field.GetRevealLine(), 1);
  field.Animate(1000000000);  // a huge step cannot loop forever
  EXPECT_EQ(field.GetRevealLine(), 1);
}

TEST_F(TextFieldTest, HoldTimeAppendsEmptyLinesOnceEverythingShows) {
  field.SetMaxLines(2);
  field.autoLineInterval = 2.0f;
  field.AddText("hello\n");
  // The waiting time adds up over calls: 1999 ms is one short of the two seconds, and the next
  // single millisecond completes them.
  field.Animate(1999);
  EXPECT_EQ(field.GetLines().size(), 1u);
  field.Animate(1);
  ASSERT_EQ(field.GetLines().size(), 2u);
  EXPECT_EQ(field.GetLines()[1], "\n");
  // A second empty line makes three where two are allowed, so "hello" is dropped and the first
  // line number rises to 1.
  field.Animate(2000);
  EXPECT_EQ(field.GetFirstLine(), 1);
}

TEST_F(TextFieldTest, MouseFocusAndSubmit) {
  field.SetSubmitOnEnter();
  // Focus comes in two steps: pressing inside gives the pressed state, and only the release
  // selects the field.
  field.UpdateMouse(10, 5, true);
  EXPECT_EQ(field.GetState(), kUIStatePressed);
  field.UpdateMouse(10, 5, false);
  EXPECT_EQ(field.GetState(), kUIStateSelected);
  field.SetActive(true);
  field.HandleKey(kEnter, '\r');
  EXPECT_EQ(field.GetState(), kUIStateTextEntered);
  EXPECT_EQ(field.GetIdIfState(kUIStateTextEntered), 5);
  // A press outside ends both the text-entered and the selected state, so each is set up and tried
  // in turn.
  field.UpdateMouse(500, 500, true);
  EXPECT_EQ(field.GetState(), kUIStateNormal);
  field.SetState(kUIStateSelected);
  field.UpdateMouse(500, 500, true);
  EXPECT_EQ(field.GetState(), kUIStateNormal);
}

TEST_F(TextFieldTest, TypingUpperCasesAndFilters) {
  Focus();
  Type("a b");
  EXPECT_EQ(field.GetLineText(), "A B");
  field.SetLineText("", 0);
  // Three steps cover the three columns typed above, so the caret reaches 0 whether or not
  // emptying the line moved it.
  field.HandleKey(kLeft, 0);
  field.HandleKey(kLeft, 0);
  field.HandleKey(kLeft, 0);
  EXPECT_EQ(field.GetCaretColumn(), 0);
  Type(" x");
  EXPECT_EQ(field.GetLineText(), "X");  // no blank at column 0
  field.digitsOnly = true;
  Type("q7");
  EXPECT_EQ(field.GetLineText(), "X7");
  field.digitsOnly = false;
  field.alnumOnly = true;
  Type("-z");
  EXPECT_EQ(field.GetLineText(), "X7Z");
  // The line already holds three characters, so the next one is refused even though a digit passes
  // the filter.
  field.maxLength = 3;
  Type("9");
  EXPECT_EQ(field.GetLineText(), "X7Z");
  field.HandleKey(kBackspace, 8);
  EXPECT_EQ(field.GetLineText(), "X7");
  // From column 2 two steps reach column 0, where Delete removes the X after the caret. The caret
  // stays there, so the "k" typed later lands before the 7.
  field.HandleKey(kLeft, 0);
  field.HandleKey(kLeft, 0);
  field.HandleKey(kDelete, 0);
  EXPECT_EQ(field.GetLineText(), "7");
  field.keepCase = true;
  field.alnumOnly = false;
  Type("k");
  EXPECT_EQ(field.GetLineText(), "k7");
}

TEST_F(TextFieldTest, InactiveFieldMovesLinesButTakesNoTyping) {
  field.SetMaxLines(3);
  field.AddLine("abc");
  field.AddText("x");
  field.SetState(kUIStateSelected);
  EXPECT_EQ(field.GetCurrentLine(), 1);
  field.HandleKey(kUp, 0);
  EXPECT_EQ(field.GetCurrentLine(), 0);
  // Up on the first line stays there instead of going to -1.
  field.HandleKey(kUp, 0);
  EXPECT_EQ(field.GetCurrentLine(), 0);
  Type("q");
  EXPECT_EQ(field.GetLines()[0], "abc\n");
  field.HandleKey(kDown, 0);
  EXPECT_EQ(field.GetCurrentLine(), 1);
  // A caret column past a shorter line does not insert out of range.
  field.SetActive(true);
  field.SetLineText("", 1);
  Type("z");
  EXPECT_EQ(field.GetLines()[1], "Z");
}

TEST_F(TextFieldTest, DrawsLinesAlignedAndTheTextCaret) {
  field.SetMaxLines(3);
  field.AddLine("ab");
  field.AddText("cd");
  field.alignment = 2;
  TestSurface surface(200, 100, 16);
  field.Draw(&surface.desc, 100, 50);
  ASSERT_EQ(font.drawn.size(), 2u);
  // Alignment 2 puts text against the right edge: "ab" is 20 pixels wide in a field of 100, so it
  // starts 80 in. Its line feed adds no width.
  EXPECT_EQ(font.drawn[0].x, 100 + 80);
  EXPECT_EQ(font.drawn[0].y, 50);
  EXPECT_EQ(font.drawn[1].y, 60);
  font.drawn.clear();
  Focus();
  field.alignment = 0;
  field.Draw(&surface.desc, 0, 0);
  // The third string is the caret, drawn after the lines and only now that the field has focus. It
  // stands behind the two characters of "cd", at 2 x 10.
  ASSERT_EQ(font.drawn.size(), 3u);
  EXPECT_EQ(font.drawn[2].text, "_");
  EXPECT_EQ(font.drawn[2].x, 20);
  font.drawn.clear();
  field.SetState(kUIStateInactive);
  field.Draw(&surface.desc, 0, 0);
  EXPECT_TRUE(font.drawn.empty());
}

TEST_F(TextFieldTest, ViewFollowsTheTypingAndPagesMoveTheCurrentLine) {
  field.SetMaxLines(10);
  field.SetRevealSpeed(1000.0f);
  for (const char* line : {"a", "b", "c", "d", "e"}) field.AddLine(line);
  field.Animate(1000);
  // Reveal line 5 is past the last stored line 4: (4 + 2) x 10 - 29 - 1 = 30.
  EXPECT_FLOAT_EQ(field.GetScrollPos(), 30.0f);
  field.SetState(kUIStateSelected);
  field.HandleKey(33, 0);  // Page Up: three rows
  EXPECT_EQ(field.GetCurrentLine(), 1);
  field.HandleKey(33, 0);
  EXPECT_EQ(field.GetCurrentLine(), 0);
  field.HandleKey(34, 0);
  field.HandleKey(34, 0);
  EXPECT_EQ(field.GetCurrentLine(), 4);
  // A negative speed scrolls back up. One second at this speed would go far beyond the start, so
  // the position is held at 0.
  field.SetScrollSpeed(-1000.0f);
  field.Animate(1000);
  EXPECT_FLOAT_EQ(field.GetScrollPos(), 0.0f);
  field.UpdateMouse(5, 25, true);  // row 2 of the box
  EXPECT_EQ(field.GetCurrentLine(), 2);
}

using TextFieldFontTest = FontFolderTest;

TEST_F(TextFieldFontTest, WrapsWithTheTrueTypeFontAndDraws) {
  CFont* font = Font(14);
  const int width = font->GetTextWidth("one two", -1, true);
  // Measured with the real font, so the test does not depend on its metrics. The right edge is
  // inclusive, so the field is exactly as wide as "one two"; the blank after it may hang over
  // without forcing an earlier break.
  CUITextField field(1, font, nullptr, 0, 0, width - 1, 60, false);
  field.SetMaxLines(4);
  field.AddText("one two three");
  ASSERT_EQ(field.GetLines().size(), 2u);
  EXPECT_EQ(field.GetLines()[0], "one two ");
  TestSurface surface(120, 80, 16);
  field.Draw(&surface.desc, 0, 0);
  int lit = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) lit += surface.At16(x, y) != 0;
  // Glyph shapes depend on the font, so the test only asks for more than a few lit pixels, not for
  // an exact picture.
  EXPECT_GT(lit, 10);
}

}  // namespace
