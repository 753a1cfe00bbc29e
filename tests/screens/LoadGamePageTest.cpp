// The load game page on the sample scene: the saved games listed by name,
// OK on a line or on nothing, and deletion after the yes/no answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screens/FrontEndFixture.h"
#include "screens/frontend/FrontEndGame.h"
#include "screens/frontend/MainScreen.h"
#include "screens/frontend/ShellDialogs.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUITextField.h"
#include "ui/3d/UINode.h"
#include "mesh/MeshInstance.h"

namespace {

using frontend_test::FrontEndWorld;
using frontend_test::Press;
using frontend_test::RecordingStarter;


TEST(SavedGameListTest, OnlyPlainSavFilesAreListedInNameOrder) {
  testing_support::TempDir dir;
  for (const char* file : {"zeta.sav", "autosave.sav", "notes.txt", "alpha.sav"}) dir.Write(file, "x");
  dir.Write(std::string(127, 'a') + ".sav", "x");
  dir.Write(std::string(128, 'b') + ".sav", "x");
  const std::vector<std::string> expected = {std::string(127, 'a'), "alpha", "autosave", "zeta"};
  EXPECT_EQ(ListSavedGames(dir.Path().string()), expected);
  EXPECT_EQ(SavedGamePath("autosave"), "data/savedgames/autosave.sav");
}

class LoadGamePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.ContentWritten());
    std::filesystem::create_directories(world_.Folder() / "data/savedgames");
  }
  void Open(const std::vector<std::string>& saves) {
    for (const std::string& name : saves) std::ofstream(world_.Folder() / "data/savedgames" / (name + ".sav")) << "x";
    screen_ = new CMainScreen(false);
    world_.World().PushLayer(screen_);
    screen_->SetState(kMenuLoadGame, -1);
  }
  void Click(const char* button) {
    Press(screen_->GetScene(), button);
    screen_->Update(0.01f);
  }
  void SelectLine(int line) {
    auto* list = dynamic_cast<C3DScrollListBox*>(screen_->GetScene()->FindElementAny("LOADSCREEN_LISTBOX"));
    ASSERT_NE(list, nullptr);
    list->SelectLine(line);
  }
  // Presses delete and answers the dialog.
  void Delete(int32_t answer) {
    Click("LOADSCREEN_DELETE");
    ASSERT_EQ(screen_->ConfirmationState(), kDialogWaiting);
    screen_->ConfirmationState() = answer;
    screen_->Update(0.01f);
  }

  FrontEndWorld world_;
  RecordingStarter starter_;
  CMainScreen* screen_ = nullptr;
};

TEST_F(LoadGamePageTest, OkLoadsTheSelectedGameByItsName) {
  Open({"autosave", "voyage"});
  SelectLine(1);
  Click("OK");
  ASSERT_EQ(starter_.loaded.size(), 1u);
  EXPECT_EQ(starter_.loaded[0], "data/savedgames/voyage.sav");
  EXPECT_EQ(starter_.loadSettings[0].saveName, "voyage");
  EXPECT_TRUE(screen_->IsMarkedForDestroy());
}

// A save killed half-way left its bytes beside the saves: the page removes
// them as it opens, and lists the saves it kept.
TEST_F(LoadGamePageTest, OpeningRemovesWhatKilledSavesLeft) {
  const std::filesystem::path saves = world_.Folder() / "data/savedgames";
  std::ofstream(saves / "voyage.sav.saving") << "half a save";
  std::ofstream(saves / "Keep.sav.saving") << "half of a save never written whole";
  Open({"voyage"});
  EXPECT_FALSE(std::filesystem::exists(saves / "voyage.sav.saving"));
  EXPECT_FALSE(std::filesystem::exists(saves / "Keep.sav.saving"));
  EXPECT_TRUE(std::filesystem::exists(saves / "voyage.sav"));
  EXPECT_EQ(screen_->SavedGames().LineCount(), 1);
}

TEST_F(LoadGamePageTest, OkOnAnEmptyListClosesTheBook) {
  Open({});
  Click("OK");
  EXPECT_TRUE(starter_.loaded.empty());
  EXPECT_EQ(screen_->GetState(), kMenuBookClosing);
  EXPECT_EQ(screen_->GetTarget(), kMenuPlay);
}

