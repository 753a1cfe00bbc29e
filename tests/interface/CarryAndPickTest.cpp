// The interface's hand on the sample ship: the character under the cursor,
// a character carried over the current deck and dropped where the player
// clicks, where it slips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "InterfaceFixture.h"
#include "framework/InputEvent.h"
#include "ingame/IngameScreens.h"
#include "ingame/SampleGame.h"
#include "level/GenericCam.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/DebugSink.h"
#include "people/CharacterBehaviour.h"
#include "people/Guest.h"
#include "screens/ingame/IngameInterface.h"
#include "screens/ingame/TrashWindow.h"
#include "ship/Deck.h"

namespace {

constexpr int32_t kSunDeck = 2;

class CarryTest : public sample_game::SampleGameTest {
 protected:
  // Before the game starts, so the game makes its interface.
  CarryTest() { InstallIngameInterface(); }
  ~CarryTest() override {
    InstallIngameInterfaceMaker(nullptr);
    GetIngameScreens().openTrashWindow = nullptr;
    GetIngameScreens().pickUpCharacter = nullptr;
  }

  CIngameInterface& Face() { return *dynamic_cast<CIngameInterface*>(logic_->GetInterface()); }
  // The camera straight above the point, looking down: the cursor's ray at the
  // centre of the screen goes straight down.
  void LookDownAt(float x, float y, float height) {
    CGenericCam* camera = Level()->GetCurrentGenericCamera();
    ASSERT_NE(camera, nullptr);
    COrientation& frame = camera->view.frame;
    frame.SetIdentity();
    frame.matrix.SetRow(0, TVector(0.0f, 0.0f, -1.0f));
    frame.matrix.SetRow(1, TVector(0.0f, 1.0f, 0.0f));
    frame.matrix.SetRow(2, TVector(1.0f, 0.0f, 0.0f));
    frame.position = TVector(x, y, height);
  }
  // A guest on the sun deck, which is in view.
  CGuest* GuestOnSunDeck() {
    logic_->Ship().ChangeDeck(kSunDeck, false);
    return AddGuest(TVector(-10.0f, 2.0f, sample_game::kSunDeckHeight));
  }
  float SunFloor() { return logic_->Ship().GetDeck(kSunDeck)->GetFloorHeight(); }
};

TEST_F(CarryTest, TheCharacterUnderTheCursorIsPicked) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  CGuest* guest = GuestOnSunDeck();
  ASSERT_NE(guest, nullptr);
  LookDownAt(-10.0f, 2.0f, sample_game::kSunDeckHeight + 30.0f);
  EXPECT_EQ(Face().PickObjectUnderCursor(0.0f, 0.0f), guest);
  LookDownAt(400.0f, 400.0f, 40.0f);  // open water
  EXPECT_EQ(Face().PickObjectUnderCursor(0.0f, 0.0f), nullptr);
}

// The pick looks for a floor from the viewed deck downwards and takes the
// objects of the first deck whose floor the ray crosses; decks above the
// viewed one are passed over even where their objects are nearer, and where
// no floor is crossed the viewed deck's objects are the ones tried.
TEST_F(CarryTest, ThePickTakesTheFirstFloorCrossedFromTheViewedDeckDown) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  constexpr int32_t kLower = 0, kStairwell = 1;
  const auto guestOn = [this](int32_t deck, const TVector& at) {
    CGuest* guest = AddGuest(at);
    if (guest != nullptr) guest->ChangeDeck(deck);
    return guest;
  };
  CGuest* onSun = guestOn(kSunDeck, TVector(-10.0f, 2.0f, sample_game::kSunDeckHeight));
  CGuest* beneath = guestOn(kLower, TVector(-10.0f, 2.0f, sample_game::kHoldDeckHeight));  // under the sun deck
  CGuest* forward = guestOn(kLower, TVector(15.0f, 0.0f, sample_game::kHoldDeckHeight));   // open lower deck
  CGuest* overSea = guestOn(kSunDeck, TVector(25.0f, 0.0f, sample_game::kSunDeckHeight));  // over no floor
  ASSERT_TRUE(onSun != nullptr && beneath != nullptr && forward != nullptr && overSea != nullptr);
  const struct {
    int32_t viewed;
    float x, y;
    CGuest* picked;
    const char* why;
  } cases[] = {
      {kSunDeck, -10.0f, 2.0f, onSun, "the viewed deck's floor is crossed first"},
      {kStairwell, -10.0f, 2.0f, beneath, "the deck above the viewed one is passed over"},
      {kLower, -10.0f, 2.0f, beneath, "the nearer guest of a higher deck is not tried"},
      {kSunDeck, 15.0f, 0.0f, forward, "no sun deck there: the floor below is"},
      {kStairwell, 15.0f, 0.0f, forward, "down from the stairwell"},
      {kSunDeck, 25.0f, 0.0f, overSea, "no floor crossed: the viewed deck"},
      {kLower, 25.0f, 0.0f, nullptr, "no floor crossed and no one of the viewed deck"},
  };
  for (const auto& c : cases) {
    logic_->Ship().ChangeDeck(c.viewed, false);
    ASSERT_EQ(logic_->Ship().GetViewedDeck(), c.viewed);
    LookDownAt(c.x, c.y, 20.0f);
    EXPECT_EQ(Face().PickObjectUnderCursor(0.0f, 0.0f), c.picked) << c.viewed << " at " << c.x << ": " << c.why;
  }
}

