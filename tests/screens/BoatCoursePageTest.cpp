// The boat and course page on the sample content: stepping through the
// boats and courses, and what the book's OK hands to the game starter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "screens/FrontEndFixture.h"
#include "screens/FrontEndGame.h"
#include "screens/MainScreen.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "render/Texture.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUIManager.h"

namespace {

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

  // The name of the texture the element's piece shows now.
  std::string ShownTexture(const char* name) {
    C3DUIElement* element = screen_->GetScene()->FindElementAny(name);
    CMeshInstance* piece = element != nullptr ? element->GetMesh() : nullptr;
    if (piece == nullptr || piece->GetMesh() == nullptr || piece->GetMesh()->faceTextures.empty()) return "no piece";
    piece->GetLocal();
    const CTexture* texture = piece->GetTexture(piece->GetMesh()->faceTextures[0].textureSlot);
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

// Each boat shows its own ship's picture; the boats' one course shows its
// chart on this page and on the career page.
TEST_F(BoatCoursePageTest, EachBoatShowsItsOwnPictureAndItsCourseItsChart) {
  EXPECT_EQ(ShownTexture("BOATPIC"), "BOATPIC_SMALL");
  const char* pictures[] = {"BOATPIC_MEDIUM", "BOATPIC_FANCY", "BOATPIC_LARGE", "BOATPIC_SMALL"};
  for (const char* picture : pictures) {
    Click("BOATSEL_NEXT");
    EXPECT_EQ(ShownTexture("BOATPIC"), picture);
    EXPECT_EQ(ShownTexture("COURSEPIC"), "COURSEPIC_A");
    EXPECT_EQ(ShownTexture("CAREER_COURSEPIC"), "COURSEPIC_A");
  }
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
