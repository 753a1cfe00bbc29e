// The navigation panel: its layout origin, the fuel rules and the panel in a
// headless game as the voyage opens it at Set Sail.
#include <algorithm>
#include <cmath>

#include "VoyageScreenFixture.h"
#include "screens/voyage/NavigationPanel.h"
#include "screens/voyage/VoyagePanel.h"
#include "ui/UITextField.h"

namespace {

using voyage_fixtures::VoyageScreenTest;

// Checks the navigation panel from its arithmetic up to its behaviour in a running headless game.
// The first tests call the layout and fuel functions directly with tables of cases. The rest open
// the panel through the voyage, set a fake mouse or an element's state, and run updates, because
// input takes effect only when the panel updates. Fuel changes on the shared route at once, while
// the cash is settled when the panel closes.
TEST(NavigationRulesTest, TheLayoutIsCentredAsAnEightHundredBySixHundredPanel) {
  struct Case {
    uint32_t width, height;
    int32_t x, y;
  };
  // The origin is half of the window size minus 800 x 600: (1024 - 800) / 2 = 112. An odd
  // remainder is cut, so 801 gives 0. Smaller windows must give negative origins, so the unsigned
  // sizes cannot be subtracted as unsigned.
  const Case cases[] = {{1024, 768, 112, 84}, {800, 600, 0, 0}, {801, 601, 0, 0}, {640, 480, -80, -60}, {0, 0, -400, -300}};
  for (const Case& c : cases) {
    const LayoutOrigin origin = NavigationLayoutOrigin(c.width, c.height);
    EXPECT_EQ(origin.x, c.x) << c.width;
    EXPECT_EQ(origin.y, c.y) << c.height;
  }
}

TEST(NavigationRulesTest, FuelRisesToThreeTimesTheLegsFuelWhileTheCashCoversIt) {
  struct Case {
    float fuel, opening;
    double cash;
    float up, down;
  };
  // A step is 100 units, and fuel above the opening amount costs 0.25 a unit. At 1500 the 500
  // extra units cost 125, so cash of 125 allows another step and 124.99 does not. The price of the
  // coming step is not part of that test.
  const Case cases[] = {
      {1000.0f, 1000.0f, 1000.0, 1100.0f, 1000.0f},  // down stops at the leg's own fuel
      {2900.0f, 1000.0f, 1000.0, 3000.0f, 2800.0f},
      {3000.0f, 1000.0f, 1000.0, 3000.0f, 2900.0f},  // at three times: no more
      {1500.0f, 1000.0f, 125.0, 1600.0f, 1400.0f},   // the price so far (125) is covered
      {1500.0f, 1000.0f, 124.99, 1500.0f, 1400.0f},  // not covered
      {0.0f, 0.0f, 1000.0, 0.0f, 0.0f},              // a closed panel buys nothing
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(FuelAfterUp(c.fuel, c.opening, c.cash), c.up) << c.fuel << " " << c.cash;
    EXPECT_FLOAT_EQ(FuelAfterDown(c.fuel, c.opening), c.down) << c.fuel;
  }
  EXPECT_FLOAT_EQ(ExtraFuelPrice(1500.0f, 1000.0f), 125.0f);
  EXPECT_FLOAT_EQ(ExtraFuelPrice(1000.0f, 1000.0f), 0.0f);
}

class NavigationPanelTest : public VoyageScreenTest {
 protected:
  // The order matters: the art must exist and the leg's fuel must be set before the map is shown,
  // since the panel takes its opening fuel from the route at that moment.
  NavigationPanelTest() {
    UseArt("NavigationUI.bin");
    UseArt("bookRooms.bin");
    route = Voyage().GetRoute();
    route->StartLeg(1);
    route->fuel = 1000.0f;
    Voyage().ShowNavigationMap(true);
    panel = dynamic_cast<CNavigationUI*>(Voyage().GetNavigationWindow());
  }

  std::string Field(int32_t id) {
    auto* field = FindPanelElementAs<CUITextField>(*panel, id);
    return field != nullptr ? field->GetLines().front() : std::string("<none>");
  }

  // Borrowed from the voyage, so the tests see the panel's changes to the fuel and heading
  // directly.
  CruiseRoute* route = nullptr;
  CNavigationUI* panel = nullptr;
};

TEST_F(NavigationPanelTest, OpeningShowsTheLegsFuelAndDistance) {
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->GetOpeningFuel(), 1000.0f);
  EXPECT_EQ(Field(kFuelFieldId), "10.00");
  EXPECT_EQ(Field(kFuelCostId), "$0.00");
  ASSERT_GT(route->DistanceToNextPort(), 0.0f);
  // The expected text is built from the route's own distance, so the check covers the formatting
  // and not a fixed length.
  EXPECT_EQ(Field(kDistanceFieldId), PanelText("%.1f", static_cast<double>(route->DistanceToNextPort())));
  EXPECT_EQ(StateOf(*panel, kFuelUpId), kUIStateNormal);
}

