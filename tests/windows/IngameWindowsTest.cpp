// The windows as a running game opens them: clicking a building, a crew
// member or a guest opens its window through the installed openers, the
// statistics menu's openers reuse their windows, and the buttons act on the
// ship: tabs, quick-select, sell, fire, open/close, camera focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "ingame/DeckPicture.h"
#include "ingame/GameSession.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "people/Staff.h"
#include "screens/windows/DeckPopupWindow.h"
#include "screens/windows/GuestStatsWindow.h"
#include "screens/windows/IngameWindows.h"
#include "screens/windows/ShipStatsWindow.h"
#include "screens/windows/StaffStatsWindow.h"
#include "screens/windows/StructuresWindow.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/PlaceableObject.h"
#include "ship/PlayerCamera.h"
#include "ship/StructureCatalogue.h"
#include "support/TempDir.h"
#include "tools/content/ContentModules.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIElement.h"
#include "ui/UIListBox.h"
#include "ui/UISprite.h"
#include "ui/UITextField.h"
#include "ui/image/ArtSprite.h"

namespace {

namespace fs = std::filesystem;

// The rows of a list, each ended by '|' (a row broken at a line break keeps
// the break; it is left out here).
std::string Joined(const CUIListBox& list) {
  std::string text;
  for (const std::string& row : list.GetRows()) text += row.substr(0, row.find_last_not_of('\n') + 1) + "|";
  return text;
}

class IngameWindowsTest : public ::testing::Test {
 protected:
  // The game's own data for the catalogue, the meshes and the windows' art.
  static void SetUpTestSuite() {
    data_ = new testing_support::TempDir;
    std::vector<std::string> written;
    const fs::path root = data_->Path() / "data";
    const std::set<std::string> needed = {"text data", "structures", "people", "fonts", "windows"};
    for (const ContentModule& module : ContentModules()) {
      if (needed.count(module.name) != 0) {
        ASSERT_TRUE(module.write(SOLVANTIS_SOURCE_DIR, root, written)) << module.name;
      }
    }
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }

  IngameWindowsTest() : cwd_(data_->Path()) {
    WorldServiceFactories factories;
    InstallUIServices(factories);
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr, factories);
    RegisterMeshLoader(*world_->GetResourceRegistry());
    InstallMeshInstanceServices();
    InstallBoatCharacterHooks();
    InstallGuestHooks();
    InstallIngameWindows();
    GetIngameScreens().clearQuickSelect();
    logic_ = StartNewGame(*world_, NewGameRequest{});
  }
  ~IngameWindowsTest() override {
    world_.reset();
    FreeStructureCatalogue();
    FreeCharacterTypes();
  }

  CPlaceableObject* Build(const char* type) {
    CCommonStructureAttributes* record = FindStructureType(type);
    return record != nullptr ? record->CreateInstance() : nullptr;
  }
  template <class Kind>
  Kind* Person(CCommonCharacterAttributes* type) {
    return type != nullptr ? dynamic_cast<Kind*>(type->CreateCharacter(nullptr, COrientation())) : nullptr;
  }
  template <class Window>
  Window* Find() {
    for (CGameActionLayer* layer : world_->GetLayers()) {
      if (auto* window = dynamic_cast<Window*>(layer); window != nullptr && !window->IsMarkedForDestroy()) return window;
    }
    return nullptr;
  }
  template <class Window>
  size_t Count() {
    return static_cast<size_t>(std::count_if(world_->GetLayers().begin(), world_->GetLayers().end(), [](auto* layer) {
      return dynamic_cast<Window*>(layer) != nullptr && !layer->IsMarkedForDestroy();
    }));
  }
  // The player presses the element: the window sees it within a few polls.
  static void Press(CStatsWindow& window, int32_t id) {
    CUIManager* ui = GetLayerUIManager(window);
    ui->FindElement(id)->SetState(kUIStateSelected);
    Settle(window);
  }
  // A tab of a radio group, as the group leaves it after a click.
  static void PressTab(CStatsWindow& window, CUIButtonGroup& group, int32_t id) {
    group.Select(id);
    Settle(window);
  }
  static void Settle(CStatsWindow& window) {
    for (int tick = 0; tick < 6 && !window.IsMarkedForDestroy(); ++tick) window.Update(0.033f);
  }

