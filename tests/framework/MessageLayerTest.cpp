// The on-screen message layer and its text lines.
#include <gtest/gtest.h>

#include "WorldFakes.h"
#include "framework/TextLineStore.h"

using namespace world_test;

namespace {

using Lines = std::vector<std::string>;

// Each break closes a line and opens an empty one, so two texts make three entries, of which
// VisibleLines returns the two with text. Every 2000 ms of animation appends another empty line,
// and past five entries the oldest goes. The entries grow from 3 to 4 and then 5, the next step
// pushes out the first text, and the one after it pushes out "Second".
TEST(MessageLineStore, LinesScrollAwayAfterTheirHoldTime) {
  CTextLineStore store(5, 2.0f);
  store.AddText("Setting Gamma to 1.100000\n");
  store.AddText("Second\n");
  EXPECT_EQ(store.VisibleLines(), (Lines{"Setting Gamma to 1.100000", "Second"}));
  // 1999 ms is one short of the 2.0 s hold time, so nothing may move yet. The following 1 ms must
  // add to it rather than start a new count.
  store.Animate(1999);
  EXPECT_EQ(store.Lines().size(), 3u);
  store.Animate(1);
  EXPECT_EQ(store.Lines().size(), 4u) << "one empty line per hold time";
  store.Animate(2000);
  store.Animate(2000);
  EXPECT_EQ(store.VisibleLines(), Lines{"Second"}) << "the oldest line scrolled off";
  store.Animate(2000);
  EXPECT_TRUE(store.VisibleLines().empty());
  EXPECT_LE(store.Lines().size(), 5u);
}

// Only a line break ends a line, so two calls without one build a single text, and a null text
// adds nothing. A hold time of 0 turns scrolling off instead of scrolling on every call.
TEST(MessageLineStore, TextWithoutBreaksJoinsTheLastLine) {
  CTextLineStore store(3, 0.0f);
  store.AddText("part one, ");
  store.AddText("part two");
  store.AddText(nullptr);
  EXPECT_EQ(store.VisibleLines(), Lines{"part one, part two"});
  store.Animate(100000);
  EXPECT_EQ(store.Lines().size(), 1u) << "no hold time, no scrolling";
  // Setting the limit empties the store even when the number is the same as before.
  store.SetMaxLines(3);
  EXPECT_TRUE(store.VisibleLines().empty());
}

class MessageLayerTest : public WorldFixture {
 protected:
  // Looks the layer up on each call instead of keeping a pointer, so a test sees whichever layer
  // is current after a session restart.
  CMessageManager* Messages() { return CMessageManager::GetCurrent(); }
};

// The layer outlives a session restart: the same object stays current and is not pushed a second
// time, which the count of one layer shows. Only its text is dropped, so old messages don't carry
// over into the new session.
TEST_F(MessageLayerTest, TheSessionMakesOneLayerAndReusesIt) {
  CMessageManager* first = Messages();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(world->GetLayers().back(), first);
  first->AddLine({0, 300, 640, 480}, nullptr, 5, 2.0f);
  first->ShowMessage("Old news\n", 0);
  world->StartSession(kNetworkStandalone);
  EXPECT_EQ(Messages(), first);
  EXPECT_TRUE(first->GetVisibleLines(0).empty()) << "a new session empties the lines";
  EXPECT_EQ(world->GetLayers().size(), 1u);
}

TEST_F(MessageLayerTest, ASecondLayerDoesNotReplaceTheCurrentOne) {
  CMessageManager* first = Messages();
  {
    // The inner scope makes the second layer's destructor run before the last check. Neither
    // making nor destroying an extra layer may change which one is current.
    CMessageManager second;
    EXPECT_EQ(Messages(), first);
  }
  EXPECT_EQ(Messages(), first);
}

TEST_F(MessageLayerTest, LinesAndTheirMessages) {
  EXPECT_EQ(Messages()->AddLine({0, 300, 640, 480}, nullptr, 5, 2.0f), 0u);
  EXPECT_EQ(Messages()->AddLine({0, 0, 640, 100}, nullptr, 2, 0.0f), 1u);
  Messages()->ShowMessage("", 0);
  Messages()->ShowMessage("Missing line\n", 7);
  EXPECT_TRUE(Messages()->GetVisibleLines(0).empty());
  EXPECT_EQ(Messages()->GetLineCount(), 2u) << "a missing line is not made";
  Messages()->ShowMessage("Top line\n", 1);
  Messages()->ShowMessage("Bottom line\n", 0);
  Messages()->ClearLine(1);
  Messages()->ClearLine(9);
  EXPECT_TRUE(Messages()->GetVisibleLines(1).empty());
  EXPECT_EQ(Messages()->GetVisibleLines(0), Lines{"Bottom line"});
  Messages()->ClearAllLines();
  EXPECT_TRUE(Messages()->GetVisibleLines(0).empty());
  // The line keeps its line count: the oldest lines still go past five.
  Messages()->ShowMessage("1\n2\n3\n4\n5\n6\n7\n", 0);
  EXPECT_EQ(Messages()->GetVisibleLines(0).back(), "7");
  EXPECT_LE(Messages()->GetVisibleLines(0).size(), 5u);
}

// PushLayer puts the new layer above the messages at once, and the order is only put right during
// the next tick. The text needs four hold times to leave a five-entry line, 4 x 2 s = 8 s, so the
// 10 s of ticks are more than enough.
TEST_F(MessageLayerTest, ItStaysOnTopAndItsLinesScrollWithTheTicks) {
  Messages()->AddLine({0, 300, 640, 480}, nullptr, 5, 2.0f);
  Messages()->ShowMessage("Welcome aboard\n", 0);
  auto* screen = new CUIActionLayer();
  world->PushLayer(screen);
  EXPECT_EQ(world->GetLayers().back(), screen);
  world->Tick(0.1f);
  EXPECT_EQ(world->GetLayers().back(), Messages()) << "back on top from the next tick on";
  for (int i = 0; i < 100; ++i) world->Tick(0.1f);
  EXPECT_TRUE(Messages()->GetVisibleLines(0).empty());
}

TEST_F(MessageLayerTest, CtrlKeypadChangesTheGamma) {
  Messages()->AddLine({0, 300, 640, 480}, nullptr, 5, 2.0f);
  struct Case {
    float start;
    uint32_t key;
    uint8_t modifiers;
    float expected;
  };
  const Case cases[] = {
      {99.95f, 0x6B, kModifierCtrl, 100.0f},
      {0.05f, 0x6D, kModifierCtrl, 0.01f},
      {1.0f, 0x6B, kModifierCtrl | kModifierShift, 1.1f},
      {1.0f, 0x6B, 0, 1.0f},
      {1.0f, 0x6D, kModifierShift, 1.0f},
      {1.0f, 0x41, kModifierCtrl, 1.0f},
  };
  for (const Case& c : cases) {
    settings.Display().gamma = c.start;
    // No clamped gamma can be -1, so any other value afterwards proves that the new gamma was
    // passed on to the rasterizer.
    rasterizer->gamma = -1.0f;
    InputEvent event{kInputKeyDown, static_cast<float>(c.key), 0.0f, 1.0f, c.modifiers};
    input->queue.push_back(event);
    world->Tick(0.033f);
    EXPECT_FLOAT_EQ(settings.Display().gamma, c.expected) << c.start << " key " << c.key;
    const bool changed = c.expected != c.start;
    EXPECT_EQ(rasterizer->gamma != -1.0f, changed);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.dat"));
  const Lines shown = Messages()->GetVisibleLines(0);
  ASSERT_FALSE(shown.empty());
  // The first case's message is still in front, because six ticks of 0.033 s stay far below the 2
  // s hold time and three messages fit into five lines.
  EXPECT_EQ(shown.front(), "Setting Gamma to 100.000000");
}

// Records what the layer passes to its elements instead of drawing. The tests set empty and rows
// to steer the layer's decision to lock, and default rows stand for the whole frame.
struct CountingContainer : UiContainer {
  void UpdateMouse(int x, int y, int button) override { mouse.push_back({x, y, button}); }
  void Animate(uint32_t ms) override { animated += ms; }
  void HandleKey(int key, int character) override { keys.push_back({key, character}); }
  void Draw(const CpuSurface& frame, int, int) override {
    ++draws;
    bits = frame.bitsPerPixel;
  }
  bool IsEmpty() const override { return empty; }
  FrameRows DrawnRows() override { return rows; }
  bool empty = false;
  FrameRows rows;
  std::vector<std::array<int, 3>> mouse;
  std::vector<std::array<int, 2>> keys;
  uint32_t animated = 0;
  int draws = 0;
  uint32_t bits = 0;
};

class LayerUiTest : public MessageLayerTest {
 protected:
  void SetUp() override {
    MessageLayerTest::SetUp();
    // Has to be set before the layer is made, so that the layer gets this container. The layer
    // owns it, and elements is only a borrowed pointer that must not be used once the layer is
    // gone.
    uiFactory = [this]() {
      auto made = std::make_unique<CountingContainer>();
      elements = made.get();
      return made;
    };
    screen = new CUIActionLayer();
    world->PushLayer(screen);
    Messages()->Hide();
  }
  CUIActionLayer* screen = nullptr;
  CountingContainer* elements = nullptr;
};

// The caller's pointer carries the lock from one Render to the next: null means none is held, and
// the layer fills it in. A later Render with the pointer set draws into the same frame without
// locking again.
TEST_F(LayerUiTest, DrawsIntoOneLockedFrame) {
  CpuSurface* locked = nullptr;
  screen->Render(world->GetRenderContext(), locked);
  EXPECT_EQ(rasterizer->locks, 1);
  EXPECT_EQ(locked, &rasterizer->image);
  EXPECT_EQ(elements->bits, 16u);
  screen->Render(world->GetRenderContext(), locked);
  EXPECT_EQ(rasterizer->locks, 1) << "the lock is taken once";
  // Clearing can't happen under the lock, so the layer unlocks, clears and locks anew, which
  // brings the locks to two.
  screen->SetClearFrame(true);
  screen->Render(world->GetRenderContext(), locked);
  EXPECT_EQ(rasterizer->unlocks, 1);
  EXPECT_EQ(rasterizer->clears, 1);
  EXPECT_EQ(rasterizer->clearColor, 0xFF000000u);
  EXPECT_EQ(rasterizer->locks, 2);
  EXPECT_EQ(elements->draws, 3);
  screen->Hide();
  screen->Render(world->GetRenderContext(), locked);
  EXPECT_EQ(rasterizer->clears, 1) << "a hidden layer draws nothing";
  EXPECT_EQ(elements->draws, 3);
}

TEST_F(LayerUiTest, ALayerLocksOnlyTheRowsItsElementsCover) {
  // A held lock is reused only if it contains all rows to be drawn. Rows {100, 50} are 100 to 149:
  // {100, 49} ends at 148 and {101, 49} starts at 101, so both lead to a new lock of just the
  // drawn rows.
  struct Case {
    const char* name;
    bool held;
    FrameRows heldRows;
    FrameRows drawn;
    int locks;  // what the layer adds
    FrameRows locked;
  };
  const FrameRows all{};
  const Case cases[] = {
      {"nothing held", false, all, {100, 50}, 1, {100, 50}},
      {"held exactly", true, {100, 50}, {100, 50}, 0, {100, 50}},
      {"held one row short", true, {100, 49}, {100, 50}, 1, {100, 50}},
      {"held from one row later", true, {101, 49}, {100, 50}, 1, {100, 50}},
      {"held rows above: given up, not joined", true, {0, 10}, {100, 50}, 1, {100, 50}},
      {"held whole", true, all, {100, 50}, 0, all},
      {"nothing drawn", false, all, {0, 0}, 0, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuSurface* locked = c.held ? rasterizer->LockBackBufferRows(c.heldRows.first, c.heldRows.count) : nullptr;
    // Read after the test's own lock, so the difference counts only the locks the layer takes.
    const int locksBefore = rasterizer->locks;
    const int drawsBefore = elements->draws;
    elements->rows = c.drawn;
    screen->Render(world->GetRenderContext(), locked);
    EXPECT_EQ(rasterizer->locks - locksBefore, c.locks);
    EXPECT_EQ(rasterizer->lockedRows, std::make_pair(c.locked.first, c.locked.count));
    EXPECT_EQ(elements->draws - drawsBefore, c.drawn.count != 0 ? 1 : 0);
    rasterizer->UnlockBackBuffer();
    // Back to the whole-frame value, which the case that takes no lock expects to find untouched.
    rasterizer->lockedRows = {0, UINT32_MAX};
  }
}

// Emptiness is checked before any lock is taken, so the caller's pointer stays null. The same
// layer draws normally once it has elements again.
TEST_F(LayerUiTest, ALayerWithoutElementsTakesNoLock) {
  CpuSurface* locked = nullptr;
  elements->empty = true;
  screen->Render(world->GetRenderContext(), locked);
  EXPECT_EQ(rasterizer->locks, 0);
  EXPECT_EQ(locked, nullptr);
  EXPECT_EQ(elements->draws, 0);
  elements->empty = false;
  screen->Render(world->GetRenderContext(), locked);
  EXPECT_EQ(rasterizer->locks, 1);
  EXPECT_EQ(elements->draws, 1);
}

// Queued events come first, then the update polls the pointer, which gives two mouse entries.
// Coordinates are cut to whole numbers, 10.7 to 10, and the right press adds no entry. The 0.05 s
// tick arrives as 50 ms.
TEST_F(LayerUiTest, PassesInputToItsElements) {
  input->queue.push_back(InputEvent{kInputLeftPressed, 10.7f, 20.2f, 1.0f, 0});
  input->queue.push_back(InputEvent{kInputKeyDown, 65.0f, 97.0f, 1.0f, 0});
  input->queue.push_back(InputEvent{kInputRightPressed, 1.0f, 1.0f, 1.0f, 0});
  input->cursorX = 300;
  input->cursorY = 200;
  input->leftDown = true;
  world->Tick(0.05f);
  EXPECT_EQ(elements->keys, (std::vector<std::array<int, 2>>{{65, 97}}));
  ASSERT_EQ(elements->mouse.size(), 2u);
  EXPECT_EQ(elements->mouse[0], (std::array<int, 3>{10, 20, 1}));
  EXPECT_EQ(elements->mouse[1], (std::array<int, 3>{300, 200, 1})) << "the update polls the pointer";
  EXPECT_EQ(elements->animated, 50u);
}

TEST_F(LayerUiTest, CoveredHiddenOrOverAWindowTheLayerIgnoresThePointer) {
  struct Capturing : CGameActionLayer {
    bool CapturesInput() override { return true; }
  };
  world->PushLayer(new Capturing());
  input->queue.push_back(InputEvent{kInputLeftPressed, 1.0f, 1.0f, 1.0f, 0});
  world->Tick(0.05f);
  EXPECT_TRUE(elements->mouse.empty()) << "covered";
  EXPECT_EQ(elements->animated, 50u) << "still updated";
  world->GetLayers().back()->MarkForDestroy();
  world->Tick(0.05f);
  // The uncovered layer may have polled the pointer in that tick, so the list is emptied before
  // the hidden case is checked.
  elements->mouse.clear();
  screen->Hide();
  input->queue.push_back(InputEvent{kInputKeyDown, 65.0f, 97.0f, 1.0f, 0});
  world->Tick(0.05f);
  EXPECT_TRUE(elements->mouse.empty());
  EXPECT_TRUE(elements->keys.empty());
  screen->Show();
  world->SetPointerOverWindow();
  screen->HandleMouse(5, 5, 0);
  EXPECT_TRUE(elements->mouse.empty());
}

}  // namespace
