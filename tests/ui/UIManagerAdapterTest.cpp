// The adapters that put the toolkit behind the framework's UI services, and
// the message layer's lines as text fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FontFake.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UILabel.h"

namespace {

// Checks the adapters through elements that record what reaches them instead of drawing. Most
// tests add such elements to a container's manager, directly or inside a button group, then ask
// the container which part of the frame they cover or have it draw area by area. Elements report
// inclusive rectangles that may lie partly off the frame, and the container turns them into a
// start and a count clipped to it. The last tests cover the installed factories and the message
// lines, which work on a plain manager.
class CountingElement : public CUIElement {
 public:
  void Draw(const DibSurfaceDesc* surface, int x, int y) override {
    lastWidth = surface->width;
    lastBpp = surface->bitsPerPixel;
    lastX = x;
    lastY = y;
  }
  void UpdateMouse(int x, int, bool down) override {
    mouseX = x;
    mouseDown = down;
  }
  void HandleKey(int virtualKey, char character) override {
    key = virtualKey;
    chr = character;
  }
  // Adds up the time, while the other calls overwrite what they noted before.
  void Animate(int ms) override { animated += ms; }
  int lastWidth = 0, lastBpp = 0, lastX = 0, lastY = 0, mouseX = 0, key = 0, animated = 0;
  char chr = 0;
  bool mouseDown = false;
};

TEST(UIManagerAdapterTest, ContainerPassesCallsToItsManager) {
  CUIContainerAdapter adapter;
  auto* element = new CountingElement;
  adapter.Manager().AddElement(element);
  std::vector<uint8_t> pixels(32 * 8 * 2);
  // Each row takes 64 bytes, 32 pixels of 2 bytes, which matches the buffer of 32 * 8 * 2 bytes.
  CpuSurface frame{pixels.data(), 32, 8, 64, 16, 0x7E0};
  adapter.Draw(frame, 3, 4);
  EXPECT_EQ(element->lastWidth, 32);
  EXPECT_EQ(element->lastBpp, 16);
  EXPECT_EQ(element->lastX, 3);
  // Drawing also sets the global art depth to that of the frame.
  EXPECT_EQ(GetArtDisplayDepth(), 16);
  adapter.UpdateMouse(7, 1, 1);
  EXPECT_EQ(element->mouseX, 7);
  EXPECT_TRUE(element->mouseDown);
  adapter.HandleKey(65, 'a');
  EXPECT_EQ(element->key, 65);
  EXPECT_EQ(element->chr, 'a');
  adapter.Animate(33);
  EXPECT_EQ(element->animated, 33);
  // A frame without pixels must not reach the elements: lastWidth is set to 0 and stays 0 after
  // the call.
  frame.bits = nullptr;
  element->lastWidth = 0;
  adapter.Draw(frame, 0, 0);
  EXPECT_EQ(element->lastWidth, 0);
}

// An element that draws into the rows [top, bottom] it is given.
class RowsElement : public CUIElement {
 public:
  RowsElement(int top, int bottom) : top_(top), bottom_(bottom) {}
  void Draw(const DibSurfaceDesc*, int, int) override {}
  // The right and bottom edges are inclusive, so the box is 10 columns wide and bottom - top + 1
  // rows high.
  DibRect DrawnRect(int x, int y) override { return DibRect{x, top_ + y, x + 9, bottom_ + y}; }
  void HandleKey(int, char) override {}
  void Animate(int) override {}

