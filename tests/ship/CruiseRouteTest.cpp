/*
 * Checks the cruise route: reading it from text, sailing its legs, the dangers on the way, its
 * saved record and the drawing of its map. Most tests build a route from text, set fuel and ship
 * position by hand, then compare the warning from CheckDanger with the result of one short
 * Advance. Positions are map pixels, and a scale of miles per pixel turns them into distances, so
 * at the default scale of 1 both read the same. Record tests save to bytes, alter or shorten them
 * and load them into another route. Textures lent to a route belong to the test or to the
 * registry.
 */
#include "ship/CruiseRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/ResourceRegistry.h"
#include "framework/WorldFakes.h"
#include "platform/Random.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"
#include "scene/SceneFakes.h"
#include "support/TempDir.h"

namespace {

// A route of ours: the home dock and three ports far from every edge.
std::string RouteText(const std::string& hazards = "", int hazardCount = 0, const char* milesPerPixel = "1") {
  // The hazard sections are put at the end, and hazardCount has to match the number of them in the
  // text.
  return "[RouteInfo]\nRouteName=Coral Ring\nNumberOfPorts=3\nNumHazards=" + std::to_string(hazardCount) +
         "\nMilesPerPixel=" + milesPerPixel +
         "\n[DockInfo]\nDockName=Home\nPosition=50,50\n[Port1]\nDockName=North\nPosition=50,200\n"
         "[Port2]\nDockName=East\nPosition=200,200\n[Port3]\nDockName=South\nPosition=200,50\n" +
         hazards;
}

// Hazard sections are numbered from 1.
std::string Hazard(int number, const char* type, float x, float y, float size) {
  return "[Hazard" + std::to_string(number) + "]\nHazardType=" + type + "\nPosition=" + std::to_string(x) + "," +
         std::to_string(y) + "\nSize=" + std::to_string(size) + "\n";
}

CruiseRoute Loaded(const std::string& text) {
  CruiseRoute route;
  route.LoadText("data/objects/routes/coral.ini", text);
  return route;
}

// A speed of zero keeps the ship where the test put it, so Advance judges that exact spot.
constexpr ShipSailing kAnchored{0.0f, 1.0f};

}  // namespace

// The home dock takes index 0 and Port1 follows at 1, which makes four docks from three ports.
// Axis 0 of the heading points forward: the first port is at the same x as home with a larger y,
// so the ship faces along y.
TEST(CruiseRouteTest, LoadsPortsAndStartsAtHomeFacingTheFirstPort) {
  CruiseRoute route = Loaded(RouteText());
  ASSERT_EQ(route.GetPorts().size(), 4u);
  EXPECT_EQ(route.GetName(), "Coral Ring");
  EXPECT_EQ(route.GetPorts()[2]->dockName, "East");
  EXPECT_EQ(route.GetPorts()[0]->dockMeshName, "tropic/tropic_c.MESH");
  EXPECT_EQ(route.GetPorts()[0]->GetModelPath(), "data/terrain/ports/tropic/tropic_c.MESH");
  EXPECT_FLOAT_EQ(route.GetShipPosition().x, 50.0f);
  EXPECT_FLOAT_EQ(route.GetShipPosition().y, 50.0f);
  EXPECT_NEAR(route.GetHeading().GetAxis(0).y, 1.0f, 1e-6f);
}

TEST(CruiseRouteTest, MissingScaleKeepsOneMilePerPixelAndCountsAreBounded) {
  EXPECT_FLOAT_EQ(Loaded(RouteText("", 0, "")).GetMilesPerPixel(), 1.0f);
  EXPECT_FLOAT_EQ(Loaded(RouteText("", 0, "2.5")).GetMilesPerPixel(), 2.5f);
  // A count from the file is held within limits before docks are made: two thousand million ports
  // become 1000 plus the home dock, and a negative hazard count becomes none.
  CruiseRoute huge = Loaded("[RouteInfo]\nNumberOfPorts=2000000000\nNumHazards=-5\n");
  EXPECT_EQ(huge.GetPorts().size(), 1001u);
  EXPECT_TRUE(huge.GetHazards().empty());
}