TEST_F(CarryTest, ACarriedCharacterFollowsTheCursorAndSlipsWhenDropped) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  CGuest* guest = GuestOnSunDeck();
  ASSERT_NE(guest, nullptr);
  LookDownAt(-8.0f, 1.0f, sample_game::kSunDeckHeight + 30.0f);
  Face().PickUpCharacter(guest->GetId());
  EXPECT_EQ(Face().GetHeldCharacter(), guest->GetId());
  EXPECT_EQ(guest->GetState(), kStateHeld);
  Face().DragCharacter(0.033f);
  EXPECT_NEAR(guest->Placement.GetPosition().x, -8.0f, 1e-3f);
  EXPECT_NEAR(guest->Placement.GetPosition().y, 1.0f, 1e-3f);
  EXPECT_NEAR(guest->Placement.GetPosition().z, SunFloor() + 0.8f, 1e-3f) << "0.8 above the floor";
  Face().DropCharacter(0, 0);
  EXPECT_EQ(Face().GetHeldCharacter(), kNoHeldCharacter);
  EXPECT_NEAR(guest->Placement.GetPosition().z, SunFloor() + 1.0f, 1e-3f) << "let go 1.0 above the floor";
  EXPECT_EQ(guest->GetState(), kStateFalling);
}

TEST_F(CarryTest, ACharacterThatLeftTheWorldIsLetGo) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  CGuest* guest = GuestOnSunDeck();
  ASSERT_NE(guest, nullptr);
  Face().PickUpCharacter(guest->GetId());
  guest->RemoveFromWorld();
  Run(0.1f);
  Face().DragCharacter(0.033f);
  EXPECT_EQ(Face().GetHeldCharacter(), kNoHeldCharacter);
}

// The guest window's Grab and the building window's Move reach the interface
// through these two openers.
TEST_F(CarryTest, TheWindowsOpenerPutsTheCharacterIntoTheHand) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  CGuest* guest = GuestOnSunDeck();
  ASSERT_NE(guest, nullptr);
  ASSERT_TRUE(GetIngameScreens().pickUpCharacter);
  GetIngameScreens().pickUpCharacter(*world_, guest->GetId());
  EXPECT_EQ(Face().GetHeldCharacter(), guest->GetId());
  EXPECT_EQ(guest->GetState(), kStateHeld);
}

TEST_F(CarryTest, TheTrashOpenedOverAMovedBuildingCancelsTheMoveWithAFullRefund) {
  CPlaceableObject* bar = Build("Pub", TVector(-18.0f, 0.0f, sample_game::kHoldDeckHeight));
  ASSERT_NE(bar, nullptr);
  const double cash = logic_->Profile().cash;
  logic_->StartMoving(bar->GetId());
  ASSERT_TRUE(GetIngameScreens().openTrashWindow);
  GetIngameScreens().openTrashWindow(*world_);
  CTrashWindow* trash = nullptr;
  for (CGameActionLayer* layer : world_->GetLayers()) {
    if (auto* found = dynamic_cast<CTrashWindow*>(layer)) trash = found;
  }
  ASSERT_NE(trash, nullptr);
  CancelPurchase(*logic_);
  EXPECT_EQ(logic_->GetPlacing(), kPlacingNone);
  EXPECT_DOUBLE_EQ(logic_->Profile().cash, cash + static_cast<double>(bar->GetCost()));
  Run(0.1f);
  for (CGameActionLayer* layer : world_->GetLayers()) EXPECT_EQ(dynamic_cast<CTrashWindow*>(layer), nullptr);
}

// A slow frame hands the interface the pointer's last move and the click
// together: the structure still stands where it was bought, over the water,
// and the click places it where the pointer now is.
TEST_F(CarryTest, AClickPlacesTheStructureUnderThePointerBeforeItHasFollowed) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  logic_->Ship().ChangeDeck(0, false);
  LookDownAt(400.0f, 400.0f, 40.0f);
  logic_->StartPlacingNew("Pub");
  ASSERT_EQ(logic_->GetPlacing(), kPlacingActive);
  auto* bar = dynamic_cast<CPlaceableObject*>(logic_->FindLiveObject(logic_->GetPlacedObject()));
  ASSERT_NE(bar, nullptr);
  LookDownAt(-18.0f, 0.0f, sample_game::kHoldDeckHeight + 30.0f);
  InputEvent click;
  click.code = kInputLeftPressed;
  click.x = 400.0f;
  click.y = 300.0f;
  Face().HandlePlacementInput(click, 800.0f, 600.0f);
  EXPECT_NE(logic_->GetPlacing(), kPlacingActive) << "the click placed the bar";
  const TBox& box = bar->Mesh->GetMesh()->box;
  const TVector centre = bar->GetStructurePlacement().TransformPoint((box.min + box.max) * 0.5f);
  EXPECT_NEAR(centre.x, -18.0f, 1.0f);
  EXPECT_NEAR(centre.y, 0.0f, 1.0f);
}