TEST_F(LoadGamePageTest, DeletionWaitsForYesAndSelectsTheLineAboveTheLast) {
  struct Case {
    int32_t answer;
    int line;
    std::vector<std::string> left;
    int selected;
  } cases[] = {
      {kDialogNo, 2, {"a", "b", "c"}, 2},
      {kDialogYes, 2, {"a", "b"}, 1},
      {kDialogYes, 0, {"b"}, 0},
  };
  Open({"a", "b", "c"});
  C3DUIElement* profiles = screen_->GetScene()->FindElementAny("PROFILE_SEL_LISTBOX");
  ASSERT_NE(profiles, nullptr);
  const int32_t profilesState = profiles->GetState();
  for (const Case& c : cases) {
    SelectLine(c.line);
    Delete(c.answer);
    // The profile page's list stays hidden under the load page.
    EXPECT_EQ(profiles->GetState(), profilesState);
    EXPECT_EQ(ListSavedGames((world_.Folder() / "data/savedgames").string()), c.left);
    EXPECT_EQ(screen_->SavedGames().SelectedLine(screen_->GetScene()), c.selected);
    EXPECT_EQ(screen_->ConfirmationState(), kDialogIdle);
  }
}

// More games than the list shows at once: the bar at the list's right
// scrolls it, a page of eight lines at a time, and follows a selection
// made below the lines shown.
TEST_F(LoadGamePageTest, ALongListScrollsByItsBarAndToTheSelection) {
  std::vector<std::string> saves;
  for (int i = 0; i < 12; ++i) saves.push_back("voyage" + std::to_string(10 + i));
  Open(saves);
  auto* list = dynamic_cast<C3DScrollListBox*>(screen_->GetScene()->FindElementAny("LOADSCREEN_LISTBOX"));
  ASSERT_NE(list, nullptr);
  C3DScrollBar* bar = list->GetVScroll();
  ASSERT_NE(bar, nullptr) << "the list has its bar";
  ASSERT_NE(list->GetText(), nullptr);
  EXPECT_GT((bar->GetTrackEnd() - bar->GetTrackStart()).Length(), 1.0f) << "its nub slides along a track";
  EXPECT_EQ(bar->GetStopCount(), 5) << "one stop for each first line: 0 to 4";
  EXPECT_FLOAT_EQ(list->GetText()->GetScrollOffset(), 0.0f) << "the first lines";
  bar->SetPosition(0.0f);
  screen_->Update(0.01f);
  EXPECT_FLOAT_EQ(list->GetText()->GetScrollOffset(), -4.0f) << "the last eight lines";
  bar->SetPosition(1.0f);
  screen_->Update(0.01f);
  // The mark under the selected line: on the first line, then seven lines
  // down when line 10 is selected and the list shows lines 3 to 10.
  CUINode* mark = list->GetHighlight();
  ASSERT_NE(mark, nullptr);
  ASSERT_NE(mark->GetMesh(), nullptr);
  const TVector first = mark->GetMesh()->GetWorld().position;
  SelectLine(10);
  screen_->Update(0.01f);
  EXPECT_FLOAT_EQ(list->GetText()->GetScrollOffset(), -3.0f) << "line 10 is the last one shown";
  const TVector down = first - mark->GetMesh()->GetWorld().position;
  EXPECT_NEAR(down.Dot(list->GetText()->GetUpAxis()), 7.0f * list->GetText()->GetLineHeight(), 1e-4f);
  EXPECT_FALSE(mark->IsMeshHidden());
  // The profiles page is closed: its list's mark stays hidden under this page.
  auto* profiles = dynamic_cast<C3DScrollListBox*>(screen_->GetScene()->FindElementAny("PROFILE_SEL_LISTBOX"));
  ASSERT_NE(profiles, nullptr);
  ASSERT_NE(profiles->GetHighlight(), nullptr);
  EXPECT_TRUE(profiles->GetHighlight()->IsMeshHidden());
}

}  // namespace
