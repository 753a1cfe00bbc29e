// The engine-debug keys a level answers while it draws: only with engine
// debugging on, each with the keys held or pressed that it asks for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/DebugSwitches.h"
#include "framework/MessageManager.h"
#include "level/GameLevel.h"
#include "level/LevelDebugKeys.h"
#include "mesh/MeshInstanceFixtures.h"
#include "platform/DebugSink.h"
#include "platform/InputState.h"
#include "RasterizedWorld.h"
#include "scene/SceneFakes.h"
#include "support/TempDir.h"

namespace {

// Windows virtual-key codes. Those of the function keys follow one another, so kF4 + i reaches F4
// to F7 for i from 0 to 3.
constexpr uint32_t kShift = 0x10;
constexpr uint32_t kControl = 0x11;
constexpr uint32_t kF4 = 0x73;
constexpr uint32_t kF8 = 0x77;
constexpr uint32_t kF11 = 0x7A;

// Keeps the whole sequence of calls, so a test sees a repeated switch that the final state alone
// would hide.
class WireframeRasterizer : public CRecordingRasterizer {
 public:
  void EnableWireframe(bool on) override { wireframe.push_back(on); }
  std::vector<bool> wireframe;
};

class LevelDebugKeysTest : public ::testing::Test {
 protected:
  // The mesh file and its loader must be ready before the level loads. The key state and the debug
  // switch are program-wide, so keys are cleared here and debugging is turned on for each test.
  LevelDebugKeysTest() : cwd_(dir_.Path()) {
    const std::vector<uint8_t> bytes = WriteMeshFile(instance_fixtures::Squares("ground", {0.0f}));
    dir_.Write("levels/ground.mesh", std::string(bytes.begin(), bytes.end()));
    RegisterMeshLoader(*world_.World().GetResourceRegistry());
    level_ = world_.Load("NumTerrainMeshes = 1\nTerrainMesh0 = levels/ground.mesh\n");
    context_ = &world_.Context();
    // The setter captures this fixture, so the destructor has to remove it before the titles go
    // away.
    InstallLevelTitleSetter([this](const char* title) { titles_.push_back(title); });
    platform::KeyStateReset();
    EngineDiagSwitch = 1;
  }
  // Puts back the shared state a test may have changed: the switch, the held keys and the render
  // debug settings. Otherwise a frozen camera or wireframe would carry over into the next test.
  ~LevelDebugKeysTest() override {
    EngineDiagSwitch = 0;
    platform::KeyStateReset();
    GetLevelRenderDebug() = LevelRenderDebug();
    InstallLevelTitleSetter(nullptr);
  }

