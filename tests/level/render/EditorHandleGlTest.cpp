// The parameter editor's handle of a selected point, drawn by the cruise
// level's own passes on a real OpenGL context: the white sphere and the
// world axes stand where the point is while it is selected, and go with the
// selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "LevelFrame.h"
#include "game/ParamEditorScene.h"
#include "level/ParamManager.h"
#include "level/ParamWidget.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"

namespace {

using level_frame::kHeight;
using level_frame::kWidth;

constexpr int kReach = 12;  // pixels about the point: the handle is 1 m across at 10 m

bool IsWhite(uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }
bool IsGreen(uint32_t pixel) { return (pixel >> 8 & 0xFF) > 200 && (pixel >> 16 & 0xFF) < 60 && (pixel & 0xFF) < 60; }
bool IsBlue(uint32_t pixel) { return (pixel & 0xFF) > 200 && (pixel >> 16 & 0xFF) < 60 && (pixel >> 8 & 0xFF) < 60; }

class EditorHandleGlTest : public ::testing::Test, protected level_frame::LevelFrameTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build generates the game folder's data";
    // The editor's scene is read from the game folder; nothing is written there.
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
    InstallParamEditorScene();
    WorldServiceFactories factories;
    factories.makeParamManager = [] { return std::make_unique<CParamManager>(); };
    auto world = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, std::move(factories));
    // A cruise level without ground or sky: the frame is black but for the handle.
    ASSERT_TRUE(Start("editor handle", "NumTerrainMeshes = 0\n", std::move(world)));
    ASSERT_NE(dynamic_cast<CBoatLevel*>(level_), nullptr) << "the cruise world makes cruise levels";
    editor_ = GetWorldParamManager();
    ASSERT_NE(editor_, nullptr);
    camera_.SetAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));
  }

  void TearDown() override {
    if (editor_ != nullptr) editor_->CloseEditor();
    Stop();
    InstallParamEditorSceneMaker(nullptr);
    cwd_.reset();
  }

  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  CParamManager* editor_ = nullptr;
};

TEST_F(EditorHandleGlTest, TheSelectedPointsHandleShowsInTheCruiseLevel) {
  CParamDef& kind = *editor_->FindParamType("3DVector");
  std::vector<uint64_t> block(kind.GetValueSize() / 8 + 1);
  kind.ConstructDefault(block.data());
  const TVector point(10, 0, 0);
  *static_cast<TVector*>(static_cast<void*>(block.data())) = point;
  // The y axis runs to the left of the view, the z axis up.
  const TVector alongY = point + TVector(0, 0.5f, 0);
  const TVector alongZ = point + TVector(0, 0, 0.5f);
  auto handleShown = [&](uint32_t passes) {
    DrawAfter(0.05f, passes, {});
    const bool sphere = CountNear(point, kReach, IsWhite) > 0;
    const bool axes = CountNear(alongY, 3, IsGreen) > 0 && CountNear(alongZ, 3, IsBlue) > 0;
    EXPECT_EQ(sphere, axes) << "the sphere and the axes come together";
    return sphere && axes;
  };

  EXPECT_FALSE(handleShown(kPassAll)) << "no editor, no handle";
  ASSERT_TRUE(editor_->OpenEditor(&kind, block.data(), ""));
  editor_->GetScene()->GetTree()->Select(editor_->GetRoot()->Item);
  editor_->Update(0.05f);
  EXPECT_TRUE(handleShown(kPassAll)) << "the selected point's handle";
  EXPECT_FALSE(handleShown(kPassAll & ~kPassObjects)) << "the handle belongs to the object pass";
  editor_->CloseEditor();
  EXPECT_FALSE(handleShown(kPassAll)) << "closed, the handle goes";
  kind.Destroy(block.data());
}

}  // namespace
