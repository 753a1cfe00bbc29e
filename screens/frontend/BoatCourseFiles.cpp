/*
 * Turns a boat index or course number into file paths, names, pictures and text read from the
 * game's ini files. Boats count from 0 and ini sections from 1, while courses are numbered from 1
 * and GetRouteFile takes that number less 1. A ship file lists its course numbers, GetRouteFile
 * maps a course to its route file, and CourseNameOf reads the name out of that file. No state is
 * kept, so each call reads its file again.
 */
#include "screens/frontend/BoatCourseFiles.h"

#include <cstdio>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "platform/Profile.h"
#include "ship/RouteIni.h"

namespace {

constexpr uint32_t kShipFileChars = 64;
constexpr uint32_t kRouteFileChars = 260;
constexpr uint32_t kCourseChars = 64;

constexpr const char* kDescribedShips[kBoatCount] = {"data/ships/smallship.ini", "data/ships/mediumship.ini",
                                                     "data/ships/FancyShip.ini", "data/ships/BigShip.ini"};
constexpr const char* kBoatPictures[kBoatCount] = {"BOATPIC_SMALL", "BOATPIC_MEDIUM", "BOATPIC_FANCY",
                                                   "BOATPIC_LARGE"};

bool IsBoat(int boat) { return boat >= 0 && boat < kBoatCount; }

// The string is first made `size` characters long as a buffer, then cut to the count the read
// returns, so no trailing zeros stay in it.
std::string ReadProfileText(const char* section, const char* key, const char* fallback, uint32_t size,
                            const char* path) {
  std::string out(size, '\0');
  out.resize(platform::GetPrivateProfileString(section, key, fallback, out.data(), size, path));
  return out;
}

// The whole value after the key (a ship name may hold blanks).
std::string ValueOf(const char* text, const char* key) {
  // Blanks and carriage returns are trimmed from the end only, so "Fancy Ship \r" becomes "Fancy
  // Ship".
  std::string value;
  if (!GetValueText(text, key, value)) return {};
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  return value;
}

}  // namespace

std::string StartShipFileOfBoat(int boat) {
  if (!IsBoat(boat)) return {};
  const std::string section = "Ship" + std::to_string(boat + 1);
  std::string file = ReadProfileText(section.c_str(), "ShipFile", "NULL", kShipFileChars, kShipInfoFile);
  return file == "NULL" ? std::string() : file;
}

const char* DescribedShipFileOfBoat(int boat) { return kDescribedShips[IsBoat(boat) ? boat : 0]; }

const char* BoatPictureOf(int boat) { return IsBoat(boat) ? kBoatPictures[boat] : nullptr; }

std::string GetRouteFile(int courseIndex) {
  char section[24];
  // At least two digits: index 0 gives "Route01" and index 11 gives "Route12".
  std::snprintf(section, sizeof section, "Route%.2d", courseIndex + 1);
  return ReadProfileText(section, "RouteFile", "", kRouteFileChars, kRouteInfoFile);
}

std::string CourseNameOf(int32_t course) {
  if (course <= 0) return std::string();
  std::string text;
  ReadConfinedIniText(GetRouteFile(course - 1), "CourseName", false, text);
  return IniTextString(text, "RouteInfo", "RouteName", "");
}

std::vector<int32_t> ReadInstantActionCourses(const std::string& shipFile) {
  std::vector<int32_t> courses;
  for (int key = 1; key <= kMaxCourses; ++key) {
    const std::string name = "Route" + std::to_string(key);
    const std::string value = ReadProfileText("InstantActionRoutes", name.c_str(), "0", kCourseChars, shipFile.c_str());
    const int32_t course = static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
    // A missing key reads as "0" and ends the list, so the keys must run without a gap: with
    // Route1=3, Route2=5 and no Route3, the result is 3, 5 and Route4 is never read.
    if (course <= 0) break;
    courses.push_back(course);
  }
  return courses;
}

std::string CoursePictureOf(int32_t course) {
  if (course < 1 || course > 26) return {};
  std::string name = "COURSEPIC_#";
  // Replaces the '#' placeholder: 64 + 1 is 'A' and 64 + 26 is 'Z', which is why the range is
  // checked first.
  name.back() = static_cast<char>(64 + course);
  return name;
}

std::string DescribeShip(const std::string& shipFile) {
  std::string text = "Ship Name: ";
  uint32_t size = 0;
  FileBuffer file = LoadFile(shipFile.c_str(), &size);
  if (!file) return text;
  text += ValueOf(file.get(), "ShipName");
  text += "\nNumber of decks: ";
  text += ValueOf(file.get(), "NumDecks");
  return text;
}
