// The world's layer passes: input and updates from the top down, drawing from
// the bottom up, and what layer operations during a pass do to it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <functional>
#include <string>
#include <vector>

#include "WorldFakes.h"
#include "framework/UIActionLayer.h"

using namespace world_test;

namespace {

// Writes each callback into a shared log as "name.event", so one list shows the order across
// layers. The log is held by reference and the destructor writes to it, so it must outlive the
// layer.
class TestLayer : public CGameActionLayer {
 public:
  TestLayer(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~TestLayer() override { log_.push_back(name_ + ".deleted"); }
  bool CapturesInput() override { return captures; }
  bool BlocksUpdates() override { return blocks; }
  void OnAdded(bool) override { log_.push_back(name_ + ".added"); }
  void HandleInput(const InputEvent&) override { log_.push_back(name_ + ".input"); }
  void Update(float) override {
    log_.push_back(name_ + ".update");
    // The hook runs after the layer's own entry, so whatever it triggers, such as "N.added", is
    // logged behind "1.update".
    if (onUpdate) onUpdate();
  }
  void Render(RenderContextService*, CpuSurface*&) override {
    log_.push_back(name_ + ".render");
    if (onRender) onRender();
  }
  const std::string& Name() const { return name_; }

  bool captures = false;
  bool blocks = false;
  std::function<void()> onUpdate;
  std::function<void()> onRender;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Gives each test a world holding four TestLayers, "0" at the bottom to "3" at the top, all
// writing to one log. The pointers in layers do not own: the world deletes a layer it erases, and
// the pointer must not be used after that.
class LayerPassTest : public WorldFixture {
 public:
  void SetUp() override {
    // PassCases runs SetUp repeatedly on the same fixture, so pointers from the previous world
    // have to go first.
    layers.clear();
    WorldFixture::SetUp();
    // Start from an empty stack: the session's message layer goes first.
    CMessageManager::GetCurrent()->MarkForDestroy();
    // Marking alone leaves the message layer on the stack; it takes a tick to erase it.
    world->Tick(0.033f);
    ASSERT_FALSE(world->HasLayers());
    for (int i = 0; i < 4; ++i) {
      layers.push_back(new TestLayer(std::to_string(i), log));
      world->PushLayer(layers.back());
    }
    // Drops the "added" entries of the four pushes, so expected logs start with the pass itself.
    log.clear();
  }

  // Names from bottom to top. The cast holds only while the stack consists of TestLayers, so tests
  // that push another kind of layer must not call this.
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (CGameActionLayer* layer : world->GetLayers()) names.push_back(static_cast<TestLayer*>(layer)->Name());
    return names;
  }

  // One key event accounts for one ".input" entry per layer that input reaches.
  void QueueKey() { input->queue.push_back(InputEvent{kInputKeyDown, 65.0f, 65.0f, 1.0f, 0}); }

  std::vector<std::string> log;
  std::vector<TestLayer*> layers;
};

using Log = std::vector<std::string>;

// One row of PassCases: setup changes the fresh stack or installs hooks, then a single Tick or
// Render runs and both the log and the final stack are compared.
struct LayerCase {
  const char* name;
  std::function<void(LayerPassTest&, std::vector<TestLayer*>&, CGameWorld&, bool& result)> setup;
  // Run Render with this step (and its embedded tick) instead of Tick.
  float renderStep;
  Log expectedLog;
  Log expectedStack;
};

// Render steps are zero or more, so a negative value can mark the rows that call Tick.
constexpr float kTick = -1.0f;

TEST_F(LayerPassTest, PassCases) {
  // Each layer gets its input and then its update before the next one down is visited. In the
  // focus rows the results fit a position that drops one step further than usual: after index 2
  // comes index 0, and after index 1 nothing is left.
  const std::vector<LayerCase> cases = {
      {"every layer in order", [](auto&, auto&, auto&, bool&) {}, kTick,
       {"3.input", "3.update", "2.input", "2.update", "1.input", "1.update", "0.input", "0.update"},
       {"0", "1", "2", "3"}},
      {"capture keeps events from the layers below",
       [](auto&, auto& l, auto&, bool&) { l[2]->captures = true; }, kTick,
       {"3.input", "3.update", "2.input", "2.update", "1.update", "0.update"}, {"0", "1", "2", "3"}},
      {"block keeps updates from the layers below",
       [](auto&, auto& l, auto&, bool&) { l[2]->blocks = true; }, kTick,
       {"3.input", "3.update", "2.input", "2.update", "1.input", "0.input"}, {"0", "1", "2", "3"}},
      {"inactive layer is passed over but does not capture",
       [](auto&, auto& l, auto&, bool&) {
         l[2]->SetActive(false);
         l[2]->captures = true;
       },
       kTick, {"3.input", "3.update", "1.input", "1.update", "0.input", "0.update"}, {"0", "1", "2", "3"}},
      {"focus moved from index 2 of 4 skips index 1",
       [](auto&, auto& l, auto& w, bool& r) { l[2]->onUpdate = [&w, &r]() { r = w.BringLayerIntoFocus(); }; }, kTick,
       {"3.input", "3.update", "2.input", "2.update", "0.input", "0.update"}, {"0", "1", "3", "2"}},
      {"focus moved from index 1 of 4 ends the pass",
       [](auto&, auto& l, auto& w, bool& r) { l[1]->onUpdate = [&w, &r]() { r = w.BringLayerIntoFocus(); }; }, kTick,
       {"3.input", "3.update", "2.input", "2.update", "1.input", "1.update"}, {"0", "2", "3", "1"}},
      {"layer pushed during the pass waits for the next one",
       [](auto& t, auto& l, auto& w, bool&) {
         // The new layer lands at index 4, above the visited index 1, so the downward pass does
         // not meet it and only "N.added" is logged.
         l[1]->onUpdate = [&t, &w]() { w.PushLayer(new TestLayer("N", t.log)); };
       },
       kTick,
       {"3.input", "3.update", "2.input", "2.update", "1.input", "1.update", "N.added", "0.input", "0.update"},
       {"0", "1", "2", "3", "N"}},
      {"layer inserted during the pass goes just above the visited one",
       [](auto& t, auto& l, auto& w, bool&) {
         // N takes index 2 and pushes "2" and "3" up. Both were already visited, so the pass
         // carries on with "0" and repeats nobody.
         l[1]->onUpdate = [&t, &w]() { w.InsertLayer(new TestLayer("N", t.log)); };
       },
       kTick,
       {"3.input", "3.update", "2.input", "2.update", "1.input", "1.update", "N.added", "0.input", "0.update"},
       {"0", "1", "N", "2", "3"}},
      {"layer closing itself is erased at the next tick, not in this pass",
       [](auto&, auto& l, auto&, bool&) {
         TestLayer* layer = l[2];
         // The pointer is captured by value because the local variable is gone by the time the
         // hook runs.
         layer->onUpdate = [layer]() { layer->MarkForDestroy(); };
       },
       kTick,
       {"3.input", "3.update", "2.input", "2.update", "1.input", "1.update", "0.input", "0.update"},
       {"0", "1", "2", "3"}},
      {"embedded tick in Render erases the layer below the drawn one",
       [](auto&, auto& l, auto& w, bool&) {
         // A marked layer is not drawn, so the log starts at "1.render". It is deleted when the
         // tick's downward pass reaches its place, after "1.update". Drawing must then allow for
         // the shift: "2" now sits at index 1, and going on at index 2 would skip it.
         l[0]->MarkForDestroy();
         l[1]->onRender = [&w]() { w.RequestTickNow(); };
       },
       0.033f,
       {"1.render", "3.input", "3.update", "2.input", "2.update", "1.input", "1.update", "0.deleted", "2.render",
        "3.render"},
       {"1", "2", "3"}},
      {"embedded tick in Render erases the layer just drawn",
       [](auto&, auto& l, auto& w, bool&) {
         TestLayer* layer = l[1];
         layer->onRender = [&w, layer]() {
           // Here the drawn layer itself disappears, and "2" slides into its index 1. The next
           // layer to draw is therefore at the same index, not the one after.
           layer->MarkForDestroy();
           w.RequestTickNow();
         };
       },
       0.033f,
       {"0.render", "1.render", "3.input", "3.update", "2.input", "2.update", "1.deleted", "0.input", "0.update",
        "2.render", "3.render"},
       {"0", "2", "3"}},
      {"embedded tick in Render erases a layer above",
       [](auto&, auto& l, auto& w, bool&) {
         // Erasing above the drawn layer moves nothing at or below it, so drawing simply goes on
         // with "1" and then "3".
         l[2]->MarkForDestroy();
         l[0]->onRender = [&w]() { w.RequestTickNow(); };
       },
       0.033f,
       {"0.render", "3.input", "3.update", "2.deleted", "1.input", "1.update", "0.input", "0.update", "1.render",
        "3.render"},
       {"0", "1", "3"}},
      {"tick request with step 0 runs no tick",
       [](auto&, auto& l, auto& w, bool&) { l[1]->onRender = [&w]() { w.RequestTickNow(); }; }, 0.0f,
       {"0.render", "1.render", "2.render", "3.render"}, {"0", "1", "2", "3"}},
  };
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework calls SetUp once per test, so every row rebuilds the world by hand. The first
    // TearDown discards the world made before the test body; the last world is left to the
    // framework.
    TearDown();
    SetUp();
    // Starts true so that rows without a focus call pass the final check; the focus rows overwrite
    // it with the answer of BringLayerIntoFocus.
    bool result = true;
    c.setup(*this, layers, *world, result);
    QueueKey();
    if (c.renderStep == kTick) {
      world->Tick(0.033f);
    } else {
      const bool ticked = world->Render(world->GetRenderContext(), c.renderStep);
      // All four render rows request a tick, so the answer depends on the step alone: 0.033 gives
      // true, 0 gives false.
      EXPECT_EQ(ticked, c.renderStep > 0.0f);
    }
    EXPECT_EQ(log, c.expectedLog);
    EXPECT_EQ(Stack(), c.expectedStack);
    EXPECT_TRUE(result);
  }
}

// Only layers below the capturing one are covered, not that layer itself. The mark is worked out
// anew by each tick, so it clears once capturing stops.
TEST_F(LayerPassTest, CapturedLayersAreMarkedInputCovered) {
  layers[2]->captures = true;
  world->Tick(0.033f);
  EXPECT_FALSE(layers[3]->IsInputCovered());
  EXPECT_FALSE(layers[2]->IsInputCovered());
  EXPECT_TRUE(layers[1]->IsInputCovered());
  EXPECT_TRUE(layers[0]->IsInputCovered());
  layers[2]->captures = false;
  world->Tick(0.033f);
  EXPECT_FALSE(layers[0]->IsInputCovered());
}

// A UI layer that keeps the input from the layers below.
class CapturingUiLayer : public CUIActionLayer {
 public:
  bool CapturesInput() override { return captures; }
  bool captures = true;
};

TEST_F(LayerPassTest, TheInputServiceKnowsWhileAUiLayerCapturesTheInput) {
  auto* ui = new CapturingUiLayer();
  world->PushLayer(ui);
  world->Tick(0.033f);
  EXPECT_TRUE(world->GetInputManager()->IsInputCaptured());
  // The layer stays on the stack; the service follows its current answer at the next tick.
  ui->captures = false;
  world->Tick(0.033f);
  EXPECT_FALSE(world->GetInputManager()->IsInputCaptured());
  // A game layer that captures is not a UI layer holding the input.
  layers[3]->captures = true;
  world->Tick(0.033f);
  EXPECT_FALSE(world->GetInputManager()->IsInputCaptured());
}

TEST_F(LayerPassTest, ClosedLayerIsErasedOnTheFollowingTick) {
  layers[2]->MarkForDestroy();
  // Has to exist before the tick, since it is there to record the debug text written during it.
  platform::DebugCapture capture;
  world->Tick(0.033f);
  EXPECT_TRUE(capture.Contains("Erasing Layer\n"));
  EXPECT_EQ(Stack(), (Log{"0", "1", "3"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "2.deleted"), 1);
}

TEST_F(LayerPassTest, LayerNotOwnedByTheWorldIsOnlyTakenOff) {
  TestLayer* kept = layers[1];
  // With this flag the world drops the layer from the stack, clears its destroy mark and leaves
  // deletion to the holder of the pointer.
  kept->SetFlag(kObjectNotWorldOwned, true);
  kept->MarkForDestroy();
  world->Tick(0.033f);
  EXPECT_EQ(Stack(), (Log{"0", "2", "3"}));
  EXPECT_FALSE(kept->IsMarkedForDestroy());
  // Destroying the world comes before the count, to show that this does not delete the layer
  // either. The delete below logs "1.deleted" itself and so must stay after the check.
  world.reset();
  EXPECT_EQ(std::count(log.begin(), log.end(), "1.deleted"), 0);
  delete kept;
}

TEST_F(LayerPassTest, StackOperationsOutsideATick) {
  // Outside a tick the current index is 0, so the new layer goes to index 1, just above "0".
  world->InsertLayer(new TestLayer("N", log));
  EXPECT_EQ(Stack(), (Log{"0", "N", "1", "2", "3"}));
  world->InsertLayerAtBottom(new TestLayer("B", log));
  EXPECT_EQ(Stack(), (Log{"B", "0", "N", "1", "2", "3"}));
  // This swaps two places instead of shifting the rest: "0" goes to the top and "3" takes its old
  // index 1.
  world->MoveLayerToTop(layers[0]);
  EXPECT_EQ(Stack(), (Log{"B", "3", "N", "1", "2", "0"}));
  // Unlike the swap above, this takes "B" out and appends it, so all the others move down by one.
  EXPECT_TRUE(world->BringLayerIntoFocus());  // index 0 outside a tick
  EXPECT_EQ(Stack(), (Log{"3", "N", "1", "2", "0", "B"}));
}

TEST_F(LayerPassTest, FocusFromTheTopAnswersFalse) {
  // Starts true so that a hook that never ran would fail the test as well.
  bool moved = true;
  layers[3]->onUpdate = [&]() { moved = world->BringLayerIntoFocus(); };
  world->Tick(0.033f);
  EXPECT_FALSE(moved);
  EXPECT_EQ(Stack(), (Log{"0", "1", "2", "3"}));
}

TEST_F(LayerPassTest, DeactivatedLayersAreNeitherUpdatedNorDrawn) {
  world->DeactivateLayers();
  // An event is waiting, so the empty log shows that input is withheld too.
  QueueKey();
  world->Tick(0.033f);
  world->Render(world->GetRenderContext(), 0.033f);
  EXPECT_TRUE(log.empty());
  world->ActivateLayers();
  world->Render(world->GetRenderContext(), 0.033f);
  EXPECT_EQ(log, (Log{"0.render", "1.render", "2.render", "3.render"}));
}

TEST_F(LayerPassTest, EveryEventReachesCodeWordsAndTheCameraWhateverTheLayersCapture) {
  UseFakeLevel();
  struct CameraInput : RecordingObject {
    int inputs = 0;
    void HandleInput(const InputEvent&) override { ++inputs; }
  } cameraObject;
  level->cameraObject = &cameraObject;
  layers[3]->captures = true;
  // Cleared here so that only the checks of the tick below are counted.
  codeWordChecks = 0;
  QueueKey();
  QueueKey();
  world->Tick(0.033f);
  EXPECT_EQ(cameraObject.inputs, 2);
  // Once per tick, however many layers: a replay would restart a word typed fast.
  EXPECT_EQ(codeWordChecks, 2);
  EXPECT_TRUE(input->queue.empty());
  // The object lives on this function's stack, while the level belongs to the fixture and lives
  // on; the pointer must be cleared before the object goes.
  level->cameraObject = nullptr;
}

TEST_F(LayerPassTest, RenderUnlocksTheBackBufferAndPresents) {
  layers[0]->onRender = [&]() { rasterizer->LockBackBuffer(); };
  world->Render(world->GetRenderContext(), 0.033f);
  EXPECT_EQ(rasterizer->unlocks, 1);
  EXPECT_EQ(rasterizer->presents, 1);
  // An empty hook is skipped by TestLayer, so the second frame draws without taking a lock. The
  // counters run on, which is why unlocks stays at 1.
  layers[0]->onRender = nullptr;
  world->Render(world->GetRenderContext(), 0.033f);
  EXPECT_EQ(rasterizer->unlocks, 1) << "nothing locked, nothing to unlock";
}

TEST_F(LayerPassTest, CloseLayersSparesTheMessageLayer) {
  auto* messages = new CMessageManager();
  world->PushLayer(messages);
  world->CloseLayers();
  // Closing only marks the layers; this tick takes them off. SetUp can still remove a message
  // layer because it marks that layer directly.
  world->Tick(0.033f);
  ASSERT_EQ(world->GetLayers().size(), 1u);
  EXPECT_EQ(world->GetLayers()[0], messages);
}

// Each tick measures only itself: the frame clock sums a frame's ticks, so a
// duration carried over would count the earlier ticks again.
TEST_F(LayerPassTest, EachTickMeasuresOnlyItself) {
  bool slow = true;
  layers[0]->onUpdate = [&slow]() {
    // The sleep lasts at least 200 ms, which makes 0.2 seconds a firm lower bound for the first
    // tick.
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  world->Tick(0.033f);
  const float first = world->GetLastTickDuration();
  slow = false;
  world->Tick(0.033f);
  EXPECT_GE(first, 0.2f);
  // A carried-over duration would be at least as long as the first. Half of it leaves a slow
  // machine about 0.1 seconds for the second tick.
  EXPECT_LT(world->GetLastTickDuration(), first / 2.0f);
}

}  // namespace
