// The boat and course page's data rules over small ship files: the courses a
// ship offers, the course pictures, the route and ship files looked up and the
// ship description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/frontend/BoatCourseFiles.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedWorkingDirectory;
using testing_support::TempDir;

// The routes text is placed right after the [InstantActionRoutes] header, so a case holds only key
// lines; the name serves the failure message.
struct CoursesCase {
  const char* name;
  const char* routes;
  std::vector<int32_t> expected;
};

// Reading ends at the first entry that gives no positive number, and later entries are not
// searched. With Route1 = 1 and Route3 = 3 the absent Route2 ends the list, so the result is {1}
// and not {1, 3}. "ten" counts as no course in the same way.
TEST(BoatCourseFilesTest, CoursesStopAtTheFirstValueOfZeroOrLessAndAfterNine) {
  const CoursesCase cases[] = {
      {"two then zero", "Route1 = 1\nRoute2 = 2\nRoute3 = 0\nRoute4 = 4\n", {1, 2}},
      {"negative ends", "Route1 = 3\nRoute2 = -1\nRoute3 = 5\n", {3}},
      {"gap ends", "Route1 = 1\nRoute3 = 3\n", {1}},
      {"none", "", {}},
      {"nine is the limit", "Route1=1\nRoute2=2\nRoute3=3\nRoute4=4\nRoute5=5\nRoute6=6\nRoute7=7\nRoute8=8\nRoute9=9\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a tenth is not read",
       "Route1=1\nRoute2=2\nRoute3=3\nRoute4=4\nRoute5=5\nRoute6=6\nRoute7=7\nRoute8=8\nRoute9=9\nRoute10=10\n",
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"not a number", "Route1 = ten\n", {}},
  };
  // The cases share one directory and write the same ship.ini, so the reader must take the file's
  // present content on each call.
  TempDir dir;
  for (const CoursesCase& c : cases) {
    // ShipName stands before the section header and must not be taken for a route entry.
    const auto file = dir.Write("ship.ini", std::string("ShipName = X\n[InstantActionRoutes]\n") + c.routes);
    EXPECT_EQ(ReadInstantActionCourses(file.string()), c.expected) << c.name;
  }
  EXPECT_TRUE(ReadInstantActionCourses((dir.Path() / "missing.ini").string()).empty());
}

// The letter counts up from A for course 1, so course 3 gives C and course 26 gives Z. Numbers
// outside 1 to 26 give an empty name instead of a character beyond the alphabet.
TEST(BoatCourseFilesTest, CoursePicturesAreLettersFromA) {
  const std::pair<int32_t, const char*> cases[] = {{1, "COURSEPIC_A"}, {3, "COURSEPIC_C"}, {26, "COURSEPIC_Z"},
                                                   {27, ""},          {0, ""},            {-2, ""}};
  for (const auto& [course, name] : cases) EXPECT_EQ(CoursePictureOf(course), name) << course;
}

// The lookup takes two steps: the course number picks a [RouteNN] section in RouteInfo.ini, and
// the file named there supplies RouteName. A failure at either step gives an empty name. The
// argument is the course number itself, so 1 means [Route01].
TEST(BoatCourseFilesTest, ACoursesNameIsItsRouteFilesRouteName) {
  TempDir dir;
  dir.Write("data/challenge/routes/RouteInfo.ini",
            "[Route01]\nRouteFile = data/objects/routes/a.ini\n[Route02]\nRouteFile = data/objects/routes/b.ini\n"
            "[Route03]\nRouteFile = data/objects/routes/gone.ini\n[Route04]\nRouteFile = ../outside.ini\n"
            "[Route05]\nRouteFile = data/objects/routes/unnamed.ini\n");
  dir.Write("data/objects/routes/a.ini", "[RouteInfo]\nRouteName = Coral Ring\n");
  dir.Write("data/objects/routes/b.ini", "[RouteInfo]\nRouteName = Northern Lights\nRouteDescription = Cold.\n");
  dir.Write("data/objects/routes/unnamed.ini", "[RouteInfo]\nRouteDescription = No name.\n");
  dir.Write("outside.ini", "[RouteInfo]\nRouteName = Outside\n");
  // The lookups use paths relative to the game folder, so the working directory must change before
  // the first call. Declared after dir, this object is destroyed before it.
  ScopedWorkingDirectory cwd(dir.Path());
  const std::pair<int32_t, const char*> cases[] = {
      {1, "Coral Ring"}, {2, "Northern Lights"}, {3, ""} /* missing file */, {4, ""} /* outside the game folder */,
      {5, ""},           {6, ""} /* no such course */, {0, ""}, {-1, ""}};
  for (const auto& [course, name] : cases) EXPECT_EQ(CourseNameOf(course), name) << course;
}