// Four docks have indices 0 to 3, so leg 4 leads back to 0. The miles returned are those still to
// sail after the first 8 pixels: 150 - 8 = 142.
TEST(CruiseRouteTest, LegsWrapToTheHomeDock) {
  CruiseRoute route = Loaded(RouteText());
  route.StartLeg(3);
  EXPECT_EQ(route.GetDestination(), 3);
  const float miles = route.StartLeg(4);
  EXPECT_EQ(route.GetDestination(), 0);
  // From port 3 (200,50) towards home (50,50), moved 8 pixels along the way.
  EXPECT_FLOAT_EQ(route.GetShipPosition().x, 192.0f);
  EXPECT_FLOAT_EQ(miles, 142.0f);
}

// Arrival needs a gap below 8, so exactly 8 is still sailing. On arrival the ship is set onto the
// dock and turned towards the next port.
TEST(CruiseRouteTest, ArrivesOnlyWithinEightPixels) {
  struct Case {
    float gap;
    RouteResult result;
  };
  for (const Case& c : {Case{7.9f, kRouteArrived}, Case{8.0f, kRouteSailing}}) {
    CruiseRoute route = Loaded(RouteText());
    route.StartLeg(1);
    // With fuel aboard, the result cannot be that of an empty tank.
    route.fuel = 10.0f;
    // StartLeg moves the ship, so the position has to be set after it.
    route.SetShipPosition(50.0f, 200.0f - c.gap);
    EXPECT_EQ(route.Advance(0.1f, kAnchored), c.result) << c.gap;
    if (c.result == kRouteArrived) {
      EXPECT_FLOAT_EQ(route.GetShipPosition().y, 200.0f);
      EXPECT_NEAR(route.GetHeading().GetAxis(0).x, 1.0f, 1e-6f);  // towards port 2
    }
  }
}

// At 5 pixels from the port nothing is left, and the distance does not go below 0. At 18 pixels it
// is (18 - 8) x 2 miles = 20.
TEST(CruiseRouteTest, DistanceToNextPortLeavesOutTheLastEightPixels) {
  CruiseRoute route = Loaded(RouteText("", 0, "2"));
  route.StartLeg(1);
  route.SetShipPosition(50.0f, 195.0f);
  EXPECT_FLOAT_EQ(route.DistanceToNextPort(), 0.0f);
  route.SetShipPosition(50.0f, 182.0f);
  EXPECT_FLOAT_EQ(route.DistanceToNextPort(), 20.0f);
}

// The step would use 1.5 with only 1 aboard. The tank ends at 0 and not below, and the ship keeps
// its place.
TEST(CruiseRouteTest, RunningOutOfFuelStopsBeforeTheShipMoves) {
  CruiseRoute route = Loaded(RouteText());
  route.fuel = 1.0f;
  const TVector before = route.GetShipPosition();
  // 10 knots x 0.5 s x 0.3 = 1.5 miles at one unit a mile.
  EXPECT_EQ(route.Advance(0.5f, ShipSailing{10.0f, 1.0f}), kRouteOutOfFuel);
  EXPECT_FLOAT_EQ(route.fuel, 0.0f);
  EXPECT_FLOAT_EQ(route.GetShipPosition().x, before.x);
  EXPECT_FLOAT_EQ(route.GetShipPosition().y, before.y);
}

TEST(CruiseRouteTest, StormLevelFallsWithDistance) {
  struct Case {
    float miles;
    float level;
  };
  for (const Case& c : {Case{15.0f, 0.0f}, Case{7.5f, 0.5f}, Case{0.0f, 1.0f}}) {
    CruiseRoute route = Loaded(RouteText(Hazard(1, "Weather", 100.0f, 100.0f + c.miles, 10.0f), 1));
    route.fuel = 10.0f;
    route.SetShipPosition(100.0f, 100.0f);
    route.Advance(0.1f, kAnchored);
    EXPECT_FLOAT_EQ(route.GetStormLevel(), c.level) << c.miles;
  }
}

