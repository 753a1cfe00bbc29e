// The sample routes' maps as the generator draws them, read back through the
// game's own Targa loader and sailed by each route: every leg steered
// straight from port to port stays off the land and arrives.
#include "tools/content/voyage/RouteMapArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>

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

// A sample route, its land layer and the ports it calls at.
struct SampleRoute {
  const char* file;
  const char* land;
  int32_t ports;
};

constexpr SampleRoute kSampleRoutes[] = {
    {"data/objects/routes/CoralRing.ini", "data/textures/routes/coralring/CoralRingLand.tga", 4},
    {"data/objects/routes/SaltmarrowRun.ini", "data/textures/routes/saltmarrowrun/SaltmarrowRunLand.tga", 3},
    {"data/objects/routes/LanternLoop.ini", "data/textures/routes/lanternloop/LanternLoopLand.tga", 3},
    {"data/objects/routes/BrinecliffDash.ini", "data/textures/routes/brinecliffdash/BrinecliffDashLand.tga", 2},
};

// Named by its file in test listings.
void PrintTo(const SampleRoute& route, std::ostream* out) { *out << route.file; }

class SampleRouteTest : public ::testing::TestWithParam<SampleRoute> {
 protected:
  // The maps are drawn once for all the routes' tests.
  static void SetUpTestSuite() {
    maps_ = std::make_unique<testing_support::TempDir>();
    ASSERT_TRUE(WriteRouteMaps(SOLVANTIS_SOURCE_DIR, maps_->Path() / "data", written_));
  }
  static void TearDownTestSuite() { maps_.reset(); }

  void SetUp() override {
    ASSERT_EQ(written_.size(), 2 * std::size(kSampleRoutes)) << "two layers of each route";
    const std::string routeFile = std::string(SOLVANTIS_SOURCE_DIR) + "/" + GetParam().file;
    route.LoadText(GetParam().file, testing_support::ReadFileText(routeFile));
    FileRef ref;
    ref.Set(GetParam().land, -1);
    ASSERT_TRUE(land.LoadTGA(&ref, kTargaRequestFlags));
    route.textures.land = &land;
  }

  static inline std::unique_ptr<testing_support::TempDir> maps_;
  static inline std::vector<std::string> written_;
  testing_support::ScopedWorkingDirectory cwd{maps_->Path()};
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

TEST_P(SampleRouteTest, EveryLegSailedStraightArrivesAtItsPort) {
  const int32_t ports = static_cast<int32_t>(route.GetPorts().size());
  ASSERT_EQ(ports, GetParam().ports);
  // Two laps: the hazards start each leg somewhere else within their spread.
  for (int32_t leg = 1; leg <= 2 * ports; ++leg) {
    EXPECT_EQ(SailStraight(route, leg % ports), kRouteArrived) << "leg " << leg;
    EXPECT_EQ(route.GetDestination(), leg % ports);
  }
}

TEST_P(SampleRouteTest, SteeringInlandRunsAground) {
  route.fuel = route.StartLeg(1) * 1.0f;
  route.Turn(1.2f);
  RouteResult result = kRouteSailing;
  for (int tick = 0; tick < 100000 && result == kRouteSailing; ++tick) result = route.Advance(0.1f, {20.0f, 1.0f});
  EXPECT_EQ(result, kRouteAground);
}

INSTANTIATE_TEST_SUITE_P(EachCourse, SampleRouteTest, ::testing::ValuesIn(kSampleRoutes),
                         [](const ::testing::TestParamInfo<SampleRoute>& sample) {
                           const std::string file = sample.param.file;
                           const size_t slash = file.find_last_of('/');
                           return file.substr(slash + 1, file.find('.') - slash - 1);
                         });

}  // namespace