// Boat indices start at 0 and sections at 1: boat 3 reads [Ship4], and boat 2 finds no [Ship3]. An
// index outside 0 to 3 gives no file to start.
TEST(BoatCourseFilesTest, BoatsOutsideTheFourDescribeTheSmallShipAndStartNone) {
  TempDir dir;
  dir.Write("data/ships/shipinfo.ini", "[Ship1]\nShipFile = data/ships/a.ini\n[Ship2]\nShipFile = NULL\n"
                                        "[Ship4]\nShipFile = data/ships/d.ini\n");
  ScopedWorkingDirectory cwd(dir.Path());
  EXPECT_EQ(StartShipFileOfBoat(0), "data/ships/a.ini");
  EXPECT_EQ(StartShipFileOfBoat(1), "") << "NULL names no ship";
  EXPECT_EQ(StartShipFileOfBoat(2), "") << "a missing section";
  EXPECT_EQ(StartShipFileOfBoat(3), "data/ships/d.ini");
  EXPECT_EQ(StartShipFileOfBoat(4), "");
  EXPECT_EQ(StartShipFileOfBoat(-1), "");
  // This file is found although shipinfo.ini has no [Ship3], so the described ship does not depend
  // on that entry.
  EXPECT_STREQ(DescribedShipFileOfBoat(2), "data/ships/FancyShip.ini");
  EXPECT_STREQ(DescribedShipFileOfBoat(7), "data/ships/smallship.ini");
  EXPECT_STREQ(BoatPictureOf(3), "BOATPIC_LARGE");
  // The result here is a null pointer, not an empty string, so a caller has to test it before use.
  EXPECT_EQ(BoatPictureOf(4), nullptr);
}

// GetRouteFile takes an index from 0, unlike CourseNameOf: 4 becomes 5 and reads [Route05], 11
// becomes 12 and reads [Route12].
TEST(BoatCourseFilesTest, TheRouteFileOfACourseIsReadFromItsTwoDigitSection) {
  TempDir dir;
  dir.Write("data/challenge/routes/RouteInfo.ini", "[Route05]\nRouteFile = data/routes/five.ini\n"
                                                    "[Route12]\nRouteFile=data/routes/twelve.ini\n");
  ScopedWorkingDirectory cwd(dir.Path());
  EXPECT_EQ(GetRouteFile(4), "data/routes/five.ini");
  EXPECT_EQ(GetRouteFile(11), "data/routes/twelve.ini");
  EXPECT_EQ(GetRouteFile(0), "") << "a course without an entry";
}

// The name is kept past its space, and it comes first in the text although NumDecks comes first in
// the file. For a missing file the name label remains and the decks line is left out.
TEST(BoatCourseFilesTest, TheDescriptionHoldsTheWholeNameAndTheDecks) {
  TempDir dir;
  const auto ship = dir.Write("ship.ini", "MeshFile = x.mesh\nNumDecks = 3\nShipName = Coral Coaster\n");
  EXPECT_EQ(DescribeShip(ship.string()), "Ship Name: Coral Coaster\nNumber of decks: 3");
  EXPECT_EQ(DescribeShip((dir.Path() / "missing.ini").string()), "Ship Name: ");
}

}  // namespace