// With a size of 10 the warning begins below 10 miles and the hit below 5. Both limits are
// exclusive: at exactly 5.0 the squid still only warns. Capital letters in the type name make no
// difference.
TEST(CruiseRouteTest, ObstaclesWarnWithinTheirSizeAndHitWithinHalf) {
  struct Case {
    const char* type;
    float miles;
    int32_t warning;
    RouteResult hit;
  };
  const Case cases[] = {{"IceBergs", 9.9f, kRouteHitIceBergs, kRouteSailing},
                        {"icebergs", 10.0f, kRouteSailing, kRouteSailing},
                        {"Rocks", 4.9f, kRouteHitRocks, kRouteHitRocks},
                        {"Squid", 5.0f, kRouteHitSquid, kRouteSailing},
                        {"SQUID", 4.0f, kRouteHitSquid, kRouteHitSquid}};
  for (const Case& c : cases) {
    CruiseRoute route = Loaded(RouteText(Hazard(1, c.type, 100.0f + c.miles, 100.0f, 10.0f), 1));
    route.fuel = 10.0f;
    route.SetShipPosition(100.0f, 100.0f);
    EXPECT_EQ(route.CheckDanger(), c.warning) << c.type << " " << c.miles;
    EXPECT_EQ(route.Advance(0.1f, kAnchored), c.hit) << c.type << " " << c.miles;
  }
}

// The last pixel is 255. At 252 the edge is 3 pixels away and warns, at 249 it is 6 away and does
// not. Standing on 255 is still sailing, while 255.5 has left the map.
TEST(CruiseRouteTest, MapEdgeWarnsAtFiveAndEndsPastTheLastPixel) {
  struct Case {
    float x;
    int32_t warning;
    RouteResult result;
  };
  for (const Case& c : {Case{252.0f, kRouteLeftMap, kRouteSailing}, Case{255.0f, kRouteLeftMap, kRouteSailing},
                        Case{255.5f, kRouteLeftMap, kRouteLeftMap}, Case{249.0f, kRouteSailing, kRouteSailing}}) {
    CruiseRoute route = Loaded(RouteText());
    route.fuel = 10.0f;
    route.SetShipPosition(c.x, 120.0f);
    EXPECT_EQ(route.CheckDanger(), c.warning) << c.x;
    EXPECT_EQ(route.Advance(0.1f, kAnchored), c.result) << c.x;
  }
}

TEST(CruiseRouteTest, LandTextureRunsTheShipAgroundAndWarnsAhead) {
  // Four columns across the map: the right half is land.
  std::vector<uint32_t> pixels(16, 0x00000000u);
  // Columns 2 and 3 get opaque pixels, and the clear ones count as water. Four columns spread over
  // the map's 256 pixels are 64 wide each, so land starts at x 128.
  for (int row = 0; row < 4; ++row) pixels[row * 4 + 2] = pixels[row * 4 + 3] = 0xFF00FF00u;
  CTexture land;
  land.Create(pixels.data(), 4, 4, 4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 0, "land", true);
  CruiseRoute route = Loaded(RouteText());
  route.textures.land = &land;
  route.fuel = 10.0f;
  route.SetShipPosition(126.0f, 100.0f);
  // The warning looks ahead along the heading, so the ship is turned to face the land. At 126 it
  // still floats but is warned; at 130 it is aground.
  route.TurnTowards(200.0f, 100.0f);
  EXPECT_EQ(route.CheckDanger(), kRouteAground);
  EXPECT_EQ(route.Advance(0.1f, kAnchored), kRouteSailing);
  route.SetShipPosition(130.0f, 100.0f);
  EXPECT_EQ(route.Advance(0.1f, kAnchored), kRouteAground);
  // The texture is a local of this test, so the route lets go of it before either is destroyed.
  route.textures.land = nullptr;
}

// A missing second number reads as 0, blanks around the numbers are allowed, and empty text gives
// 0, 0. A hazard word that is not known becomes weather.
TEST(CruiseRouteTest, ReadsMapPairsAndHazardWords) {
  struct Case {
    const char* text;
    float x;
    float y;
  };
  for (const Case& c : {Case{"3.5,4", 3.5f, 4.0f}, Case{"7", 7.0f, 0.0f}, Case{"7,", 7.0f, 0.0f},
                        Case{" -2 , 9", -2.0f, 9.0f}, Case{"", 0.0f, 0.0f}}) {
    const MapPair pair = ParseMapPair(c.text);
    EXPECT_FLOAT_EQ(pair.x, c.x) << c.text;
    EXPECT_FLOAT_EQ(pair.y, c.y) << c.text;
  }
  EXPECT_EQ(ParseHazardType("rocks"), kHazardRocks);
  EXPECT_EQ(ParseHazardType("IceBergs"), kHazardIceBergs);
  EXPECT_EQ(ParseHazardType("whale"), kHazardWeather);
}