  static testing_support::TempDir* data_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CBoatGameWorld> world_;
  CIngameLogic* logic_ = nullptr;
};

testing_support::TempDir* IngameWindowsTest::data_ = nullptr;

TEST_F(IngameWindowsTest, ClickingABuildingOpensItsWindow) {
  ASSERT_NE(logic_, nullptr);
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  pub->SetCondition(0.5f);
  EXPECT_TRUE(pub->OnSelected());
  CStructuresWindow* window = Find<CStructuresWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetTarget(), pub->GetId());
  const std::string info = Joined(*window->GetContent());
  EXPECT_NE(info.find("Name: Pub"), std::string::npos) << info;
  EXPECT_NE(info.find("Current value: 1000"), std::string::npos) << info;
  EXPECT_NE(info.find("Condition: Could be improved"), std::string::npos) << info;
  ASSERT_NE(window->GetPicture()->GetSprite(), nullptr);
  EXPECT_EQ(window->GetPicture()->GetSprite()->frameIndex, 38);
  EXPECT_EQ(window->GetTitle()->GetLines().back(), "Pub");
  EXPECT_EQ(BuildingQuickQueue().Entries(), (std::vector<uint32_t>{pub->GetId()}));
  EXPECT_EQ(window->GetQuickButtons()->FindElement(100)->GetTooltip(), "Pub");
  EXPECT_EQ(window->GetQuickButtons()->FindElement(100)->GetState(), kUIStateSelected);
  for (int32_t id = 101; id <= 105; ++id) EXPECT_EQ(window->GetQuickButtons()->FindElement(id)->GetState(), 0) << id;
}

TEST_F(IngameWindowsTest, ASecondBuildingReusesTheWindowAndQuickSelectGoesBack) {
  CPlaceableObject* pub = Build("Pub");
  CPlaceableObject* spa = Build("Spa");
  ASSERT_TRUE(pub != nullptr && spa != nullptr);
  pub->OnSelected();
  spa->OnSelected();
  EXPECT_EQ(Count<CStructuresWindow>(), 1u);
  CStructuresWindow* window = Find<CStructuresWindow>();
  EXPECT_EQ(window->GetTarget(), spa->GetId());
  EXPECT_EQ(window->GetQuickButtons()->FindElement(100)->GetTooltip(), "Spa");
  EXPECT_EQ(window->GetQuickButtons()->FindElement(101)->GetTooltip(), "Pub");
  PressTab(*window, *window->GetTabs(), kGuestListTab);
  EXPECT_EQ(Joined(*window->GetContent()), "This building has no guests.|");
  window->GetQuickButtons()->Select(101);
  window->Update(0.033f);
  EXPECT_EQ(window->GetTarget(), pub->GetId());
  EXPECT_NE(Joined(*window->GetContent()).find("Name: Pub"), std::string::npos);
  EXPECT_EQ(window->GetTabs()->FindElement(kInformationTab)->GetState(), kUIStateSelected);
  // A sold building's entry is gone at the next refresh.
  spa->MarkForDestroy();
  world_->Tick(0.033f);
  window->Refresh();
  EXPECT_EQ(BuildingQuickQueue().Entries(), (std::vector<uint32_t>{pub->GetId()}));
  EXPECT_EQ(window->GetQuickButtons()->FindElement(101)->GetState(), 0);
}

TEST_F(IngameWindowsTest, SellingRefundsHalfTheCostAndClosesTheWindow) {
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  pub->SetCondition(0.1f);
  pub->OnSelected();
  logic_->Profile().cash = 100.0;
  Press(*Find<CStructuresWindow>(), kSellId);
  EXPECT_DOUBLE_EQ(logic_->Profile().cash, 1100.0);
  EXPECT_TRUE(pub->IsMarkedForDestroy());
  EXPECT_EQ(Find<CStructuresWindow>(), nullptr);
}

