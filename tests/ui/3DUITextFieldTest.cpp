// The 3D text field: splitting and wrapping, the newest lines kept, the
// horizontal layout, and typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextureFontFixtures.h"
#include "support/TempDir.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUITextField.h"
#include "ui/text3d/TextureFont.h"

namespace {

// Every glyph is 0.6 line heights wide, the blank 0.4.
class UI3DTextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> file = WriteTestFontFile();
    dir.Write("font.qmf", std::string(file.begin(), file.end()));
    ASSERT_TRUE(font.Load("font.qmf"));
  }
  // A box width line heights wide and rows lines high.
  void Prepare(C3DUITextField& field, int rows, int maxLines, float width = 3.0f) {
    field.SetFont(&font);
    field.SetMaxLines(maxLines);
    const float box[6] = {0, 0, 0, 0, width, static_cast<float>(rows)};
    field.SetBox(box, rows);
  }
  std::vector<std::string> Lines(const C3DUITextField& field) const {
    std::vector<std::string> out;
    for (int i = 0; i < field.GetLineCount(); ++i) out.push_back(field.GetLineText(i));
    return out;
  }
  static InputEvent Key(int key, int character = 0) {
    InputEvent event;
    event.code = 0;
    event.x = static_cast<float>(key);
    event.y = static_cast<float>(character);
    return event;
  }

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  CTextureFont font;
  C3DUITextField field;
};

TEST_F(UI3DTextFieldTest, LineFeedsSplitAndTheNewestLinesAreKept) {
  Prepare(field, 3, 3);
  field.AddText("one\ntwo\nthree", true);
  EXPECT_EQ(Lines(field), (std::vector<std::string>{"one", "two", "three"}));
  field.SetMaxLines(2);
  field.AddText("one\ntwo\nthree", true);
  EXPECT_EQ(Lines(field), (std::vector<std::string>{"two", "three"}));
  EXPECT_EQ(field.GetCaretLine(), 1);
  EXPECT_EQ(field.GetCaretColumn(), 5);
  EXPECT_EQ(field.GetTextLength(), 8);
}

TEST_F(UI3DTextFieldTest, AddLineStartsNewLinesWhereAddTextAppends) {
  Prepare(field, 3, 3);
  field.AddLine("a");
  field.AddLine("b");
  EXPECT_EQ(Lines(field), (std::vector<std::string>{"a", "b"}));
  field.SetMaxLines(3);
  field.AddText("a", true);
  field.AddText("b", true);
  EXPECT_EQ(Lines(field), (std::vector<std::string>{"ab"}));
  field.SetMaxLines(0);
  field.AddText("x\ny", true);
  EXPECT_EQ(Lines(field), (std::vector<std::string>{"y"})) << "one line always stays";
}

TEST_F(UI3DTextFieldTest, WrappingBreaksBeforeTheOverflowingWordOnly) {
  Prepare(field, 3, 3);
  field.SetWordWrap(true);
  field.AddText("aaa bbb", true);
  ASSERT_EQ(field.GetLineCount(), 2);
  EXPECT_EQ(field.GetLineText(1), "bbb");
  field.SetMaxLines(3);
  field.AddText("aaaaaaa", true);
  EXPECT_EQ(Lines(field), (std::vector<std::string>{"aaaaaaa"})) << "a word wider than the box stays whole";
}

TEST_F(UI3DTextFieldTest, CentredLinesScrollSidewaysAcrossTheirOverhang) {
  Prepare(field, 2, 2, 2.9f);  // five glyphs measure 2.9 without the last spacing
  field.SetJustification(kJustifyCentre);
  field.AddLine("aaaaa");  // exactly the box width
  field.AddLine("aaaaaaa");  // 1.2 wider than the box
  EXPECT_NEAR(field.GetLineOffset(0), 0.0f, 1e-5f);
  EXPECT_NEAR(field.GetLineOrigin(1).y, 0.0f, 1e-5f) << "scroll 0 shows the start";
  field.SetHorizontalScroll(1.0f);
  EXPECT_NEAR(field.GetLineOrigin(1).y, -1.2f, 1e-5f) << "scroll 1 shows the end";
  EXPECT_NEAR(field.GetLineOrigin(1).z, 1.0f, 1e-5f) << "the second row's top";
  field.SetScrollOffset(-1.0f);
  EXPECT_NEAR(field.GetLineOrigin(1).z, 2.0f, 1e-5f);
}

TEST_F(UI3DTextFieldTest, EnterMovesDownOrReportsTheEntry) {
  Prepare(field, 1, 1);
  field.SetActive(true);
  field.SetState(k3DStateSelected);
  field.HandleInput(Key(0x0D));
  EXPECT_EQ(field.GetLineCount(), 1);
  EXPECT_EQ(field.GetState(), k3DStateSelected);
  field.SetMaxLines(0);
  field.HandleInput(Key(0x0D));
  EXPECT_EQ(field.GetState(), k3DStateTextEntered);
  C3DUITextField twoLines;
  Prepare(twoLines, 2, 2);
  twoLines.SetActive(true);
  twoLines.SetState(k3DStateSelected);
  twoLines.HandleInput(Key(0x0D));
  EXPECT_EQ(twoLines.GetLineCount(), 2);
  EXPECT_EQ(twoLines.GetCaretLine(), 1);
}

