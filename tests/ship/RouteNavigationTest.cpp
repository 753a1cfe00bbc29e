/*
 * Tests the voyage state around a cruise route: the current port, the binary voyage record and the
 * map window. Records are written by SaveVoyageRecord or built by hand with ByteWriter, then read
 * back through LoadVoyageRecord, which has to accept older versions and refuse damaged data. The
 * map tests install a factory, let ShowNavigationMap make the window, and follow its place among
 * the world's layers.
 */
#include "ship/RouteNavigation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameActionLayer.h"
#include "framework/WorldFakes.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kRouteFile = "data/objects/routes/coral.ini";
constexpr const char* kRoute =
    "[RouteInfo]\nNumberOfPorts=2\nNumHazards=1\n[DockInfo]\nDockName=Home\nPosition=40,40\n"
    "[Port1]\nDockName=Reef\nPosition=40,200\n[Port2]\nDockName=Cove\nPosition=200,120\n"
    "[Hazard1]\nHazardType=Rocks\nPosition=120,120\nSize=5\n";

class RouteNavigationTest : public ::testing::Test {
 protected:
  // The members are ready before this body runs, so the folder exists when the route file is
  // written.
  RouteNavigationTest() { dir.Write(kRouteFile, kRoute); }
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
};

std::vector<uint8_t> Saved(const CRouteNavigation& voyage) {
  ByteWriter out;
  voyage.SaveVoyageRecord(out);
  return out.Take();
}

}  // namespace

TEST_F(RouteNavigationTest, LoadsTheRouteAndNamesTheCurrentPort) {
  CRouteNavigation voyage;
  EXPECT_EQ(voyage.GetCurrentPort(), nullptr);
  ASSERT_TRUE(voyage.LoadRoute(kRouteFile));
  voyage.portIndex = 2;
  ASSERT_NE(voyage.GetCurrentPort(), nullptr);
  EXPECT_EQ(voyage.GetCurrentPort()->dockName, "Cove");
  // The route has two ports, numbered from 1, so 3 lies just past the end and gives null.
  voyage.portIndex = 3;
  EXPECT_EQ(voyage.GetCurrentPort(), nullptr);
  EXPECT_EQ(voyage.savedDeckIndex, 999u);
}

TEST_F(RouteNavigationTest, VoyageRecordRoundTrips) {
  CRouteNavigation saved;
  saved.LoadRoute(kRouteFile);
  saved.GetRoute()->StartLeg(1);
  saved.GetRoute()->fuel = 12.0f;
  saved.state = 7;
  saved.portIndex = 1;
  saved.lapCount = 3;
  saved.departureWarnings = 0;
  saved.dockedCountdown = 42.0f;
  const std::vector<uint8_t> bytes = Saved(saved);

  CRouteNavigation loaded;
  ByteReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.LoadVoyageRecord(in));
  // The whole record must be used up, or whatever follows it in a saved game would be read from
  // the wrong place.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded.state, 7u);
  EXPECT_EQ(loaded.portIndex, 1u);
  EXPECT_EQ(loaded.lapCount, 3u);
  EXPECT_EQ(loaded.departureWarnings, 0u);
  EXPECT_FLOAT_EQ(loaded.dockedCountdown, 42.0f);
  ASSERT_NE(loaded.GetRoute(), nullptr);
  EXPECT_EQ(loaded.GetRoute()->GetFileName(), kRouteFile);
  EXPECT_FLOAT_EQ(loaded.GetRoute()->fuel, 12.0f);
  EXPECT_EQ(loaded.GetRoute()->GetDestination(), 1);
  // Saving again and comparing bytes also covers the fields that have no check of their own above.
  EXPECT_EQ(Saved(loaded), bytes);
}

