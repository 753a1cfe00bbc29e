/*
 * Keeps the chosen boat and course, shows them in the scene and starts a game on the pair. Showing
 * a boat reloads the course list from its ship file, goes back to the first course and then shows
 * that course. ChosenCourse turns the list index into a course number, and both the course display
 * and the game start go through it. Press steps the choice or hands it to StartChosenGame.
 */
#include "screens/frontend/BoatCoursePage.h"

#include "framework/FileUtils.h"
#include "screens/frontend/BoatCourseFiles.h"
#include "screens/frontend/FrontEndPageHost.h"
#include "screens/frontend/ProfilePage.h"
#include "ship/CruiseRoute.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"

namespace {

constexpr const char* kBoatDescription = "BOATSELSCREEN_BOATDESCRIPT";
constexpr const char* kCourseDescription = "COURSESELSCREEN_COURSEDESCRIPT";
constexpr const char* kCareerCourseName = "CAREER_COURSENAME";

// A null scene or an element the scene lacks is skipped, so callers may name elements that belong
// to another page.
void PlayPicture(C3DUIManager* scene, const char* name, const char* picture) {
  C3DUIElement* element = scene != nullptr ? scene->FindElementAny(name) : nullptr;
  if (element != nullptr) element->PlayAnimationByName(picture);
}

}  // namespace

// The index is a position in the list, not a course number: with courses 3, 5, 8 and index 1 the
// result is 5. Since the index can be set from outside, it is checked here on every use.
int32_t CBoatCoursePage::ChosenCourse() const {
  if (courseIndex_ < 0 || static_cast<size_t>(courseIndex_) >= courses_.size()) return 0;
  return courses_[static_cast<size_t>(courseIndex_)];
}

void CBoatCoursePage::ShowBoatDescription(C3DUIManager* scene) {
  if (const char* picture = BoatPictureOf(boatIndex_)) PlayPicture(scene, "BOATPIC", picture);
  const std::string shipFile = DescribedShipFileOfBoat(boatIndex_);
  if (C3DUITextField* box = FindTextField(scene, kBoatDescription)) {
    box->Clear();
    box->SetJustification(kJustifyLeft);
    box->SetWordWrap(true);
    box->AddText(DescribeShip(shipFile).c_str(), true);
  }
  courses_ = ReadInstantActionCourses(shipFile);
  // The old index belonged to the previous boat's list, so it must be reset after the reload and
  // before the course is shown.
  courseIndex_ = 0;
  ShowCourseDescription(scene);
  DebugPrintf("CMainScreen: boat %d shown\n", boatIndex_);
}

// A boat without courses shows no course picture and an empty description.
void CBoatCoursePage::ShowCourseDescription(C3DUIManager* scene) const {
  const int32_t course = ChosenCourse();
  const std::string picture = CoursePictureOf(course);
  // Both picture elements are tried, and PlayPicture passes over one that is not in the scene.
  for (const char* name : {"COURSEPIC", "CAREER_COURSEPIC"}) {
    if (!picture.empty()) PlayPicture(scene, name, picture.c_str());
  }
  if (C3DUITextField* box = FindTextField(scene, kCourseDescription)) {
    box->SetWordWrap(true);
    box->Clear();
    if (course > 0) box->AddText(CruiseRoute::GetDescription(GetRouteFile(course - 1)).c_str(), true);
  }
  // The career page names the course it sails.
  if (C3DUITextField* name = FindTextField(scene, kCareerCourseName)) {
    name->Clear();
    name->AddText(CourseNameOf(course).c_str(), true);
  }
  DebugPrintf("CMainScreen: course %d shown\n", course);
}

void CBoatCoursePage::Press(const std::string& name, C3DUIManager* scene, FrontEndPageHost& host) {
  if (name == "BACK") host.SetState(kMenuBookClosing, kMenuPlay);
  if (name == "BOATSEL_NEXT" || name == "BOATSEL_PREVIOUS") {
    // The step wraps at both ends: from boat 0, previous gives (-1 % 4 + 4) % 4 = 3, and from boat
    // 3, next gives 0.
    boatIndex_ = StepWrapped(boatIndex_, name == "BOATSEL_NEXT" ? 1 : -1, kBoatCount);
    ShowBoatDescription(scene);
  }
  if (name == "COURSESEL_NEXT" || name == "COUSRESEL_PREVIOUS") {
    courseIndex_ = StepWrapped(courseIndex_, name == "COURSESEL_NEXT" ? 1 : -1, static_cast<int>(courses_.size()));
    ShowCourseDescription(scene);
  }
  if (name == "OK") StartChosenGame({}, host);
}

// Without a course, or without a ship to start on, the page stays and says so.
bool CBoatCoursePage::StartChosenGame(const StartedGameSettings& settings, FrontEndPageHost& host) const {
  const int32_t course = ChosenCourse();
  if (course <= 0) {
    host.ShowNotice("Please choose a course first.");
    return false;
  }
  NewGameChoice choice;
  // The ship to start on comes from the ship info file, not from the file the description was read
  // from, so a boat can be described here and still have nothing to sail.
  choice.shipFile = StartShipFileOfBoat(boatIndex_);
  choice.routeFile = GetRouteFile(course - 1);
  choice.boat = static_cast<uint32_t>(boatIndex_);
  choice.course = static_cast<uint32_t>(course);
  // A boat index outside 0 to 3 also ends here, because StartShipFileOfBoat returns an empty name
  // for it.
  if (choice.shipFile.empty()) {
    host.ShowNotice("This ship cannot be sailed.");
    return false;
  }
  return host.StartGame(choice, settings);
}