// A press during placement at (400, 300) on screens sized so that the press
// lies on an edge of the trash can's area, W - 65 < x < W - 2 and
// H - 201 < y < H - 130 (strict): on the edge it is outside and places the
// structure, a pixel further in it is the can's and places nothing.
struct TrashEdgeCase {
  const char* name;
  float width, height;
  bool places;
};
void PrintTo(const TrashEdgeCase& c, std::ostream* out) { *out << c.name; }

class TrashEdgeTest : public CarryTest, public ::testing::WithParamInterface<TrashEdgeCase> {};

TEST_P(TrashEdgeTest, APressOnTheTrashCanDoesNotPlaceAndOneJustOutsideDoes) {
  const TrashEdgeCase& c = GetParam();
  logic_->Ship().ChangeDeck(0, false);
  LookDownAt(-18.0f, 0.0f, sample_game::kHoldDeckHeight + 30.0f);
  logic_->StartPlacingNew("Pub");
  ASSERT_EQ(logic_->GetPlacing(), kPlacingActive);
  InputEvent press;
  press.code = kInputLeftPressed;
  press.x = 400.0f;
  press.y = 300.0f;
  Face().HandlePlacementInput(press, c.width, c.height);
  EXPECT_EQ(logic_->GetPlacing() != kPlacingActive, c.places);
}

INSTANTIATE_TEST_SUITE_P(
    EachEdge, TrashEdgeTest,
    ::testing::Values(TrashEdgeCase{"LeftEdge", 465, 465, true}, TrashEdgeCase{"InsideLeft", 464, 465, false},
                      TrashEdgeCase{"RightEdge", 402, 465, true}, TrashEdgeCase{"InsideRight", 403, 465, false},
                      TrashEdgeCase{"TopEdge", 440, 501, true}, TrashEdgeCase{"InsideTop", 440, 500, false},
                      TrashEdgeCase{"BottomEdge", 440, 430, true}, TrashEdgeCase{"InsideBottom", 440, 431, false}),
    [](const ::testing::TestParamInfo<TrashEdgeCase>& info) { return std::string(info.param.name); });

// The interface on an 800 x 600 screen, so pixels mean what they do in play.
class ScreenPickTest : public CarryTest {
 protected:
  ScreenPickTest() {
    InstallIngameInterfaceMaker([](CIngameLogic& logic) -> IngameInterfaceLink* {
      return new interface_test::SizedInterface(logic, 800, 600);
    });
  }
};

// The debug log names a standing guest at a pixel where a click picks that
// guest: the right click at the logged pixel, through the input path, opens
// it. The guest stands off the middle of the screen, so the update's pick and
// the click's must turn pixels into rays alike.
TEST_F(ScreenPickTest, TheLoggedPixelOfAStandingGuestIsWhereAClickPicksIt) {
  ASSERT_NE(logic_->GetInterface(), nullptr);
  CGuest* guest = GuestOnSunDeck();
  ASSERT_NE(guest, nullptr);
  guest->SetState(kStateWaiting);
  LookDownAt(-14.0f, 5.0f, sample_game::kSunDeckHeight + 30.0f);
  platform::DebugCapture log;
  Face().ReportStandingPeople(1.0f);
  const std::string line = "Interface: guest standing at ";
  const size_t at = log.Text().find(line);
  ASSERT_NE(at, std::string::npos) << log.Text();
  InputEvent click;
  click.code = kInputRightReleased;
  ASSERT_EQ(std::sscanf(log.Text().c_str() + at + line.size(), "%f %f", &click.x, &click.y), 2);
  EXPECT_GT(std::fabs(click.x - 400.0f) + std::fabs(click.y - 300.0f), 20.0f) << "off the middle";
  // the figure has moved a little by the time of a click: a click a couple of
  // pixels off to each side picks it too
  const std::string name = guest->GetDisplayName() != nullptr ? guest->GetDisplayName() : "?";
  const float x = click.x, y = click.y;
  for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {-2.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, -2.0f}, {0.0f, 2.0f}}) {
    platform::DebugCapture picked;
    click.x = x + dx;
    click.y = y + dy;
    Face().HandleInput(click);
    EXPECT_TRUE(picked.Contains("Interface: picked '" + name + "'")) << dx << " " << dy << "\n" << picked.Text();
  }
}

}  // namespace