TEST(CruiseRouteTest, HazardResetDrawsAroundItsStart) {
  RouteHazard hazard;
  hazard.startPosition = {100.0f, 50.0f};
  hazard.speed = {2.0f, -1.0f};
  hazard.positionVariance = {10.0f, 0.0f};
  hazard.speedVariance = {4.0f, 0.0f};
  platform::SeedRandom(7);
  hazard.Reset();
  // The same seed replays the draws that Reset made: x position, y position, then x speed. The
  // second draw must be made although it is not used, or the third would be the wrong one.
  platform::SeedRandom(7);
  const float r1 = static_cast<float>(platform::Random()) * 3.0518509e-05f;
  platform::Random();
  const float r3 = static_cast<float>(platform::Random()) * 3.0518509e-05f;
  // Position variance is the reach to either side, while speed variance is the full width. A draw
  // of 0.75 would give 100 + 0.5 x 10 = 105 for the position but 2 + 0.25 x 4 = 3 for the speed.
  EXPECT_FLOAT_EQ(hazard.position.x, 100.0f + (2.0f * r1 - 1.0f) * 10.0f);
  EXPECT_FLOAT_EQ(hazard.position.y, 50.0f);
  EXPECT_FLOAT_EQ(hazard.velocity.x, 2.0f + (r3 - 0.5f) * 4.0f);
  EXPECT_FLOAT_EQ(hazard.velocity.y, -1.0f);
  // Speed is per 24 units of time, so a speed of -1 takes y from 50 to 49.
  hazard.Move(24.0f);
  EXPECT_FLOAT_EQ(hazard.position.y, 49.0f);
}

namespace {

std::vector<uint8_t> SavedRoute(CruiseRoute& route) {
  ByteWriter out;
  route.Save(out);
  return out.Take();
}

}  // namespace