TEST_F(NavigationPanelTest, HoldingFuelUpBuysUpToThreeTimesAndClosingPaysForIt) {
  Economy().cash = 10000.0;
  Hold(*panel, kFuelUpId);
  // Going from 1000 to 3000 takes 20 steps, so 30 updates also show that holding on does not pass
  // the ceiling. The price is 2000 x 0.25 = 500.
  for (int frame = 0; frame < 30; ++frame) panel->Update(0.03f);
  EXPECT_FLOAT_EQ(route->fuel, 3000.0f);
  EXPECT_EQ(Field(kFuelFieldId), "30.00");
  EXPECT_EQ(Field(kFuelCostId), "$500.00");
  Release();
  // Hold and Release only set the fake mouse; this update lets the panel see the button up before
  // the next press.
  panel->Update(0.03f);
  Hold(*panel, kFuelDownId);
  // Fifteen steps lead from 3000 to 1500, which leaves 500 units to pay for at closing: 125.
  for (int frame = 0; frame < 15; ++frame) panel->Update(0.03f);
  EXPECT_FLOAT_EQ(route->fuel, 1500.0f);
  Release();
  panel->Update(0.03f);
  Click(*panel, kNavigationCloseId);
  panel->Update(0.03f);
  EXPECT_DOUBLE_EQ(Economy().cash, 10000.0 - 125.0);
  EXPECT_FALSE(panel->IsActive());
  // With an opening fuel of 0 the ceiling of three times is 0 too, so a closed panel has nothing
  // to sell.
  EXPECT_FLOAT_EQ(panel->GetOpeningFuel(), 0.0f);
  EXPECT_EQ(StateOf(*panel, kFuelUpId), kUIStateInactive);
}

TEST_F(NavigationPanelTest, ClosingWithoutBuyingTakesNoMoneyAndLetsTheShipLeave) {
  Economy().cash = 500.0;
  // Set by hand because the voyage leaves port from course selection, once the panel has handled
  // its close click.
  Voyage().state = CVoyage::kCourseSelection;
  Click(*panel, kNavigationCloseId);
  panel->Update(0.03f);
  EXPECT_DOUBLE_EQ(Economy().cash, 500.0);
  Voyage().Update(0.03f);
  EXPECT_EQ(Voyage().state, CVoyage::kLeavingPort);
}

TEST_F(NavigationPanelTest, WithoutCashTheFuelStaysAndTheLastStepMayOverrunByOneStep) {
  Economy().cash = 20.0;
  Hold(*panel, kFuelUpId);
  for (int frame = 0; frame < 5; ++frame) panel->Update(0.03f);
  // 0.00 and 25.00 of price are tested against 20: one step is bought.
  EXPECT_FLOAT_EQ(route->fuel, 1100.0f);
  Release();
  panel->Update(0.03f);
  Click(*panel, kNavigationCloseId);
  panel->Update(0.03f);
  // The step costs 25 but only 20 is there: the cash stops at 0 and does not go to -5.
  EXPECT_DOUBLE_EQ(Economy().cash, 0.0);
}

TEST_F(NavigationPanelTest, HeldTurnButtonsSteerTheShipEveryFrame) {
  const TVector before = route->GetHeading().GetAxis(0);
  Hold(*panel, kTurnRightId);
  for (int frame = 0; frame < 10; ++frame) panel->Update(0.03f);
  const TVector after = route->GetHeading().GetAxis(0);
  // The dot product of two unit vectors can round to just above 1, where acos would give NaN,
  // hence the clamp.
  const float angle = std::acos(std::clamp(before.x * after.x + before.y * after.y, -1.0f, 1.0f));
  // Ten updates turn about 0.5 radians, or 0.05 an update.
  EXPECT_NEAR(angle, 0.5f, 0.02f);
}

TEST_F(NavigationPanelTest, ANewLegReopensTheSameWindow) {
  Click(*panel, kNavigationCloseId);
  panel->Update(0.03f);
  // Changed while the panel is closed, so the reopened window must read the route again and not
  // keep the earlier 1000.
  route->fuel = 400.0f;
  Voyage().ShowNavigationMap(true);
  EXPECT_EQ(Voyage().GetNavigationWindow(), panel);
  EXPECT_TRUE(panel->IsActive());
  EXPECT_FLOAT_EQ(panel->GetOpeningFuel(), 400.0f);
  EXPECT_EQ(Field(kFuelFieldId), "4.00");
}

}  // namespace
