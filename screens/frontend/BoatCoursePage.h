#pragma once
// The main menu's boat and course page: the ship's picture and description,
// the courses it offers, and the start of a new game on the chosen pair. The
// career and challenge pages share its choice.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/frontend/FrontEndGame.h"

class C3DUIManager;
class FrontEndPageHost;

class CBoatCoursePage {
 public:
  int32_t GetBoatIndex() const { return boatIndex_; }
  void SetBoatIndex(int32_t boat) { boatIndex_ = boat; }
  int32_t GetCourseIndex() const { return courseIndex_; }
  void SetCourseIndex(int32_t course) { courseIndex_ = course; }
  const std::vector<int32_t>& GetCourses() const { return courses_; }
  // The course number at the course index; 0 when the list has none there.
  int32_t ChosenCourse() const;

  void ShowBoatDescription(C3DUIManager* scene);
  void ShowCourseDescription(C3DUIManager* scene) const;
  void Press(const std::string& name, C3DUIManager* scene, FrontEndPageHost& host);
  bool StartChosenGame(const StartedGameSettings& settings, FrontEndPageHost& host) const;

 private:
  int32_t boatIndex_ = 0;
  int32_t courseIndex_ = 0;
  std::vector<int32_t> courses_;
};
