// The sample route's map as the generator draws it, read back through the
// game's own Targa loader and sailed by the route: every leg steered
// straight from port to port stays off the land and arrives.
#include "tools/content/voyage/RouteMapArt.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/FileRef.h"
#include "render/Texture.h"
#include "render/TextureResources.h"
#include "ship/CruiseRoute.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace {

TEST(RouteMapArtTest, LandRisesFromTheChannelToSolidLand) {
  const struct {
    float distance;
    int alpha;
  } cases[] = {
      {0.0f, 0},
      {kChannelPixels, 0},
      {kChannelPixels + kCoastPixels / 2.0f, 128},
      {kChannelPixels + kCoastPixels, 255},
      {kChannelPixels + kCoastPixels + 1.0f, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(LandAlpha(c.distance), c.alpha) << c.distance;
}

TEST(RouteMapArtTest, DistanceIsToTheNearestLegOfTheRingIncludingTheWayHome) {
  const std::vector<MapPair> ports = {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}};
  EXPECT_FLOAT_EQ(DistanceToLegs(50.0f, 10.0f, ports), 10.0f);
  EXPECT_FLOAT_EQ(DistanceToLegs(110.0f, 50.0f, ports), 10.0f);
  // The last leg, from the third port home, is a leg too.
  EXPECT_NEAR(DistanceToLegs(40.0f, 60.0f, ports), std::sqrt(200.0f), 1e-4f);
  EXPECT_FLOAT_EQ(DistanceToLegs(-3.0f, -4.0f, ports), 5.0f);
  EXPECT_FLOAT_EQ(DistanceToLegs(3.0f, 4.0f, {}), 256.0f);
}

class SampleRouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> written;
    ASSERT_TRUE(WriteRouteMaps(SOLVANTIS_SOURCE_DIR, dir.Path() / "data", written));
    ASSERT_EQ(written.size(), 2u);
    const std::string routeFile = std::string(SOLVANTIS_SOURCE_DIR) + "/data/objects/routes/CoralRing.ini";
    route.LoadText("data/objects/routes/CoralRing.ini", testing_support::ReadFileText(routeFile));
    FileRef ref;
    ref.Set("data/textures/routes/coralring/CoralRingLand.tga", -1);
    ASSERT_TRUE(land.LoadTGA(&ref, kTargaRequestFlags));
    route.textures.land = &land;
  }

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  CruiseRoute route;
  CTexture land;
};

// Sails the leg with the heading it starts on; what the route answered last.
RouteResult SailStraight(CruiseRoute& route, int32_t port) {
  constexpr ShipSailing kShip{20.0f, 1.0f};
  route.fuel = route.StartLeg(port) * kShip.fuelConsumption;
  for (int tick = 0; tick < 100000; ++tick) {
    const RouteResult result = route.Advance(0.1f, kShip);
    if (result != kRouteSailing) return result;
  }
  return kRouteSailing;
}

TEST_F(SampleRouteTest, EveryLegSailedStraightArrivesAtItsPort) {
  const int32_t ports = static_cast<int32_t>(route.GetPorts().size());
  ASSERT_EQ(ports, 4);
  // Two laps: the hazards start each leg somewhere else within their spread.
  for (int32_t leg = 1; leg <= 2 * ports; ++leg) {
    EXPECT_EQ(SailStraight(route, leg % ports), kRouteArrived) << "leg " << leg;
    EXPECT_EQ(route.GetDestination(), leg % ports);
  }
}

TEST_F(SampleRouteTest, SteeringInlandRunsAground) {
  route.fuel = route.StartLeg(1) * 1.0f;
  route.Turn(1.2f);
  RouteResult result = kRouteSailing;
  for (int tick = 0; tick < 100000 && result == kRouteSailing; ++tick) result = route.Advance(0.1f, {20.0f, 1.0f});
  EXPECT_EQ(result, kRouteAground);
}

}  // namespace