// A release of the left button on the wall tab asks the building for its
// next wall theme and says in the content what came of it; a release beside
// the tab, or a press on it, leaves the content alone.
TEST_F(IngameWindowsTest, AClickOnTheWallTabAsksForTheNextTheme) {
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  pub->OnSelected();
  CStructuresWindow* window = Find<CStructuresWindow>();
  ASSERT_NE(window, nullptr);
  Settle(*window);
  UIRect rect;
  window->GetWindowRect(&rect);
  const struct {
    int32_t code;
    int x, y;  // in the window
    bool answered;
  } cases[] = {
      {kInputLeftPressed, 302, 60, false},
      {kInputLeftReleased, 302, 60, true},   // the middle of the tab
      {kInputLeftReleased, 279, 50, true},   // its top-left pixel
      {kInputLeftReleased, 278, 60, false},  // one left of it
      {kInputLeftReleased, 302, 70, false},  // one below it
  };
  for (const auto& c : cases) {
    window->GetContent()->Clear();
    InputEvent event;
    event.code = c.code;
    event.x = static_cast<float>(rect.left + c.x);
    event.y = static_cast<float>(rect.top + c.y);
    window->HandleInput(event);
    const std::string content = Joined(*window->GetContent());
    const bool answered = content == "This building has no alternative wall themes.|" ||
                          content == "Currently using wall theme #" + std::to_string(pub->GetWallTheme()) + "|";
    EXPECT_EQ(answered, c.answered) << c.x << "," << c.y << ": " << content;
  }
}

TEST_F(IngameWindowsTest, OpenCloseAndDecorations) {
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  pub->SetOpen(true);
  pub->OnSelected();
  CStructuresWindow* window = Find<CStructuresWindow>();
  Press(*window, kOpenCloseId);
  EXPECT_FALSE(pub->IsOpen());
  EXPECT_FALSE(window->IsMarkedForDestroy());
  PressTab(*window, *window->GetTabs(), kStaffListTab);
  EXPECT_EQ(Joined(*window->GetContent()), "This building has no staff.|");
  CUIManager* ui = GetLayerUIManager(*window);
  EXPECT_EQ(ui->FindElement(kHireId)->GetState(), kUIStateNormal);
  EXPECT_FALSE(window->GetTabs()->IsSuspended());
  CPlaceableObject* fountain = Build("Fountain3");
  ASSERT_NE(fountain, nullptr);
  fountain->OnSelected();
  EXPECT_EQ(ui->FindElement(kHireId)->GetState(), 0);
  EXPECT_EQ(ui->FindElement(kOpenCloseId)->GetState(), 0);
  EXPECT_TRUE(window->GetTabs()->IsSuspended());
  EXPECT_EQ(window->GetPicture()->GetSprite()->frameIndex, 20);
  pub->OnSelected();
  EXPECT_EQ(ui->FindElement(kHireId)->GetState(), kUIStateNormal);
}

TEST_F(IngameWindowsTest, StaffWindowPagesAndFiring) {
  CPlaceableObject* formal = Build("Formal");
  auto* waitress = Person<CStaff>(FindStaffAttributes("Waitress"));
  ASSERT_TRUE(formal != nullptr && waitress != nullptr);
  waitress->Job().jobBuildingId = static_cast<int32_t>(formal->GetId());
  formal->AddStaff(waitress->GetId());
  EXPECT_TRUE(waitress->OnSelected());
  CStaffStatsWindow* window = Find<CStaffStatsWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Joined(*window->GetTitle()), "Waitress|");
  EXPECT_NE(Joined(*window->GetContent()).find("Daily Wage: 45"), std::string::npos);
  EXPECT_EQ(window->GetPicture()->GetSprite()->frameIndex, 8);
  PressTab(*window, *window->GetTabs(), kStaffSkillsTab);
  EXPECT_EQ(Joined(*window->GetContent()), "Staff skills:|Serve food.|");
  PressTab(*window, *window->GetTabs(), kStaffCommentsTab);
  // No use points, no customers; four places left for a waitress and one for a chef.
  EXPECT_EQ(Joined(*window->GetContent()), "Staff comments:|I hate bad tippers.|I need some help. Hire more people!|");
  Press(*window, kStaffFireId);
  EXPECT_TRUE(waitress->IsMarkedForDestroy());
  EXPECT_TRUE(formal->GetStaff().empty());
  EXPECT_TRUE(window->IsMarkedForDestroy());
}

