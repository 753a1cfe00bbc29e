// The boat and course page on the sample content: stepping through the
// boats and courses, and what the book's OK hands to the game starter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "framework/UIActionLayer.h"
#include "platform/MessageBox.h"
#include "screens/FrontEndFixture.h"
#include "screens/frontend/FrontEndGame.h"
#include "screens/frontend/GameStarter.h"
#include "screens/frontend/MainScreen.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "render/Dxt3.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "ship/BoatLevel.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUIManager.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UISprite.h"

namespace {

using frontend_test::FieldText;
using frontend_test::FrontEndWorld;
using frontend_test::Press;
using frontend_test::RecordingStarter;


class BoatCoursePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world_.ContentWritten());
    screen_ = new CMainScreen(false);
    world_.World().PushLayer(screen_);
    screen_->SetState(kMenuBoatAndCourse, -1);
  }
  void Click(const char* button) {
    Press(screen_->GetScene(), button);
    screen_->Update(0.01f);
  }
  // Replaces the sample's small ship by one with the courses of the given INI lines.
  void WriteSmallShipCourses(const std::string& lines) {
    std::ofstream(world_.Folder() / "data/ships/smallship.ini") << "ShipName = Test\nNumDecks = 1\n[InstantActionRoutes]\n"
                                                                 << lines;
  }

  // The texture the element's piece shows now; null without one.
  const CTexture* Shown(const char* name) {
    C3DUIElement* element = screen_->GetScene()->FindElementAny(name);
    CMeshInstance* piece = element != nullptr ? element->GetMesh() : nullptr;
    if (piece == nullptr || piece->GetMesh() == nullptr || piece->GetMesh()->faceTextures.empty()) return nullptr;
    piece->GetLocal();
    return piece->GetTexture(piece->GetMesh()->faceTextures[0].textureSlot);
  }
  std::string ShownTexture(const char* name) {
    const CTexture* texture = Shown(name);
    return texture != nullptr ? texture->name : "no texture";
  }

  FrontEndWorld world_;
  RecordingStarter starter_;
  platform::MessageBoxCapture boxes_;
  CMainScreen* screen_ = nullptr;
};

TEST_F(BoatCoursePageTest, BoatsCycleBothWaysAndEachStepGoesBackToTheFirstCourse) {
  const std::pair<const char*, int32_t> steps[] = {{"BOATSEL_NEXT", 1},     {"BOATSEL_NEXT", 2},
                                                   {"BOATSEL_NEXT", 3},     {"BOATSEL_NEXT", 0},
                                                   {"BOATSEL_PREVIOUS", 3}, {"BOATSEL_PREVIOUS", 2},
                                                   {"BOATSEL_PREVIOUS", 1}, {"BOATSEL_PREVIOUS", 0}};
  for (const auto& [button, boat] : steps) {
    Click(button);
    EXPECT_EQ(screen_->GetBoatIndex(), boat) << button;
    EXPECT_EQ(screen_->GetCourseIndex(), 0);
  }
}

// Each boat shows its own ship's picture and its first course's chart, on
// this page and on the career page.
TEST_F(BoatCoursePageTest, EachBoatShowsItsOwnPictureAndItsFirstCoursesChart) {
  EXPECT_EQ(ShownTexture("BOATPIC"), "BOATPIC_SMALL");
  EXPECT_EQ(ShownTexture("COURSEPIC"), "COURSEPIC_A");
  const struct {
    const char* picture;
    const char* chart;  // the letter of the boat's first course
  } boats[] = {{"BOATPIC_MEDIUM", "A"}, {"BOATPIC_FANCY", "B"}, {"BOATPIC_LARGE", "A"}, {"BOATPIC_SMALL", "A"}};
  for (const auto& boat : boats) {
    Click("BOATSEL_NEXT");
    EXPECT_EQ(ShownTexture("BOATPIC"), boat.picture);
    EXPECT_EQ(ShownTexture("COURSEPIC"), std::string("COURSEPIC_") + boat.chart) << boat.picture;
    EXPECT_EQ(ShownTexture("CAREER_COURSEPIC"), std::string("CAREER_COURSEPIC_") + boat.chart) << boat.picture;
  }
}

