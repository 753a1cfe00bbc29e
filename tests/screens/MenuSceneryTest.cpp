// The main menu's scenery on the generated scene: every piece the menu
// animates carries its animation and moves by it, the scenery waits out of
// sight on its first frame, the sea moves on its own, and the options panel
// slides away out of the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "platform/DebugSink.h"
#include "render/FileRef.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "screens/FrontEndFixture.h"
#include "screens/frontend/MainScreen.h"

namespace {

// The scene's frame in its own units: 640 x 480 pixels at 0.01 units each.
constexpr float kFrameRight = 6.4f;
constexpr float kFrameTop = 4.8f;

class MenuSceneryTest : public frontend_test::MainMenuTest {
 protected:
  C3DUIElement* Element(const char* name) { return Scene()->FindElementAny(name); }
  static TVector Place(C3DUIElement& element) { return element.GetMesh()->GetWorld().position; }
  // Runs the scene's animations for `seconds`, as the menu's frames do.
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.05f) Scene()->Update(0.05f);
  }
};

TEST_F(MenuSceneryTest, EveryAnimatedPieceMovesByItsSequence) {
  struct Row {
    const char* element;
    const char* sequence;
  };
  const Row rows[] = {
      {"VANTOR_LETTERS", "Transition"}, {"OPTIONS_SCREEN", "Unhide"}, {"OPTIONS_SCREEN", "Hide"},
      {"BOOK_BACKGROUND", "unhide"},    {"BOOK_BACKGROUND", "hide"},  {"PLANE", "action"},
      {"WHALE", "action"},              {"PARASCOPE", "action"},      {"BOTTLE", "action"},
      {"DOLPHINS", "action"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.element) + " " + row.sequence);
    C3DUIElement* element = Element(row.element);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->GetMesh(), nullptr);
    const AnimSequenceTable* table = element->GetMesh()->GetSequenceTable();
    ASSERT_NE(table, nullptr);
    const AnimSequence* sequence = table->Find(row.sequence);
    ASSERT_NE(sequence, nullptr);
    EXPECT_GT(sequence->duration, 0.0f);
    element->PlayAnimation(sequence, 0.0f, 0.0f, true, 1.0f);
    const TVector start = Place(*element);
    Run(sequence->duration / 3.0f);
    const TVector later = Place(*element);
    EXPECT_GT(std::hypot(later.x - start.x, later.y - start.y), 0.1f) << "it stands still";
  }
}

TEST_F(MenuSceneryTest, TheScenerySitsOutOfSightUntilItsActionPlays) {
  // The menu stands each piece on its action's first frame: out of the
  // frame to the left (the plane) or below it, but for the bottle afloat.
  struct Row {
    const char* element;
    bool inSight;
  };
  const Row rows[] = {{"PLANE", false}, {"WHALE", false}, {"PARASCOPE", false}, {"DOLPHINS", false}, {"BOTTLE", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.element);
    C3DUIElement* element = Element(row.element);
    ASSERT_NE(element, nullptr);
    const TVector corner = Place(*element);  // the piece's lower left corner
    const bool outside = corner.y < -0.3f || corner.x < -0.8f || corner.x > kFrameRight || corner.y > kFrameTop;
    EXPECT_EQ(!outside, row.inSight) << corner.x << ", " << corner.y;
  }
}

TEST_F(MenuSceneryTest, TheSeaMovesWithoutBeingAsked) {
  for (const char* waves : {"WAVES_FAR", "WAVES_NEAR"}) {
    SCOPED_TRACE(waves);
    C3DUIElement* element = Element(waves);
    ASSERT_NE(element, nullptr);
    const TVector start = Place(*element);
    Run(1.0f);
    EXPECT_GT(std::fabs(Place(*element).x - start.x), 0.05f);
  }
}

TEST_F(MenuSceneryTest, TheTitleRisesAndTheOptionsPanelLeavesTheFrame) {
  // The menu opened in its menu pose; the title's transition played from
  // its start stands it lower, in the middle.
  C3DUIElement* title = Element("VANTOR_LETTERS");
  ASSERT_NE(title, nullptr);
  const float menuPose = Place(*title).y;
  title->PlayAnimation(title->GetMesh()->GetSequenceTable()->Find("Transition"), 0.0f, 0.0f, true, 1.0f);
  EXPECT_LT(Place(*title).y, menuPose - 1.0f);
  C3DUIElement* panel = Element("OPTIONS_SCREEN");
  ASSERT_NE(panel, nullptr);
  EXPECT_GE(Place(*panel).x, kFrameRight) << "the panel waits beside the frame";
  EXPECT_EQ(panel->GetState(), k3DStateHidden);
}

// Once the book has slid away it is hidden too, so that it takes no click
// meant for the menu behind; the next page shows it again.
TEST_F(MenuSceneryTest, TheClosedBookIsPutAwayUntilTheNextPage) {
  struct Step {
    int32_t page;
    int32_t after;  // the menu the page's BACK leads to
  };
  const Step steps[] = {{kMenuCredits, kMenuMain}, {kMenuLoadGame, kMenuPlay}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.page);
    screen_->SetState(step.page, -1);
    EXPECT_EQ(frontend_test::StateOf(Scene(), "BOOK_BACKGROUND"), k3DStateNormal);
    EXPECT_TRUE(frontend_test::MeshShown(Scene(), "BOOK_BACKGROUND"));
    frontend_test::Press(Scene(), "BACK");
    for (int i = 0; i < 20 && screen_->GetState() != step.after; ++i) screen_->Update(0.1f);
    ASSERT_EQ(screen_->GetState(), step.after);
    EXPECT_EQ(frontend_test::StateOf(Scene(), "BOOK_BACKGROUND"), k3DStateHidden);
    EXPECT_FALSE(frontend_test::MeshShown(Scene(), "BOOK_BACKGROUND"));
  }
}

// The scenes' textures are written compressed, as the texture cache holds
// them, so opening the menu compresses none of them.
TEST(MenuSceneTexturesTest, EveryTextureOfTheMenusScenesIsStoredCompressed) {
  frontend_test::FrontEndWorld world;
  ASSERT_TRUE(world.ContentWritten());
  size_t textures = 0;
  // Each scene keeps its textures in one packed file: every entry up to the
  // first that cannot be read.
  for (const auto& entry : std::filesystem::directory_iterator("data/ui/Shell")) {
    if (entry.path().extension() != ".mob") continue;
    for (int32_t index = 0;; ++index) {
      SCOPED_TRACE(entry.path().string() + " entry " + std::to_string(index));
      CTexture texture;
      FileRef file;
      file.Set(entry.path().string().c_str(), index);
      if (!texture.Load(&file, false)) break;
      ++textures;
      ASSERT_NE(texture.GetBitmap(), nullptr);
      EXPECT_NE(texture.GetBitmap()->flags & kBitmapDxt3, 0u);
    }
  }
  EXPECT_GT(textures, 50u);
  platform::DebugCapture capture;
  world.World().PushLayer(new CMainScreen(false));
  EXPECT_TRUE(capture.Contains("CMainScreen: menu up"));
  EXPECT_FALSE(capture.Contains("Compressing Texture backdrop")) << "the menu's own textures need no compressing";
}

}  // namespace