TEST_F(IngameWindowsTest, GuestWindowPagesAndTheFollowToggle) {
  auto* guest = Person<CGuest>(FindGuestAttributes("AdultYuppieMale"));
  ASSERT_NE(guest, nullptr);
  EXPECT_TRUE(guest->OnSelected());
  CGuestStatsWindow* window = Find<CGuestStatsWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Joined(*window->GetNameBox()), guest->GetFullName() + "|");
  EXPECT_EQ(window->GetPicture()->GetSprite()->frameIndex, 12);
  EXPECT_NE(Joined(*window->GetContent()).find("Happiness (1-10)"), std::string::npos);
  const struct {
    int32_t page;
    const char* first;
  } pages[] = {{kGuestNeedsPage, "Needs:"},
               {kGuestPersonalityPage, "Character:"},
               {kGuestRelationsPage, "Guest Relations:"},
               {kGuestInformationPage, "Name:"}};
  for (const auto& page : pages) {
    window->GetTabs()->Select(page.page);
    for (int tick = 0; tick < 6; ++tick) window->Update(0.033f);
    EXPECT_EQ(window->GetContent()->GetRows().front().rfind(page.first, 0), 0u) << page.first;
  }
  auto* level = dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  if (CurrentObserverCamera() == nullptr && level->firstPlayerCamera != nullptr) level->SelectCamera(level->firstPlayerCamera);
  CNewObserverCam* camera = CurrentObserverCamera();
  ASSERT_NE(camera, nullptr);
  const COrientation before = camera->view.frame;
  Press(*window, kGuestFollowId);
  EXPECT_TRUE(window->GetFollow().following);
  camera->view.frame.position = camera->view.frame.position + TVector(5.0f, 0.0f, 0.0f);
  Press(*window, kGuestFollowId);
  EXPECT_FALSE(window->GetFollow().following);
  EXPECT_EQ(camera->view.frame.position.x, before.position.x);
  EXPECT_EQ(camera->view.frame.position.z, before.position.z);
}

// The relations page is rebuilt every frame, and keeps the top row the player
// scrolled to while it lies above the last row; a top row that reaches the last
// row (one press past the limit) starts the page over, as on the other pages.
TEST_F(IngameWindowsTest, TheRelationsPageScrollsLikeTheOtherPages) {
  auto* guest = Person<CGuest>(FindGuestAttributes("AdultBallroomMale"));
  ASSERT_NE(guest, nullptr);
  for (uint32_t kind : {11u, 2u, 3u, 4u}) {
    auto* relative = Person<CGuest>(FindGuestAttributes("LittleGirl"));
    ASSERT_NE(relative, nullptr);
    guest->AddRelation(relative->GetId(), kind);
  }
  guest->OnSelected();
  CGuestStatsWindow* window = Find<CGuestStatsWindow>();
  ASSERT_NE(window, nullptr);
  PressTab(*window, *window->GetTabs(), kGuestRelationsPage);
  CUIListBox& list = *window->GetContent();
  const int rows = static_cast<int>(list.GetRows().size());
  ASSERT_EQ(rows, 5) << Joined(list);
  ASSERT_EQ(list.firstRow, 0);
  const struct {
    int32_t button;
    int top;
  } presses[] = {{kStatsMoveDownId, 1}, {kStatsMoveDownId, 2}, {kStatsMoveUpId, 1},
                 {kStatsMoveDownId, 2}, {kStatsMoveDownId, 3},  // the last row kept: rows - 2
                 {kStatsMoveDownId, 0}};                        // one past: the rebuild starts over
  for (const auto& press : presses) {
    Press(*window, press.button);
    EXPECT_EQ(list.firstRow, press.top) << press.button;
    EXPECT_EQ(Joined(list).rfind("Guest Relations:|Wife: ", 0), 0u) << Joined(list);
  }
}

// Focus twice puts the observer camera back where it was, whatever the player
// did with it in between; each press toggles the follow state.
TEST_F(IngameWindowsTest, BuildingFocusToggle) {
  auto* level = dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  if (CurrentObserverCamera() == nullptr && level->firstPlayerCamera != nullptr) level->SelectCamera(level->firstPlayerCamera);
  CNewObserverCam* camera = CurrentObserverCamera();
  ASSERT_NE(camera, nullptr);
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  pub->OnSelected();
  CStructuresWindow* window = Find<CStructuresWindow>();
  for (int round = 0; round < 2; ++round) {
    const TVector start = camera->view.frame.position;
    Press(*window, kFocusId);
    EXPECT_TRUE(window->GetFollow().following) << round;
    camera->view.frame.position = camera->view.frame.position + TVector(0.0f, 3.0f, 0.0f);
    Press(*window, kFocusId);
    EXPECT_FALSE(window->GetFollow().following) << round;
    EXPECT_EQ(camera->view.frame.position.x, start.x) << round;
    EXPECT_EQ(camera->view.frame.position.y, start.y) << round;
    EXPECT_EQ(camera->view.frame.position.z, start.z) << round;
  }
}