// The big ship offers every course: the arrows step through them, each with
// a chart and a description of its own.
TEST_F(BoatCoursePageTest, TheCourseArrowsShowEachCoursesOwnChartAndDescription) {
  for (int i = 0; i < 3; ++i) Click("BOATSEL_PREVIOUS");
  ASSERT_EQ(screen_->GetBoatIndex(), 1);
  Click("BOATSEL_NEXT");
  Click("BOATSEL_NEXT");
  ASSERT_EQ(screen_->GetCourses(), (std::vector<int32_t>{1, 2, 3, 4}));
  std::set<std::string> descriptions;
  for (const char* chart : {"B", "C", "D", "A"}) {
    Click("COURSESEL_NEXT");
    EXPECT_EQ(ShownTexture("COURSEPIC"), std::string("COURSEPIC_") + chart);
    EXPECT_EQ(ShownTexture("CAREER_COURSEPIC"), std::string("CAREER_COURSEPIC_") + chart);
    const std::string description = FieldText(screen_->GetScene(), "COURSESELSCREEN_COURSEDESCRIPT");
    EXPECT_FALSE(description.empty()) << chart;
    descriptions.insert(description);
  }
  EXPECT_EQ(descriptions.size(), 4u);
  Click("COUSRESEL_PREVIOUS");
  EXPECT_EQ(ShownTexture("COURSEPIC"), "COURSEPIC_D") << "back from the first to the last";
}

TEST_F(BoatCoursePageTest, TheLoadingScreenShowsThePictureOfTheChosenCourse) {
  InstallFrontEndGameStarter(&world_.World());
  ASSERT_EQ(screen_->GetCourses(), (std::vector<int32_t>{1, 2}));
  // The menu's selection is the course's number: course 1 has picture 6, course 2 picture 4.
  for (const int frame : {6, 4}) {
    CBoatLevel level;
    ASSERT_TRUE(level.ShowLoadScreen());
    auto* layer = dynamic_cast<CUIActionLayer*>(world_.World().GetLayers().back());
    ASSERT_NE(layer, nullptr);
    auto* courses = dynamic_cast<CUISprite*>(GetLayerUIManager(*layer)->FindElement(2));
    ASSERT_NE(courses, nullptr);
    EXPECT_EQ(courses->GetSprite()->frameIndex, frame);
    Click("COURSESEL_NEXT");
  }
  InstallFrontEndGameStarter(nullptr);
}

// The caption's ink box in the bottom band of a shown picture, as a width
// over height on the screen (the texture stretched over a w x h piece).
float CaptionAspectOnScreen(const CTexture* texture, float w, float h) {
  if (texture == nullptr || texture->GetBitmap() == nullptr) return 0.0f;
  const CTextureBitmap& bitmap = *texture->GetBitmap();
  if ((bitmap.flags & kBitmapDxt3) == 0) return 0.0f;
  const std::vector<uint8_t> argb = DecodeDxt3Image(bitmap.pixels, bitmap.width, bitmap.height);
  // Inside the frame and the band's top edge; the texture's rows run from
  // the picture's bottom up.
  const int side = static_cast<int>(bitmap.width), margin = side / 24;
  int left = side, right = -1, top = side, bottom = -1;
  for (int y = margin; y < side / 5 - margin; ++y) {
    for (int x = margin; x < side - margin; ++x) {
      const uint8_t* p = &argb[(static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)) * 4];
      if (p[0] + p[1] + p[2] >= 400) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < left || bottom < top) return 0.0f;
  return static_cast<float>(right - left + 1) * w / (static_cast<float>(bottom - top + 1) * h);
}

// The career page's chart is drawn for its own, smaller and squarer,
// picture: its caption keeps the shape it has on the course page.
TEST_F(BoatCoursePageTest, TheCareerPageDrawsTheChartAtItsOwnPicturesProportions) {
  const float course = CaptionAspectOnScreen(Shown("COURSEPIC"), 210.0f, 100.0f);
  const float career = CaptionAspectOnScreen(Shown("CAREER_COURSEPIC"), 110.0f, 90.0f);
  ASSERT_GT(course, 1.0f) << "a caption lies in the band";
  EXPECT_NEAR(career / course, 1.0f, 0.25f) << course << " on the course page, " << career << " on the career page";
}

