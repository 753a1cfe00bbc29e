#pragma once
// Where the boat and course pages find their ships and courses: the ship file
// a boat starts on, the ship file it is described by, the courses it offers
// and the route file of a course.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kBoatCount = 4;
inline constexpr int kMaxCourses = 9;
inline constexpr const char* kShipInfoFile = "data/ships/shipinfo.ini";
inline constexpr const char* kRouteInfoFile = "data/challenge/routes/RouteInfo.ini";

// The page's next or previous pick in a list of `count`, wrapping at both
// ends; 0 for an empty list.
inline int StepWrapped(int value, int step, int count) {
  if (count <= 0) return 0;
  return ((value + step) % count + count) % count;
}

// The "ShipFile" of section "Ship<boat + 1>"; empty when it is missing (or
// "NULL"), so that nothing starts on it.
std::string StartShipFileOfBoat(int boat);
// The file the page describes the boat by; the small ship outside 0 to 3.
const char* DescribedShipFileOfBoat(int boat);
// The animation "BOATPIC" plays for the boat; null outside 0 to 3.
const char* BoatPictureOf(int boat);
// The "RouteFile" of section "Route<courseIndex + 1, two digits>"; empty when
// missing. Callers pass the course number minus 1.
std::string GetRouteFile(int courseIndex);
// The "RouteName" of course number `course`'s route file; empty for course
// 0 or less, or a route file that is refused or cannot be read.
std::string CourseNameOf(int32_t course);
// The ship file's "InstantActionRoutes" Route1..Route9 in order, up to the
// first value of 0 or less.
std::vector<int32_t> ReadInstantActionCourses(const std::string& shipFile);
// "COURSEPIC_" and the letter of the course (A for course 1); empty for a
// course outside 1 to 26.
std::string CoursePictureOf(int32_t course);
// "Ship Name: <name>" and, when the ship file could be read, a new line
// "Number of decks: <decks>".
std::string DescribeShip(const std::string& shipFile);