// Every kind of window opens with its backdrop centred on the back buffer,
// halves rounded toward zero, whatever the interface has open.
TEST_F(IngameWindowsTest, WindowsOpenCentredOnTheBackBuffer) {
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  GetIngameScreens().openShipStats(*world_, 1);
  pub->OnSelected();
  const std::vector<CStatsWindow*> windows = {Find<CShipStatsWindow>(), Find<CStructuresWindow>()};
  const int width = static_cast<int>(world_->GetScreenWidth());
  const int height = static_cast<int>(world_->GetScreenHeight());
  for (CStatsWindow* window : windows) {
    ASSERT_NE(window, nullptr);
    UIRect rect;
    window->GetWindowRect(&rect);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    EXPECT_GT(w, 0);
    EXPECT_EQ(rect.left, (width - w) / 2) << window->GetName();
    EXPECT_EQ(rect.top, (height - h) / 2) << window->GetName();
  }
}

TEST_F(IngameWindowsTest, StatisticsMenuReusesOneShipWindow) {
  GetIngameScreens().openShipStats(*world_, 8);
  CShipStatsWindow* window = Find<CShipStatsWindow>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Joined(*window->GetTitle()), "Building List|");
  GetIngameScreens().openShipStats(*world_, 6);
  GetIngameScreens().openShipStats(*world_, -1);
  EXPECT_EQ(Count<CShipStatsWindow>(), 1u);
  EXPECT_EQ(Joined(*window->GetTitle()), "Staff Payroll|");
  EXPECT_EQ(Joined(*window->GetContent()),
            "Total number of staff: 0|Daily staff payroll: 0|Average daily staff salary: 0|");
  EXPECT_EQ(window->GetContent()->firstRow, 0);
  Press(*window, kStatsMoveDownId);
  EXPECT_EQ(window->GetContent()->firstRow, 1);
  Press(*window, kStatsCloseId);
  EXPECT_TRUE(window->IsMarkedForDestroy());
}

TEST_F(IngameWindowsTest, DeckPopupShowsTheViewedDeckOnce) {
  GetIngameScreens().openDeckPopup(*world_);
  GetIngameScreens().openDeckPopup(*world_);
  EXPECT_EQ(Count<CDeckPopupWindow>(), 1u);
  CDeckPopupWindow* popup = Find<CDeckPopupWindow>();
  popup->Update(0.033f);
  // The sample game's ship has no decks loaded: it views deck index -1.
  const std::string deck = std::to_string(logic_->Ship().GetViewedDeck() + 1);
  EXPECT_EQ(Joined(*popup->GetDeckName()), "Deck " + deck + "|");
  EXPECT_EQ(Joined(*popup->GetItems()), "This is deck " + deck + ".|");
  CUIButtonGroup* pages = dynamic_cast<CUIButtonGroup*>(GetLayerUIManager(*popup)->GetElement(3));
  ASSERT_NE(pages, nullptr);
  PressTab(*popup, *pages, kDeckBuildingsPage);
  EXPECT_EQ(popup->GetPage(), kDeckBuildingsPage);
  EXPECT_EQ(DeckPictureFrame(0, 5), 5);
  EXPECT_EQ(DeckPictureFrame(4, 5), 9);
}

TEST_F(IngameWindowsTest, SailingClosesEveryStatisticsWindow) {
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  pub->OnSelected();
  GetIngameScreens().openShipStats(*world_, 0);
  GetIngameScreens().openDeckPopup(*world_);
  logic_->CloseStatsWindows();
  EXPECT_EQ(Find<CStructuresWindow>(), nullptr);
  EXPECT_EQ(Find<CShipStatsWindow>(), nullptr);
  EXPECT_EQ(Find<CDeckPopupWindow>(), nullptr);
  EXPECT_FALSE(pub->IsMarkedForDestroy());
}