TEST_F(RouteNavigationTest, OlderVoyageRecordsTakeTheirDefaults) {
  struct Case {
    uint8_t version;
    uint8_t warnings;
    float countdown;
    uint32_t laps;
  };
  // Defaults for fields a version lacks are one warning, a countdown of 120 and no laps. The
  // values written below differ from these, so a field that was read can be told from one that was
  // filled in.
  for (const Case& c : {Case{2, 1, 120.0f, 0}, Case{4, 0, 120.0f, 0}, Case{5, 0, 30.0f, 0}, Case{6, 0, 30.0f, 2}}) {
    ByteWriter out;
    out.U8(c.version);
    out.U32(1);
    out.U32(0);
    out.CString(kRouteFile);
    // The fields must be written in the order of the record, since nothing in the bytes names
    // them: version 3 adds the route record, 4 the warnings, 5 the countdown and 6 the laps.
    if (c.version >= 3) CruiseRoute().Save(out);
    out.U32(2);
    out.F32(1.0f);
    if (c.version >= 4) out.U8(0);
    if (c.version >= 5) out.F32(30.0f);
    if (c.version >= 6) out.U32(2);
    const std::vector<uint8_t> bytes = out.Take();
    CRouteNavigation loaded;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.LoadVoyageRecord(in)) << int(c.version);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded.portIndex, 2u);
    EXPECT_EQ(loaded.departureWarnings, c.warnings);
    EXPECT_FLOAT_EQ(loaded.dockedCountdown, c.countdown);
    EXPECT_EQ(loaded.lapCount, c.laps);
    // Without a route record the ship stays where the route put it.
    if (c.version < 3) {
      // 40 is the x position of the home dock in the route file.
      EXPECT_FLOAT_EQ(loaded.GetRoute()->GetShipPosition().x, 40.0f);
    }
  }
}

TEST_F(RouteNavigationTest, RefusesDamagedVoyageRecords) {
  CRouteNavigation saved;
  saved.LoadRoute(kRouteFile);
  saved.portIndex = 2;
  const std::vector<uint8_t> good = Saved(saved);
  // The port number starts the last 17 bytes: 4 for itself, 4 for a float, 1 for the warnings, 4
  // for the countdown and 4 for the laps.
  const size_t portOffset = good.size() - 17;
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
  };
  // Each case changes one byte of a good record. Port 3 is refused because the route has only two.
  for (const Case& c : {Case{"newer", 0, 7}, Case{"no such state", 1, 9}, Case{"no such port", portOffset, 3}}) {
    std::vector<uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    CRouteNavigation loaded;
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(loaded.LoadVoyageRecord(in)) << c.what;
    // A refused record must not leave its port number, 2, in the voyage.
    EXPECT_EQ(loaded.portIndex, 0u) << c.what;
  }
  // Every shorter piece of the record, the empty one included, has to fail.
  for (size_t size = 0; size < good.size(); ++size) {
    CRouteNavigation loaded;
    ByteReader in(good.data(), size);
    EXPECT_FALSE(loaded.LoadVoyageRecord(in)) << size;
  }
}

namespace {

class FakeMapWindow final : public CGameActionLayer, public CRouteMapWindow {
 public:
  CGameActionLayer& GetLayer() override { return *this; }
  void SetRoute(CruiseRoute* shown) override { route = shown; }
  CruiseRoute* route = nullptr;
};

class RouteMapWindowTest : public world_test::WorldFixture {
 protected:
  void TearDown() override {
    // The installed factory refers to a local variable of the test, so it has to be removed once
    // the test has ended.
    InstallRouteMapWindowFactory(nullptr);
    world_test::WorldFixture::TearDown();
  }
};

}  // namespace

TEST_F(RouteMapWindowTest, ShowsHidesAndRaisesOneWindow) {
  int made = 0;
  InstallRouteMapWindowFactory([&made]() {
    ++made;
    return std::make_unique<FakeMapWindow>();
  });
  CRouteNavigation voyage;
  voyage.LoadRoute("");
  // Hiding a window that was not yet made must not make one.
  voyage.ShowNavigationMap(false);
  EXPECT_EQ(made, 0);
  voyage.ShowNavigationMap(true);
  ASSERT_EQ(made, 1);
  auto* window = dynamic_cast<FakeMapWindow*>(voyage.GetNavigationWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->route, voyage.GetRoute());
  EXPECT_EQ(world->GetLayers().back(), window);

  // A second layer on top of the map lets the last check tell raising the window from merely
  // activating it.
  auto* other = new FakeMapWindow();
  world->PushLayer(other);
  voyage.ShowNavigationMap(false);
  EXPECT_FALSE(window->IsActive());
  voyage.ShowNavigationMap(true);
  // The count is still 1, so hiding keeps the window and showing it again uses the same one.
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(window->IsActive());
  EXPECT_EQ(world->GetLayers().back(), window);
}