 private:
  int top_, bottom_;
};

TEST(UIManagerAdapterTest, DrawnRowsAreTheElementsRows) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> rows;  // each element's first and last row
    int groupOffset;                        // the rows in a button group moved down this far
    FrameRows drawn;
  };
  // Rows are inclusive and the result is a first row and a count. Rows 10 to 19 and 30 to 30 give
  // one span from 10 to 30, 21 rows with the gap included. Rows -5 to 3 lose those above the frame
  // and leave 0 to 3, 4 rows; -5 to -1 leaves none.
  const Case cases[] = {
      {"no elements", {}, 0, {0, 0}},
      {"one element", {{10, 19}}, 0, {10, 10}},
      {"two elements", {{10, 19}, {30, 30}}, 0, {10, 21}},
      {"reaching above the frame", {{-5, 3}}, 0, {0, 4}},
      {"ending at the frame's first row", {{-5, 0}}, 0, {0, 1}},
      {"ending one row above it", {{-5, -1}}, 0, {0, 0}},
      {"in a moved group", {{10, 19}}, 5, {15, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUIContainerAdapter adapter;
    auto* group = new CUIButtonGroup;
    // The group adds its offset to the position it passes on, so rows 10 to 19 moved by 5 become
    // 15 to 24.
    group->SetOffset(c.groupOffset != 0, 0, c.groupOffset);
    for (const auto& [top, bottom] : c.rows) group->AddElement(new RowsElement(top, bottom));
    adapter.Manager().AddElement(group);
    const FrameRows drawn = adapter.DrawnRows();
    EXPECT_EQ(drawn.first, c.drawn.first);
    EXPECT_EQ(drawn.count, c.drawn.count);
    group->SetSuspended(true);
    EXPECT_EQ(adapter.DrawnRows().count, 0u) << "a suspended group draws nothing";
  }
}

// Each element is 10 columns wide; its group moves it across.
TEST(UIManagerAdapterTest, DrawnRowsHoldTheElementsColumns) {
  struct Case {
    const char* name;
    int groupOffset;
    uint32_t left, width;
  };
  // The element covers columns offset to offset + 9. At -3 that is -3 to 6, of which 0 to 6
  // remain, 7 columns; at -9 only column 0 is left, and at -10 nothing.
  const Case cases[] = {
      {"at the frame's left edge", 0, 0, 10},
      {"moved right", 5, 5, 10},
      {"reaching left of the frame", -3, 0, 7},
      {"ending at the frame's first column", -9, 0, 1},
      {"ending one column left of it", -10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUIContainerAdapter adapter;
    auto* group = new CUIButtonGroup;
    group->SetOffset(true, c.groupOffset, 0);
    group->AddElement(new RowsElement(10, 19));
    adapter.Manager().AddElement(group);
    const FrameRows drawn = adapter.DrawnRows();
    EXPECT_EQ(drawn.left, c.left);
    EXPECT_EQ(drawn.width, c.width);
  }
}

// Draws nothing but notes its name each time it is drawn.
class BoxElement : public CUIElement {
 public:
  // Keeps a reference to the caller's log, so the string must outlive the element; the tests
  // declare it before the adapter that holds the element.
  BoxElement(DibRect box, char name, std::string& log) : box_(box), name_(name), log_(log) {}
  void Draw(const DibSurfaceDesc*, int, int) override { log_ += name_; }
  DibRect DrawnRect(int x, int y) override { return DibRect{box_.left + x, box_.top + y, box_.right + x, box_.bottom + y}; }
  void HandleKey(int, char) override {}
  void Animate(int) override {}

 private:
  DibRect box_;
  char name_;
  std::string& log_;
};

// Boxes far enough apart that a cover of two would hold more than twice the
// two: each of them a lock of its own.
DibRect ApartBox(int n) { return DibRect{n * 100, n * 100, n * 100 + 9, n * 100 + 9}; }

// Boxes are joined when one cover is not much larger than they are: two of 2000 pixels side by
// side fit a cover of 210 by 20 = 4200 and share a lock. Drawing order holds within an area only.
// In "between others", c is drawn before b although b was added first, which cannot show because
// their areas do not overlap.
TEST(UIManagerAdapterTest, ElementsDrawAreaByAreaEachOnceInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<DibRect> boxes;  // named a, b, c... in drawing order
    std::vector<std::string> areas;  // the names drawn into each area's frame, in turn
  };
  // The areas are left empty for the nine boxes, as that case is checked separately below. In the
  // column case the sprite b lies inside the bar c, while a cover with column a would be 800 by
  // 585 pixels and mostly empty.
  const Case cases[] = {
      {"none", {}, {}},
      {"a bar above and one below", {{900, 0, 1023, 19}, {0, 700, 1023, 767}}, {"a", "b"}},
      {"overlapping", {{0, 0, 99, 99}, {50, 50, 149, 149}}, {"ab"}},
      {"side by side", {{0, 0, 99, 19}, {110, 0, 209, 19}}, {"ab"}},
      {"a third joining two apart", {{0, 0, 9, 9}, {500, 500, 509, 509}, {0, 0, 509, 509}}, {"abc"}},
      {"between others, drawn after them", {{0, 0, 9, 9}, {300, 0, 309, 9}, {0, 0, 9, 9}}, {"ac", "b"}},
      {"a column above a bar and a sprite in it", {{0, 15, 45, 454}, {0, 565, 45, 599}, {0, 510, 799, 599}},
       {"a", "bc"}},
      {"eight apart", {ApartBox(0), ApartBox(1), ApartBox(2), ApartBox(3), ApartBox(4), ApartBox(5), ApartBox(6),
                       ApartBox(7)},
       {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"nine apart: the two nearest share a lock",
       {ApartBox(0), ApartBox(1), ApartBox(2), ApartBox(3), ApartBox(4), ApartBox(5), ApartBox(6), ApartBox(7),
        ApartBox(8)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    CUIContainerAdapter adapter;
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      adapter.Manager().AddElement(new BoxElement(c.boxes[i], static_cast<char>('a' + i), log));
    }
    // Far smaller than the 1024 by 1024 passed below, which does no harm as BoxElement writes no
    // pixels.
    std::vector<uint8_t> pixels(16 * 16 * 2);
    const CpuSurface frame{pixels.data(), 16, 16, 32, 16, 0x7E0};
    std::vector<std::string> drawn;
    std::vector<FrameRows> locked;
    // The callback runs once per area, before its elements draw. At each call the log therefore
    // holds the names of the area before, which are stored before the log is cleared for the new
    // one.
    adapter.DrawByArea(1024, 1024, [&](FrameRows rows) {
      if (!drawn.empty()) drawn.back() = log;
      log.clear();
      drawn.emplace_back();
      locked.push_back(rows);
      return &frame;
    });
    // No further callback follows the last area, so its names are collected here.
    if (!drawn.empty()) drawn.back() = log;
    // Matches names that start with "nine". Nine boxes must end up in 8 locks, and the letters are
    // sorted because only their being drawn once each is checked.
    if (std::string(c.name).rfind("nine", 0) == 0) {
      ASSERT_EQ(drawn.size(), 8u);
      std::string all;
      for (const std::string& area : drawn) all += area;
      std::sort(all.begin(), all.end());
      EXPECT_EQ(all, "abcdefghi") << "each drawn once";
      continue;
    }
    EXPECT_EQ(drawn, c.areas);
    for (size_t i = 0; i < locked.size(); ++i) {
      for (size_t j = i + 1; j < locked.size(); ++j) {
        // Start plus count is one past the end, so areas that merely touch count as apart. Being
        // clear of each other in one direction is enough.
        const bool apart = locked[i].first + locked[i].count <= locked[j].first ||
                           locked[j].first + locked[j].count <= locked[i].first ||
                           locked[i].left + locked[i].width <= locked[j].left ||
                           locked[j].left + locked[j].width <= locked[i].left;
        EXPECT_TRUE(apart) << "areas " << i << " and " << j << " overlap";
      }
    }
  }
}

TEST(UIManagerAdapterTest, AnAreaIsLockedWithinTheFrame) {
  std::string log;
  CUIContainerAdapter adapter;
  adapter.Manager().AddElement(new BoxElement(DibRect{-50, 700, 99, 5000}, 'a', log));
  adapter.Manager().AddElement(new BoxElement(DibRect{0, 800, 99, 900}, 'b', log));
  std::vector<uint8_t> pixels(16 * 16 * 2);
  const CpuSurface frame{pixels.data(), 16, 16, 32, 16, 0x7E0};
  std::vector<FrameRows> locked;
  // Rows 700 to 5000 are cut at 768, leaving 768 - 700 = 68, and columns -50 to 99 leave 0 to 99,
  // or 100. Box b starts at row 800, so it gets neither a lock nor a draw call.
  adapter.DrawByArea(1024, 768, [&](FrameRows rows) {
    locked.push_back(rows);
    return &frame;
  });
  ASSERT_EQ(locked.size(), 1u) << "below the frame, b is drawn nowhere";
  EXPECT_EQ(locked[0].first, 700u);
  EXPECT_EQ(locked[0].count, 68u);
  EXPECT_EQ(locked[0].left, 0u);
  EXPECT_EQ(locked[0].width, 100u);
  EXPECT_EQ(log, "a");
}

// CountingElement does not override DrawnRect, so its extent is unknown. One such element widens
// the span of the whole container, since a lock too small would miss what it draws.
TEST(UIManagerAdapterTest, ElementsThatCannotTellTheirRowsCoverEveryRow) {
  CUIContainerAdapter adapter;
  adapter.Manager().AddElement(new RowsElement(10, 19));
  adapter.Manager().AddElement(new CountingElement);
  EXPECT_EQ(adapter.DrawnRows().first, 0u);
  EXPECT_GE(adapter.DrawnRows().count, 1u << 28);
}

TEST(UIManagerAdapterTest, ALabelCoversItsBoxAndAHiddenOneNothing) {
  FakeFont font;
  CUIContainerAdapter adapter;
  auto* label = new CUILabel(1, &font, "text", 10, 40, 90, 59);
  adapter.Manager().AddElement(label);
  // The box holds rows 40 to 59, 20 in all, so the span must include both ends and may add up to
  // 10 rows for text reaching past the box.
  const FrameRows drawn = adapter.DrawnRows();
  EXPECT_LE(drawn.first, 40u);
  EXPECT_GE(drawn.first + drawn.count, 60u);
  EXPECT_LE(drawn.count, 30u) << "a few rows of reach at most";
  label->SetState(kUIStateInactive);
  EXPECT_EQ(adapter.DrawnRows().count, 0u);
}

TEST(UIManagerAdapterTest, ContainerIsEmptyUntilItHoldsAnElement) {
  CUIContainerAdapter adapter;
  EXPECT_TRUE(adapter.IsEmpty());
  adapter.Manager().AddElement(new CountingElement);
  EXPECT_FALSE(adapter.IsEmpty());
}

TEST(UIManagerAdapterTest, InstallFillsTheToolkitFactories) {
  WorldServiceFactories factories;
  InstallUIServices(factories);
  // An unset factory stops the test here, before any of the three is called.
  ASSERT_TRUE(factories.makeUiContainer && factories.makeArtSet && factories.makeUiResourceCache);
  EXPECT_NE(dynamic_cast<CUIContainerAdapter*>(factories.makeUiContainer().get()), nullptr);
  EXPECT_NE(dynamic_cast<CUIArtSetAdapter*>(factories.makeArtSet().get()), nullptr);
  EXPECT_NE(dynamic_cast<CUIResourceCache*>(factories.makeUiResourceCache().get()), nullptr);
}

TEST(UIManagerAdapterTest, MessageLinesAreTextFieldsWithId666) {
  FakeFont font;
  CUIManager manager;
  EXPECT_EQ(AddMessageLine(manager, MessageLineRect{0, 300, 640, 480}, &font, 5, 2.0f), 0u);
  CUITextField* line = GetMessageLine(manager, 0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetId(), 666);
  EXPECT_EQ(line->GetMaxLines(), 5);
  EXPECT_FLOAT_EQ(line->autoLineInterval, 2.0f);
  ShowMessageLine(manager, "Player Ann has left the game.\n", 0);
  ShowMessageLine(manager, "ignored", 3);
  ShowMessageLine(manager, "", 0);
  EXPECT_EQ(line->GetLines()[0], "Player Ann has left the game.\n");
  ClearMessageLine(manager, 0);
  // A cleared field keeps one empty line rather than none, so its first line can still be read.
  EXPECT_EQ(line->GetLines().size(), 1u);
  EXPECT_EQ(line->GetLines()[0], "");
  // An index without a line must be ignored here too.
  ClearMessageLine(manager, 9);
}

}  // namespace