TEST_F(IngameWindowsTest, LeavingTheGameEmptiesTheQuickSelectLists) {
  CPlaceableObject* pub = Build("Pub");
  ASSERT_NE(pub, nullptr);
  pub->OnSelected();
  ASSERT_FALSE(BuildingQuickQueue().Entries().empty());
  GetIngameScreens().clearQuickSelect();
  EXPECT_TRUE(BuildingQuickQueue().Entries().empty());
}

}  // namespace

// Every guest type reads as what it is on the information page: its sex, an
// age that fits (children under 18, seniors over 60) and at least one trait
// strong enough to be named after "Personality: ".
TEST_F(IngameWindowsTest, EveryGuestTypeShowsItsSexAgeAndANamedTrait) {
  const struct {
    const char* type;
    bool male;
    int minAge, maxAge;
  } types[] = {{"AdultBallroomFemale", false, 18, 99}, {"AdultBallroomMale", true, 18, 99},
               {"AdultFatMale", true, 18, 99},         {"AdultFlirtFemale", false, 18, 99},
               {"SeniorGramps", true, 60, 99},         {"SeniorGranny", false, 60, 99},
               {"CollegeJockMale", true, 18, 99},      {"LittleBoy", true, 1, 17},
               {"LittleGirl", false, 1, 17},           {"AdultNerdyMale", true, 18, 99},
               {"AdultFatFemale", false, 18, 99},      {"AdultTouristFemale", false, 18, 99},
               {"AdultYuppieMale", true, 18, 99}};
  for (const auto& t : types) {
    auto* guest = Person<CGuest>(FindGuestAttributes(t.type));
    ASSERT_NE(guest, nullptr) << t.type;
    const std::string text = GuestInformationText(GatherGuestFacts(*guest), true);
    EXPECT_NE(text.find(t.male ? "Sex: Male\n" : "Sex: Female\n"), std::string::npos) << t.type;
    const size_t age = text.find("Age: ");
    ASSERT_NE(age, std::string::npos) << t.type;
    const int years = std::stoi(text.substr(age + 5));
    EXPECT_GE(years, t.minAge) << t.type;
    EXPECT_LE(years, t.maxAge) << t.type;
    const size_t traits = text.find("Personality: ");
    ASSERT_NE(traits, std::string::npos) << t.type;
    EXPECT_GT(text.size(), traits + std::string("Personality: ").size()) << t.type;
  }
}

// A tooltip raised by the menu bar is gone on the next tick once nothing
// under the mouse raises it again, so it is never left over an open window.
TEST_F(IngameWindowsTest, ATooltipLastsOnlyWhileSomethingRaisesIt) {
  GlobalTooltipText() = "Build";
  world_->Tick(0.033f);
  EXPECT_EQ(GlobalTooltipText(), "");
}

// The deck popup's list buttons on an empty list change nothing, and a page
// pressed again is not rebuilt: what the list holds stays until another page.
TEST_F(IngameWindowsTest, DeckPopupListButtonsAndARepeatedPage) {
  GetIngameScreens().openDeckPopup(*world_);
  CDeckPopupWindow* popup = Find<CDeckPopupWindow>();
  ASSERT_NE(popup, nullptr);
  popup->Update(0.033f);
  CUIButtonGroup* pages = dynamic_cast<CUIButtonGroup*>(GetLayerUIManager(*popup)->GetElement(3));
  ASSERT_NE(pages, nullptr);
  PressTab(*popup, *pages, kDeckBuildingsPage);
  CUIListBox& items = *popup->GetItems();
  ASSERT_TRUE(items.GetRows().empty());
  const int selection = items.GetSelection();
  for (int32_t button : {kStatsMoveDownId, kStatsMoveUpId}) {
    Press(*popup, button);
    EXPECT_EQ(items.GetSelection(), selection) << button;
    EXPECT_EQ(items.firstRow, 0) << button;
  }
  items.AddRow("kept");
  PressTab(*popup, *pages, kDeckBuildingsPage);
  EXPECT_EQ(Joined(items), "kept|");
  PressTab(*popup, *pages, kDeckPeoplePage);
  EXPECT_EQ(Joined(items), "");
  Press(*popup, kStatsCloseId);
  EXPECT_TRUE(popup->IsMarkedForDestroy());
}
