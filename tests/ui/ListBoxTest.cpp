// Labels, list boxes and tickers.
#include <gtest/gtest.h>

#include "FontFake.h"
#include "ImageFixtures.h"
#include "ui/UILabel.h"
#include "ui/UIListBox.h"
#include "ui/UITicker.h"

namespace {

TEST(ListBoxTest, NumberRows) {
  FakeFont font;
  CUIListBox list(1, &font, nullptr, 0, 0, 99, 99, 5, 0, 0);
  list.AddNumberRow(305, true);
  list.AddNumberRow(0, false);
  // A negative number gives the word NEG in place of its digits, while the true flag on the first
  // row puts a dollar sign before 305. Each row ends in a newline.
  list.AddNumberRow(-12, false);
  ASSERT_EQ(list.GetRows().size(), 3u);
  EXPECT_EQ(list.GetRows()[0], "$305\n");
  EXPECT_EQ(list.GetRows()[1], "0\n");
  EXPECT_EQ(list.GetRows()[2], "NEG\n");
}

TEST(ListBoxTest, HeightIsAWholeNumberOfRows) {
  FakeFont font;  // 10 + spacing 5 = 15 per row
  CUIListBox list(1, &font, nullptr, 0, 0, 99, 99, 5, 0, 0);
  EXPECT_EQ(list.GetRowHeight(), 15);
  // Six whole rows of 15 take 90 pixels, y 0 to 89. A seventh would need 105, so the bottom moves
  // up from 99.
  EXPECT_EQ(list.GetBottom(), 89);
  // With no font and a spacing of -50 the row height would be negative; it is held at 1.
  CUIListBox degenerate(2, nullptr, nullptr, 0, 0, 99, 99, -50, 0, 0);
  EXPECT_EQ(degenerate.GetRowHeight(), 1);
}

TEST(ListBoxTest, SelectionClampsAndHides) {
  FakeFont font;
  CUIListBox list(1, &font, nullptr, 0, 0, 99, 99, 0, 0, 0);
  for (const char* row : {"a", "b", "c"}) list.AddRow(row);
  list.SetSelection(50, 1);
  EXPECT_EQ(list.GetSelection(), 2);
  EXPECT_TRUE(list.IsHighlightShown());
  list.SetSelection(-1, 1);
  EXPECT_FALSE(list.IsHighlightShown());
  // Clearing leaves the selection at -2, and selecting row 0 of the empty list still shows no
  // highlight.
  list.Clear();
  EXPECT_EQ(list.GetSelection(), -2);
  list.SetSelection(0, 1);
  EXPECT_FALSE(list.IsHighlightShown());
}

TEST(ListBoxTest, ClicksSelectRowsAndDriveTheState) {
  FakeFont font;
  CUIListBox list(7, &font, nullptr, 0, 0, 99, 99, 0, 0, 0);
  EXPECT_EQ(list.GetState(), kUIStateSelected);
  EXPECT_EQ(list.GetSelectedId(), 7);
  for (int i = 0; i < 10; ++i) list.AddRow("row");
  // Scrolls the list so that row 4 is at the top. A press at y 2 falls in the first visible row,
  // which gives selection 0 + 4 = 4.
  list.firstRow = 4;
  list.UpdateMouse(5, 5, false);
  EXPECT_EQ(list.GetState(), kUIStateSelected);
  list.UpdateMouse(500, 5, true);
  EXPECT_EQ(list.GetState(), kUIStateNormal);
  list.UpdateMouse(5, 2, true);
  EXPECT_EQ(list.GetState(), kUIStatePressed);
  EXPECT_EQ(list.GetSelection(), 4);
  list.UpdateMouse(5, 2, false);
  EXPECT_EQ(list.GetState(), kUIStateSelected);
  list.UpdateMouse(99, 5, true);  // the right edge is outside
  EXPECT_EQ(list.GetState(), kUIStateNormal);
}

TEST(ListBoxTest, AddTextWrapsAndDrawRowsSkipsEmptyRows) {
  FakeFont font;
  CUIListBox list(1, &font, nullptr, 0, 0, 99, 99, 0, 3, 2);
  list.AddText("one two three four");
  ASSERT_EQ(list.GetRows().size(), 2u);
  EXPECT_EQ(list.GetRows()[0], "one two ");
  list.AddRow("");
  list.AddRow("x");
  TestSurface surface(120, 120, 16);
  list.alignment = 0;
  list.Draw(&surface.desc, 10, 20);
  ASSERT_EQ(font.drawn.size(), 4u);
  // The draw offset (10, 20) plus the insets 3 and 2 gives (13, 22). Row 3 lies three rows of 10
  // pixels lower.
  EXPECT_EQ(font.drawn[0].x, 13);
  EXPECT_EQ(font.drawn[0].y, 22);
  EXPECT_EQ(font.drawn[3].y, 22 + 30);
  font.drawn.clear();
  list.alignment = 2;
  list.DrawRows(&surface.desc, 0, 0);
  // Alignment 2 sets text against the right side: the 10-pixel "x" ends 3 pixels short of 99, so
  // it starts at 86.
  EXPECT_EQ(font.drawn[3].x, 99 - 3 - 10);
}

TEST(ListBoxTest, LabelsMeasureWithinTheirRectangle) {
  FakeFont font;
  CUILabel label(1, &font, "much too wide", 0, 0, 50, 5);
  // Thirteen characters of 10 pixels would measure 130 x 10; both measures are cut to the label's
  // 50 x 5.
  EXPECT_EQ(label.GetTextWidth(), 50);
  EXPECT_EQ(label.GetTextHeight(), 5);
  label.SetText(nullptr);
  EXPECT_FALSE(label.GetText().has_value());
  TestSurface surface(10, 10, 16);
  label.Draw(&surface.desc, 0, 0);
  EXPECT_TRUE(font.drawn.empty());
  label.SetText("ok");
  label.Draw(&surface.desc, 2, 3);
  ASSERT_EQ(font.drawn.size(), 1u);
  EXPECT_EQ(font.drawn[0].x, 2);
}

TEST(ListBoxTest, TickerIsDrawnEvenWhenInactive) {
  FakeFont font;
  CUITicker ticker(1, &font, "news", 10, 0, 100, 10);
  EXPECT_EQ(ticker.GetTextWidth(), 40);
  ticker.SetState(kUIStateInactive);
  ticker.scrollX = -25;
  TestSurface surface(10, 10, 16);
  ticker.Draw(&surface.desc, 1, 0);
  ASSERT_EQ(font.drawn.size(), 1u);
  // Left edge 10, draw offset 1 and scroll -25 put the text at -14, partly off the surface, and it
  // still reaches the font.
  EXPECT_EQ(font.drawn[0].x, 10 + 1 - 25);
}

}  // namespace