TEST_F(UI3DTextFieldTest, TypingEditsAtTheCaret) {
  field.ReadProperties("editable, nlws", -1);
  field.SetState(k3DStateSelected);
  struct Step {
    int key;
    int character;
    const char* text;
    int column;
  };
  const Step steps[] = {
      {' ', ' ', "", 0},      // no blank at the start
      {'A', 'a', "a", 1},     {'C', 'c', "ac", 2},  {0x25, 0, "ac", 1},  // left
      {'B', 'b', "abc", 2},   {0x08, 0, "ac", 1},   {0x2E, 0, "a", 1},   // backspace, delete
      {0x24, 0, "a", 0},      {0x08, 0, "a", 0},    {0x23, 0, "a", 1},   // home, end
      {' ', ' ', "a ", 2},    {'x', 0, "a ", 2},                         // character 0 types nothing
  };
  for (const Step& step : steps) {
    field.HandleInput(Key(step.key, step.character));
    EXPECT_EQ(field.GetLineText(0), step.text) << step.key;
    EXPECT_EQ(field.GetCaretColumn(), step.column) << step.key;
  }
  field.SetActive(false);
  field.HandleInput(Key('Q', 'q'));
  EXPECT_EQ(field.GetLineText(0), "a ") << "not editable";
}

TEST_F(UI3DTextFieldTest, TheHighlightFollowsTheSelectedLine) {
  Prepare(field, 3, 3);
  const float white[3] = {1, 1, 1};
  field.SetHighlight(white, 1.0f);
  field.AddLine("a");
  field.AddLine("b");
  EXPECT_EQ(field.GetHighlightedLine(), 1);
  field.SelectLine(0);
  EXPECT_EQ(field.GetHighlightedLine(), 0);
  field.SelectLine(5);
  EXPECT_EQ(field.GetCaretLine(), 0);
}

// The list box of a text field and scroll bars, on the same font.
using UI3DListBoxTest = UI3DTextFieldTest;

TEST_F(UI3DListBoxTest, AScrollBarSnapsToItsStops) {
  C3DScrollBar bar;
  bar.ReadProperties("stop_points = 5, step_size = -1", 0);
  EXPECT_FLOAT_EQ(bar.GetStepSize(), 0.25f);
  bar.SetPosition(0.3f);
  EXPECT_FLOAT_EQ(bar.GetPosition(), 0.25f);
  EXPECT_EQ(bar.GetCurrentStop(), 1);
  bar.SetPosition(7.0f);
  EXPECT_EQ(bar.GetCurrentStop(), 4);
  C3DScrollBar paging;
  paging.ReadProperties("page_down_lines = 3", 0);
  EXPECT_FALSE(paging.TrackClickDrags());
  EXPECT_EQ(paging.GetPageLines(), 3);
  EXPECT_FLOAT_EQ(paging.GetStepSize(), 0.1f);
}

TEST_F(UI3DListBoxTest, TheVerticalBarScrollsTheLinesAndFollowsTheSelection) {
  auto text = std::make_unique<C3DUITextField>();
  text->SetName("Text");
  Prepare(*text, 4, 10);
  for (int i = 0; i < 10; ++i) text->AddLine(std::to_string(i).c_str());
  C3DUITextField* lines = text.get();
  auto bar = std::make_unique<C3DScrollBar>();
  bar->SetName("VScroll");
  C3DScrollBar* vertical = bar.get();
  C3DScrollListBox list;
  list.AddElement(std::move(text));
  list.AddElement(std::move(bar));
  EXPECT_EQ(vertical->GetStopCount(), 7);
  EXPECT_EQ(vertical->GetPageLines(), 4);
  list.SelectLine(0);
  list.Sync(false);
  EXPECT_FLOAT_EQ(lines->GetScrollOffset(), 0.0f) << "position 1 shows lines 0-3";
  vertical->SetPosition(0.0f);
  list.Sync(false);
  EXPECT_FLOAT_EQ(lines->GetScrollOffset(), -6.0f) << "position 0 shows lines 6-9";
  vertical->SetPosition(1.0f);
  list.Sync(false);
  list.SelectLine(8);
  EXPECT_NEAR(vertical->GetPosition(), 1.0f - 5.0f / 6.0f, 1e-5f);
  list.Sync(false);
  EXPECT_FLOAT_EQ(lines->GetScrollOffset(), -5.0f) << "lines 5-8";
  EXPECT_EQ(list.GetSelectedLine(), 8);
}

}  // namespace
