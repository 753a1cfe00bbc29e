// Movable windows on the world's layer stack: starting and following a drag,
// the topmost window taking the mouse, titles and hidden windows.
#include <gtest/gtest.h>

#include "FontFake.h"
#include "framework/WorldFakes.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIDragableElement.h"
#include "ui/UILabel.h"

namespace {

// Drives movable windows through a fake world: a test pushes windows as layers, sets the cursor
// and button in the fake input, and ticks the world so that the press reaches them by stack order.
// Key handling is tested by passing events straight to a window, drawing by rendering the world. A
// window has two element managers, one for its content and one for its frame, which holds the
// title. Drag and caption rectangles are relative to the window's corner, while the cursor is in
// screen coordinates.
class Window : public CUIDragableElement {
 public:
  explicit Window(int left) { SetWindowRect(left, 100, left + 200, 250); SetDragRect(0, 0, 200, 20); }
  void OnActivate() override { ++activations; }
  int activations = 0;
};

class DragableElementTest : public world_test::WorldFixture {
 protected:
  // The factory is set before BuildWorld so that the world is built with real toolkit containers
  // rather than whatever the fixture would use by default.
  void SetUp() override {
    uiFactory = [] { return std::unique_ptr<UiContainer>(std::make_unique<CUIContainerAdapter>()); };
    BuildWorld();
  }
  // The window is handed to the world and tests never delete it; the pointer returned must not be
  // used once the window is closed and the world has ticked.
  Window* Push(int left) {
    auto* window = new Window(left);
    world->PushLayer(window);
    return window;
  }
  // Sets the button's state, not an event, and runs one tick. To press a second time, a test first
  // sends a call with the button up.
  void Mouse(int x, int y, bool down) {
    input->cursorX = x;
    input->cursorY = y;
    input->leftDown = down;
    world->Tick(0.033f);
  }
  static UIRect RectOf(const CUIDragableElement& window) {
    UIRect rect;
    window.GetWindowRect(&rect);
    return rect;
  }
};

// The caption starts empty, so the first drag rectangle fills it (right edge 30). The second finds
// it filled and leaves it alone; SetCaptionRect replaces it regardless.
TEST_F(DragableElementTest, DragRectStandsInForAnEmptyCaptionRect) {
  CUIDragableElement window;
  window.SetDragRect(1, 2, 30, 12);
  EXPECT_EQ(window.GetCaptionRect().right, 30);
  window.SetDragRect(5, 5, 50, 15);
  EXPECT_EQ(window.GetCaptionRect().right, 30) << "only an empty caption rectangle is replaced";
  window.SetCaptionRect(0, 0, 100, 20);
  EXPECT_EQ(window.GetCaptionRect().right, 100);
}

TEST_F(DragableElementTest, WindowFollowsTheCursorUntilReleased) {
  Window* window = Push(100);
  Mouse(150, 110, true);
  ASSERT_TRUE(window->IsDragging());
  // PushLayer activates the window once, and the press that starts the drag does so again.
  EXPECT_EQ(window->activations, 2) << "added, then brought to the front";
  Mouse(160, 115, true);
  Mouse(175, 105, true);
  // From the press at (150, 110) to (175, 105) the cursor moves by 25 and -5, so the corner goes
  // from (100, 100) to (125, 95). The size stays the same, which puts the right edge at 325.
  EXPECT_EQ(RectOf(*window).left, 125);
  EXPECT_EQ(RectOf(*window).top, 95);
  EXPECT_EQ(RectOf(*window).right, 325);
  // The release comes 5 pixels further right, yet the window is still at 125 afterwards: the tick
  // that ends the drag does not move it.
  Mouse(180, 106, false);
  EXPECT_FALSE(window->IsDragging()) << "release ends the drag inside the drag rectangle";
  Mouse(200, 120, false);
  EXPECT_EQ(RectOf(*window).left, 125);
}

TEST_F(DragableElementTest, PressesThatDoNotStartADrag) {
  struct Case {
    int x, y;
    const char* why;
  };
  // The window covers y 100 to 250 but its drag strip only the top 20 rows, so y 200 is inside the
  // one and outside the other.
  const Case cases[] = {
      {150, 200, "inside the window, outside the drag rectangle"},
      {90, 110, "outside the window"},
  };
  for (const Case& c : cases) {
    Window* window = Push(100);
    Mouse(c.x, c.y, true);
    EXPECT_FALSE(window->IsDragging()) << c.why;
    Mouse(c.x, c.y, false);
    window->Close();
    // This tick lets the closed window leave the stack, so the next case starts without it.
    world->Tick(0.033f);
  }
}

TEST_F(DragableElementTest, UpperWindowTakesTheMouse) {
  Window* lower = Push(100);
  Window* upper = Push(150);
  // The lower window starts at x 100 and the upper at 150, so x 160 is in both strips, 60 and 10
  // pixels from their left edges.
  Mouse(160, 110, true);
  EXPECT_TRUE(upper->IsDragging());
  EXPECT_FALSE(lower->IsDragging()) << "the press lies in both drag rectangles";
  // Releases the upper window, which stays at x 150, so the next press at 120 misses it.
  Mouse(120, 110, false);
  Mouse(120, 110, true);
  EXPECT_TRUE(lower->IsDragging()) << "only the lower window lies under the cursor";
  EXPECT_EQ(world->GetLayers().back(), lower) << "brought to the top of the stack";
}

TEST_F(DragableElementTest, HiddenWindowNeitherMovesNorTakesTheMouse) {
  Window* window = Push(100);
  window->Hide();
  Mouse(150, 110, true);
  EXPECT_FALSE(window->IsDragging());
  EXPECT_FALSE(window->IsMouseOver());
  EXPECT_FALSE(world->IsPointerOverWindow());
  window->Show();
  // The cursor is where it was; only Show has changed, so the result differs because of visibility
  // alone.
  Mouse(150, 110, true);
  EXPECT_TRUE(window->IsMouseOver());
}

TEST_F(DragableElementTest, TitleIsOneCentredLabel) {
  // Declared before the window so that it outlives the labels that are given its address.
  FakeFont font;
  CUIDragableElement window;
  window.SetCaptionRect(10, 0, 210, 21);
  window.AddLabel(std::string("Ship"), &font);
  // Despite its name, AddLabel replaces the title: the second call leaves one label with the new
  // text, and an empty text removes it.
  window.AddLabel(std::string("Staff"), &font);
  CUIManager* frame = window.GetFrameManager();
  ASSERT_EQ(frame->GetElementCount(), 1u);
  auto* label = dynamic_cast<CUILabel*>(frame->FindElement(kWindowTitleLabelId));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(*label->GetText(), "Staff");
  window.AddLabel(std::string(), &font);
  EXPECT_EQ(frame->GetElementCount(), 0u);
}

// Notes each call in order, so comparing a whole list also shows that nothing was called twice.
struct Probe : CUIElement {
  void Draw(const DibSurfaceDesc*, int x, int y) override { drawn.push_back({x, y}); }
  void HandleKey(int key, char character) override { keys.push_back({key, character}); }
  void Animate(int) override {}
  std::vector<std::pair<int, int>> drawn;
  std::vector<std::pair<int, int>> keys;
};

TEST_F(DragableElementTest, KeysReachBothManagersUnlessHidden) {
  Window* window = Push(100);
  auto* content = new Probe;
  auto* frame = new Probe;
  GetLayerUIManager(*window)->AddElement(content);
  window->GetFrameManager()->AddElement(frame);
  // The event carries the key code and the character as floats; 97 arrives as 'a'.
  window->HandleInput(InputEvent{kInputKeyDown, 65.0f, 97.0f});
  // A mouse press goes through the same HandleInput but must not appear among the keys.
  window->HandleInput(InputEvent{kInputLeftPressed, 150.0f, 110.0f});
  const std::vector<std::pair<int, int>> key{{65, 'a'}};
  EXPECT_EQ(frame->keys, key);
  EXPECT_EQ(content->keys, key);
  window->Hide();
  window->HandleInput(InputEvent{kInputKeyDown, 66.0f, 98.0f});
  EXPECT_EQ(content->keys, key);
}

TEST_F(DragableElementTest, WindowDrawsAtItsCornerUnlessHidden) {
  Window* window = Push(100);
  auto* content = new Probe;
  auto* frame = new Probe;
  GetLayerUIManager(*window)->AddElement(content);
  window->GetFrameManager()->AddElement(frame);
  window->Hide();
  world->Render(world->GetRenderContext(), 0.0f);
  EXPECT_TRUE(content->drawn.empty());
  window->Show();
  world->Render(world->GetRenderContext(), 0.0f);
  // One entry each: the render while hidden added nothing, and the one after Show passed the
  // window's corner as the offset.
  const std::vector<std::pair<int, int>> corner{{100, 100}};
  EXPECT_EQ(content->drawn, corner);
  EXPECT_EQ(frame->drawn, corner);
}

TEST_F(DragableElementTest, WindowLocksOnlyTheRowsItsElementsCover) {
  FakeFont font;
  Window* window = Push(100);
  // Without this, clearing the window's own area could need a lock even with nothing to draw.
  window->SetClearFrame(false);
  const int locksBefore = rasterizer->locks;
  world->Render(world->GetRenderContext(), 0.0f);
  EXPECT_EQ(rasterizer->locks, locksBefore) << "a window drawing nothing takes no lock";
  // Text may reach 4 pixels round its box.
  GetLayerUIManager(*window)->AddElement(new CUILabel(7, &font, "Deck", 10, 30, 90, 50));
  world->Render(world->GetRenderContext(), 0.0f);
  // The label's rows 30 to 50 lie at 130 to 150 on the screen. With 4 pixels of reach that is 126
  // to 154, or 29 rows.
  EXPECT_EQ(rasterizer->lockedRows, (std::pair<uint32_t, uint32_t>{126, 29}));
  window->AddLabel(std::string("Ship"), &font);
  world->Render(world->GetRenderContext(), 0.0f);
  // The caption took over the drag strip, which starts at screen row 100, so the title may reach
  // up to row 96. The end stays at 126 + 29 = 155, set by the label below.
  EXPECT_GE(rasterizer->lockedRows.first, 96u);
  EXPECT_LT(rasterizer->lockedRows.first, 126u) << "the lock grows to hold the title in the caption";
  EXPECT_EQ(rasterizer->lockedRows.first + rasterizer->lockedRows.second, 155u);
}

}  // namespace