TEST_F(BoatCoursePageTest, CoursesCycleWithinTheBoatsListAndStopAtAZero) {
  WriteSmallShipCourses("Route1 = 1\nRoute2 = 2\nRoute3 = 0\nRoute4 = 4\n");
  screen_->ShowBoatDescription();
  EXPECT_EQ(screen_->GetCourses(), (std::vector<int32_t>{1, 2}));
  Click("COURSESEL_NEXT");
  EXPECT_EQ(screen_->GetCourseIndex(), 1);
  EXPECT_EQ(screen_->GetSelectionIndex(), 2) << "the course number at the index";
  Click("COURSESEL_NEXT");
  EXPECT_EQ(screen_->GetCourseIndex(), 0);
  Click("COUSRESEL_PREVIOUS");
  EXPECT_EQ(screen_->GetCourseIndex(), 1);
}

TEST_F(BoatCoursePageTest, OkStartsTheShipOfShipInfoOnTheCoursesRouteAndTheMenuGoes) {
  Click("BOATSEL_NEXT");
  Click("OK");
  ASSERT_EQ(starter_.started.size(), 1u);
  const NewGameChoice& choice = starter_.started[0];
  EXPECT_EQ(choice.shipFile, "data/ships/mediumship.ini");
  EXPECT_EQ(choice.routeFile, "data/objects/routes/CoralRing.ini");
  EXPECT_EQ(choice.boat, 1u);
  EXPECT_EQ(choice.course, 1u);
  EXPECT_TRUE(screen_->IsMarkedForDestroy());
}

TEST_F(BoatCoursePageTest, OkStartsTheCourseTheArrowsChose) {
  Click("COURSESEL_NEXT");
  Click("OK");
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(starter_.started[0].shipFile, "data/ships/smallship.ini");
  EXPECT_EQ(starter_.started[0].routeFile, "data/objects/routes/SaltmarrowRun.ini");
  EXPECT_EQ(starter_.started[0].course, 2u);
}

// A start refused once the world was cleared for the game took what the menu
// draws: a fresh menu on the same page takes its place.
TEST_F(BoatCoursePageTest, AStartRefusedAfterTheWorldWasClearedOpensTheMenuAgainOnThePage) {
  starter_.answer = false;
  starter_.cleared = true;
  Click("OK");
  EXPECT_EQ(starter_.started.size(), 1u);
  EXPECT_TRUE(screen_->IsMarkedForDestroy());
  std::vector<CMainScreen*> menus;
  for (CGameActionLayer* layer : world_.World().GetLayers()) {
    auto* menu = dynamic_cast<CMainScreen*>(layer);
    if (menu != nullptr && !menu->IsMarkedForDestroy()) menus.push_back(menu);
  }
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_NE(menus[0], screen_);
  EXPECT_EQ(menus[0]->GetState(), kMenuBoatAndCourse);
}

TEST_F(BoatCoursePageTest, AFailedStartKeepsTheMenu) {
  starter_.answer = false;
  Click("OK");
  EXPECT_EQ(starter_.started.size(), 1u);
  EXPECT_FALSE(screen_->IsMarkedForDestroy());
  EXPECT_EQ(screen_->GetState(), kMenuBoatAndCourse);
}

TEST_F(BoatCoursePageTest, ABoatWithoutCoursesStartsNothingAndSaysSo) {
  std::filesystem::remove(world_.Folder() / "data/ships/smallship.ini");
  screen_->ShowBoatDescription();
  EXPECT_TRUE(screen_->GetCourses().empty());
  EXPECT_EQ(screen_->GetSelectionIndex(), 0);
  Click("COURSESEL_NEXT");
  EXPECT_EQ(screen_->GetCourseIndex(), 0);
  Click("OK");
  EXPECT_TRUE(starter_.started.empty());
  EXPECT_FALSE(screen_->IsMarkedForDestroy());
  ASSERT_EQ(boxes_.Messages().size(), 1u);
  EXPECT_EQ(boxes_.Messages()[0].text, "Please choose a course first.");
}

TEST_F(BoatCoursePageTest, WithoutAStarterTheMenuStaysAndSaysSo) {
  SetFrontEndGameStarter(nullptr);
  Click("OK");
  EXPECT_FALSE(screen_->IsMarkedForDestroy());
  ASSERT_EQ(boxes_.Messages().size(), 1u);
}

}  // namespace