  // A key stays down until it is released, across as many frames as are drawn.
  void Hold(std::initializer_list<uint32_t> keys) {
    for (uint32_t key : keys) platform::KeyStateChange(key, true, false);
  }
  void Release(std::initializer_list<uint32_t> keys) {
    for (uint32_t key : keys) platform::KeyStateChange(key, false, false);
  }
  // Draws one frame. The keys are answered during drawing, so a key change has no effect until the
  // next call.
  void Draw() { level_->Render(*context_, nullptr, kPassAll); }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  WireframeRasterizer rasterizer_;
  // Built from rasterizer_, which therefore has to be declared first and is destroyed after it.
  RasterizedWorld world_{rasterizer_};
  CRenderContext* context_ = nullptr;
  CGameLevel* level_ = nullptr;
  std::vector<std::string> titles_;
};

TEST_F(LevelDebugKeysTest, EightFreezesTheCullCameraAndThawsItOnTheNextPress) {
  CMessageManager* messages = CMessageManager::GetCurrent();
  ASSERT_NE(messages, nullptr) << "the world keeps a message layer";
  // Gives the manager a line to write to when it has none, as the messages are read back at the
  // end.
  if (messages->GetLineCount() == 0) messages->AddLine(MessageLineRect{}, nullptr, 4, 10.0f);
  // A reference to the shared settings and not a copy, so it shows what each later frame changes.
  const LevelRenderDebug& debug = GetLevelRenderDebug();
  context_->currentCamera->frame.position = TVector(3, 4, 5);
  Hold({kF8});
  Draw();
  ASSERT_TRUE(debug.cullCameraOn);
  EXPECT_EQ(debug.cullCamera.frame.position.y, 4.0f);
  // Moves the real camera away, so a cull camera that still followed it would read 9 instead of 4.
  context_->currentCamera->frame.position = TVector(9, 9, 9);
  Draw();  // still held, not pressed again: the camera stays frozen where it was
  EXPECT_TRUE(debug.cullCameraOn);
  EXPECT_EQ(debug.cullCamera.frame.position.y, 4.0f);
  // The toggle needs a new press, which means a release in between.
  Release({kF8});
  Hold({kF8});
  Draw();
  EXPECT_FALSE(debug.cullCameraOn);
  const std::vector<std::string> lines = messages->GetVisibleLines(0);
  // One message per toggle and none for the frame in which the key was merely held.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Cull Cam Enabled."), std::string::npos);
  EXPECT_NE(lines[1].find("Cull Cam Disabled."), std::string::npos);
}

TEST_F(LevelDebugKeysTest, KeysDoNothingWithoutEngineDebugging) {
  EngineDiagSwitch = 0;
  platform::DebugCapture debug;
  // Holds the keys for all the features at once, so one frame shows that the debug switch guards
  // each of them.
  Hold({kControl, kShift, 'T', 'O', kF11, kF4, kF8});
  Draw();
  const LevelRenderDebug& state = GetLevelRenderDebug();
  EXPECT_FALSE(state.cullCameraOn || state.renderTiming || state.wireframe);
  EXPECT_TRUE(rasterizer_.wireframe.empty());
  EXPECT_TRUE(titles_.empty());
  EXPECT_FALSE(debug.Contains("Render Report")) << debug.Text();
}

TEST_F(LevelDebugKeysTest, TimingAndTheObjectReportAnswerControlShiftAndTheirLetter) {
  platform::DebugCapture debug;
  // Letter keys have the code of their capital letter, so the characters can be passed as key
  // codes.
  Hold({'T', 'O'});
  Draw();  // the letters alone do nothing
  EXPECT_FALSE(GetLevelRenderDebug().renderTiming);
  Hold({kControl, kShift});
  Draw();
  EXPECT_TRUE(GetLevelRenderDebug().renderTiming);
  EXPECT_TRUE(debug.Contains("************* Object Render Report! *************\n"));
  EXPECT_TRUE(debug.Contains("RenderTiming: Fetch ")) << debug.Text();
  // Unlike F8 and F11, this combination is not limited to the press: a second frame with the same
  // keys held turns timing off again.
  Draw();  // held on: it toggles once a frame
  EXPECT_FALSE(GetLevelRenderDebug().renderTiming);
}

TEST_F(LevelDebugKeysTest, ElevenSwitchesWireframeOncePerPress) {
  Hold({kControl, kShift, kF11});
  Draw();
  Draw();
  EXPECT_TRUE(GetLevelRenderDebug().wireframe);
  // Two frames were drawn with the key down, but the rasterizer was told once.
  EXPECT_EQ(rasterizer_.wireframe, std::vector<bool>{true});
  // Control and Shift stay down. Letting go of F11 alone is enough for the next press to count.
  Release({kF11});
  Hold({kF11});
  Draw();
  EXPECT_FALSE(GetLevelRenderDebug().wireframe);
}

TEST_F(LevelDebugKeysTest, LightCalculationKeysNameTheirResolutionAndBakeTheTerrain) {
  const char* titles[] = {"Doing light calc at 0.25 meter resolution ...", "Doing light calc at .5 meter resolution...",
                          "Doing light calc at 1 meter resolution...", "Doing light calc at 2 meter resolution ..."};
  Hold({kControl, kShift});
  for (uint32_t i = 0; i < 4; ++i) {
    // A new capture in each round, so the text found below comes from this key and not from an
    // earlier one.
    platform::DebugCapture debug;
    titles_.clear();
    Hold({kF4 + i});
    Draw();
    // Releases the key before the next round, so that one function key at a time is down and a
    // single title is set.
    Release({kF4 + i});
    EXPECT_EQ(titles_, std::vector<std::string>{titles[i]});
    EXPECT_TRUE(debug.Contains("CGameWorld: Generating Light Data: levels/ground.mesh\n")) << debug.Text();
  }
}

}  // namespace