TEST(CruiseRouteRecordTest, RoundTripsHeadingFuelAndHazards) {
  CruiseRoute route = Loaded(RouteText(Hazard(1, "Rocks", 120.0f, 80.0f, 6.0f), 1));
  route.StartLeg(2);
  route.fuel = 33.5f;
  const std::vector<uint8_t> bytes = SavedRoute(route);

  // The receiving route has no hazards of its own, so the one found after loading must come from
  // the record.
  CruiseRoute restored = Loaded(RouteText());
  ByteReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(restored.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(restored.GetDestination(), 2);
  EXPECT_FLOAT_EQ(restored.fuel, 33.5f);
  EXPECT_FLOAT_EQ(restored.GetShipPosition().x, route.GetShipPosition().x);
  ASSERT_EQ(restored.GetHazards().size(), 1u);
  EXPECT_EQ(restored.GetHazards()[0]->type, kHazardRocks);
  EXPECT_FLOAT_EQ(restored.GetHazards()[0]->startPosition.x, 120.0f);
  // Saving again must give the same bytes, which also covers fields not compared one by one above.
  EXPECT_EQ(SavedRoute(restored), bytes);
}

TEST(CruiseRouteRecordTest, RefusesDamagedRecordsAndLeavesTheRouteAlone) {
  CruiseRoute route = Loaded(RouteText(Hazard(1, "Squid", 120.0f, 80.0f, 6.0f), 1));
  route.fuel = 5.0f;
  const std::vector<uint8_t> good = SavedRoute(route);
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Offsets: version 0, destination 49, first hazard's version 65 and type 66.
  const Case cases[] = {{"newer route", 0, 3}, {"no such port", 49, 9}, {"newer hazard", 65, 3}, {"bad type", 66, 4}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    CruiseRoute target = Loaded(RouteText());
    target.fuel = 1.0f;
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(target.Load(in)) << c.what;
    EXPECT_FLOAT_EQ(target.fuel, 1.0f) << c.what;
    // The target's text had no hazards, so even one here would mean that a refused record was
    // partly taken over.
    EXPECT_TRUE(target.GetHazards().empty()) << c.what;
  }
  // A record cut at any length must be refused, so no field may be treated as optional at the end.
  for (size_t size = 0; size < good.size(); ++size) {
    CruiseRoute target = Loaded(RouteText());
    ByteReader in(good.data(), size);
    EXPECT_FALSE(target.Load(in)) << size;
  }
}

TEST(CruiseRouteRecordTest, OlderVersionsTakeTheOldFuelAndShortHazards) {
  ByteWriter out;
  out.U8(1);
  // Three axes of three numbers each, then the position 60, 70, 0.
  const float heading[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 60, 70, 0};
  for (float value : heading) out.F32(value);
  out.U32(1);
  out.U32(25);  // old whole-number fuel
  out.U32(1);
  out.U8(1);  // hazard version 1: no speed variance, start or speed
  out.U32(kHazardIceBergs);
  // A version 1 hazard has seven numbers after its type, the last being its size. Its speed is not
  // stored and must come out as 0.
  for (float value : {10.0f, 20.0f, 1.0f, 1.0f, 0.5f, 0.5f, 8.0f}) out.F32(value);
  const std::vector<uint8_t> bytes = out.Take();
  CruiseRoute route = Loaded(RouteText());
  ByteReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(route.Load(in));
  EXPECT_FLOAT_EQ(route.fuel, 25.0f);
  ASSERT_EQ(route.GetHazards().size(), 1u);
  EXPECT_FLOAT_EQ(route.GetHazards()[0]->size, 8.0f);
  EXPECT_FLOAT_EQ(route.GetHazards()[0]->speed.x, 0.0f);
}

TEST(CruiseRouteTest, SampleRouteLoadsFromTheDataFolder) {
  // The route's path is relative, so the test works from the source folder until this object goes
  // out of scope.
  testing_support::ScopedWorkingDirectory cwd(SOLVANTIS_SOURCE_DIR);
  CruiseRoute route;
  ASSERT_TRUE(route.Load("data/objects/routes/CoralRing.ini"));
  EXPECT_EQ(route.GetPorts().size(), 4u);
  EXPECT_EQ(route.GetHazards().size(), 2u);
  EXPECT_FLOAT_EQ(route.GetMilesPerPixel(), 4.0f);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // description begins with these words.
  EXPECT_EQ(CruiseRoute::GetDescription("data/objects/routes/CoralRing.ini").rfind("A gentle first cruise", 0), 0u);
  EXPECT_FALSE(route.Load("/etc/passwd"));
  // A refused load does not keep the route that was there before: the three ports are gone and the
  // home dock alone is left.
  EXPECT_EQ(route.GetPorts().size(), 1u);
}

namespace {

// A texture whose bitmap is only a width.
struct SizedTexture {
  CTexture texture;
  CTextureBitmap bitmap;
  explicit SizedTexture(uint32_t width) {
    bitmap.width = width;
    texture.bitmap = &bitmap;
  }
  // The bitmap is a member and not the texture's to free, so it is detached before the texture is
  // destroyed.
  ~SizedTexture() { texture.bitmap = nullptr; }
};

}  // namespace

// Map positions are doubled and moved by the drawing origin: the hazard at x 10 lands at 100 + 2 x
// 10 = 120, and the ship at 40 lands at 180. The range is centred on the ship. The hazard at 300
// lies off the map and is left out, so four images remain.
TEST(CruiseRouteTest, DrawMapPlacesLayersHazardsRangeAndShipAtTwiceTheMapSize) {
  CRecordingRasterizer rasterizer;
  CRenderContext context;
  context.AttachRasterizer(&rasterizer, nullptr);
  context.BeginScene(nullptr, nullptr);
  SizedTexture water(256);
  SizedTexture rocks(16);
  SizedTexture range(32);
  SizedTexture ship(48);
  CruiseRoute route = Loaded(RouteText(Hazard(1, "Rocks", 10.0f, 20.0f, 8.0f) + Hazard(2, "Rocks", 300.0f, 20.0f, 8.0f), 2));
  route.textures.water = &water.texture;
  route.textures.icons[kHazardRocks] = &rocks.texture;
  route.textures.range = &range.texture;
  route.textures.ship = &ship.texture;
  route.fuel = 16.0f;
  route.SetShipPosition(40.0f, 30.0f);
  route.DrawMap(context, 100.0f, 50.0f, 1.0f);
  // The textures are locals, so the route gives them up once it has drawn.
  route.textures = RouteMapTextures();

  // Water, the one hazard on the map, the range and the ship: four corners each.
  ASSERT_EQ(context.batchVertices.size(), 16u);
  // Centre and span across of each image's four corners.
  const auto centreX = [&](size_t image) {
    float sum = 0.0f;
    for (size_t i = 0; i < 4; ++i) sum += context.batchVertices[image * 4 + i].x;
    return sum / 4.0f;
  };
  const auto width = [&](size_t image) {
    float low = context.batchVertices[image * 4].x;
    float high = low;
    for (size_t i = 1; i < 4; ++i) {
      low = std::min(low, context.batchVertices[image * 4 + i].x);
      high = std::max(high, context.batchVertices[image * 4 + i].x);
    }
    return high - low;
  };
  EXPECT_FLOAT_EQ(centreX(0), 355.0f);
  EXPECT_FLOAT_EQ(width(0), 512.0f);
  EXPECT_FLOAT_EQ(centreX(1), 120.0f);
  EXPECT_FLOAT_EQ(width(1), 32.0f);  // 8 miles x 4 pixels a mile
  EXPECT_FLOAT_EQ(centreX(2), 180.0f);
  EXPECT_FLOAT_EQ(width(2), 64.0f);  // 16 miles of fuel x 4
  EXPECT_FLOAT_EQ(centreX(3), 180.0f);
  // The ship keeps its picture's own width and is not doubled with the map.
  EXPECT_FLOAT_EQ(width(3), 48.0f);
}

namespace {

class RouteTexturesTest : public world_test::WorldFixture {};

}  // namespace

// Loaders that count their calls show which files a route asks the registry for. Names come from
// the route text, so one that leads outside the folder or to something other than an image must
// leave its layer empty.
TEST_F(RouteTexturesTest, LayersComeFromTheRegistryAndOnlyImagesAreTaken) {
  CResourceRegistry& registry = *world->GetResourceRegistry();
  std::vector<CTexture*> made;
  registry.SetLoader(
      kResourceTarga,
      [&made](const ResourceFile&) -> void* {
        made.push_back(new CTexture());
        return made.back();
      },
      [](void* object) { delete static_cast<CTexture*>(object); });
  int meshes = 0;
  // The mesh file exists and has a working loader, so a count of zero proves that the ports layer
  // was turned down by its kind before anything was loaded.
  registry.SetLoader(
      kResourceMesh,
      [&meshes](const ResourceFile&) -> void* {
        ++meshes;
        return new int(0);
      },
      [](void* object) { delete static_cast<int*>(object); });
  // The loaders ignore the content, so one letter is enough for a file to be found.
  dir.Write("data/textures/routes/coralring/land.tga", "x");
  dir.Write("data/textures/routes/GenericRocks.tga", "x");
  dir.Write("data/terrain/port.mesh", "x");
  CruiseRoute route;
  route.LoadText("route.ini",
                 "[RouteInfo]\nLandTextureName=data/textures/routes/coralring/land.tga\n"
                 "PortsTextureName=data/terrain/port.mesh\nWaterTextureName=../outside.tga\n");
  ASSERT_NE(route.textures.land, nullptr);
  EXPECT_EQ(route.textures.ports, nullptr);
  EXPECT_EQ(route.textures.water, nullptr);
  EXPECT_NE(route.textures.icons[kHazardRocks], nullptr);
  // No squid picture was written, and a missing icon simply stays null.
  EXPECT_EQ(route.textures.icons[kHazardSquid], nullptr);
  EXPECT_EQ(meshes, 0);
  // The two are the land layer named in the text and the rocks icon, which is looked up without
  // being named there.
  EXPECT_EQ(made.size(), 2u);
}
