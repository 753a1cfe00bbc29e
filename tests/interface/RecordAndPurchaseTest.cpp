/*
 * Tests four parts of the interface: its saved record, the ray under the cursor, the build
 * window's contents and place, and buying a structure. Records are written to bytes and read back
 * into a separate CIngameInterface, so the game's own one cannot hide a lost value. A purchase
 * takes the cost from the profile's cash, sets the placing state and brings up a trash window,
 * which refunds the cost on Esc. Key presses, the cheat switch, the modal flag and the structure
 * catalogue are shared by the whole process, so the fixtures reset them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/Camera.h"
#include "framework/DebugSwitches.h"
#include "screens/ingame/BuildWindow.h"
#include "screens/ingame/TrashWindow.h"
#include "screens/ingame/YesNoScreen.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/StructureCatalogue.h"
#include "ui/UIListBox.h"

namespace {

using namespace interface_test;

std::vector<uint8_t> RecordOf(const CIngameInterface& face) {
  ByteWriter out;
  face.Serialize(out);
  return out.Take();
}

// A record of version 0 or 1: the 24 bytes in place of the texts.
std::vector<uint8_t> OldRecord(uint8_t version, float clock) {
  // The calls must keep the order and sizes of the old layout: 1 + 4 + 4 + 4 + 4 + 4 + 1 makes 22
  // bytes before the block of 24, and 4 + 4 + 8 + 4 makes 20 after it.
  ByteWriter out;
  out.U8(version);
  out.I32(2);
  out.I32(0);
  out.F32(clock);
  out.F32(0.25f);
  out.F32(0.01f);
  out.U8(1);
  // The filler is not zero, so a reader that took these bytes for texts would come back with
  // letters instead of empty strings.
  for (int i = 0; i < 24; ++i) out.U8(0x41);
  out.I32(1);
  out.I32(3);
  out.F64(777.0);
  out.U32(0xFFFFFFFFu);
  return out.Take();
}

class RecordTest : public ::testing::Test {
 protected:
  RecordTest() : game_(800, 600) {}
  InterfaceWorld game_;
};

TEST_F(RecordTest, EmptyTextsMakeA44ByteRecord) {
  ASSERT_TRUE(game_.Ready());
  // An interface of its own beside the game's, with no message or alert yet.
  CIngameInterface face(game_.Logic());
  const std::vector<uint8_t> record = RecordOf(face);
  // The 22 bytes up to the texts, one zero byte to end each of the two empty texts, and the 20
  // bytes after them make 44. The zeros are therefore bytes 22 and 23.
  EXPECT_EQ(record.size(), 44u);
  EXPECT_EQ(record[0], kInterfaceRecordVersion);
  EXPECT_EQ(record[22], 0);
  EXPECT_EQ(record[23], 0);
}

TEST_F(RecordTest, RoundTripKeepsTheClockAndTheTicker) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = game_.Interface();
  face.SetStatusClock(1234.0f);
  face.ShowMessage("Hello");
  face.HandleDanger(2, true);
  const std::vector<uint8_t> record = RecordOf(face);
  // Both end bytes are already in the 44, so each text adds just its length, 5 for "Hello".
  EXPECT_EQ(record.size(), 44u + 5 + std::string(HazardWarningText(2)).size());
  CIngameInterface copy(game_.Logic());
  ByteReader in(record.data(), record.size());
  ASSERT_TRUE(copy.Deserialize(in));
  // Reading must stop exactly at the record's end, or whatever is read after it would start in the
  // wrong place.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(copy.GetStatusClock(), 1234.0f);
  EXPECT_EQ(copy.Messages().message, "Hello");
  EXPECT_EQ(copy.Messages().alert, HazardWarningText(2));
  EXPECT_TRUE(copy.Messages().alertPending);
  // The deck and cash last shown do not come back from the record; -1 stands for nothing shown
  // yet.
  EXPECT_EQ(copy.GetShownDeck(), -1);
  EXPECT_EQ(copy.GetShownCash(), -1.0);
  EXPECT_EQ(copy.GetOpenMenu(), kNoMenu);
}

TEST_F(RecordTest, OldVersionsSkipTheirTwentyFourBytes) {
  ASSERT_TRUE(game_.Ready());
  for (uint8_t version : {0, 1}) {
    const std::vector<uint8_t> record = OldRecord(version, 605.0f);
    // 22 + 24 + 20 bytes, by the sizes in OldRecord.
    EXPECT_EQ(record.size(), 66u);
    CIngameInterface face(game_.Logic());
    ByteReader in(record.data(), record.size());
    ASSERT_TRUE(face.Deserialize(in)) << int(version);
    // This holds only if exactly 24 bytes are skipped, since the reader would otherwise stop short
    // or run out.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(face.GetStatusClock(), 605.0f);
    EXPECT_EQ(face.Messages().message, "");
    EXPECT_EQ(face.Messages().alert, "");
    EXPECT_EQ(face.Messages().count, 1);
    EXPECT_EQ(face.GetRefreshTimer(), 0.25f);
  }
}

TEST_F(RecordTest, ANewerVersionIsRefusedAfterOneByte) {
  ASSERT_TRUE(game_.Ready());
  std::vector<uint8_t> record = OldRecord(1, 1.0f);
  // The rest is a valid old record, so the version byte alone must cause the refusal.
  record[0] = 3;
  CIngameInterface face(game_.Logic());
  ByteReader in(record.data(), record.size());
  EXPECT_FALSE(face.Deserialize(in));
  // The reader has moved past the version and no further.
  EXPECT_EQ(in.Position(), 1u);
}

// Every cut of a record, and a text without its end, fails and leaves the interface alone.
TEST_F(RecordTest, ShortAndCorruptRecordsFail) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface source(game_.Logic());
  source.ShowMessage("abc");
  const std::vector<uint8_t> record = RecordOf(source);
  // "abc" makes the record 47 bytes, so the cuts run from 0 to 46 bytes. Cuts of 23 to 26 bytes
  // end inside the two texts.
  for (size_t size = 0; size < record.size(); ++size) {
    CIngameInterface face(game_.Logic());
    // A marker value. The clock stands early in the record, so a long cut still contains it;
    // finding 9 afterwards shows that nothing is stored until the whole record has been read.
    face.SetStatusClock(9.0f);
    ByteReader in(record.data(), size);
    EXPECT_FALSE(face.Deserialize(in)) << size;
    EXPECT_EQ(face.GetStatusClock(), 9.0f) << size;
  }
  std::vector<uint8_t> badMenu = record;
  // Byte 1 is the first byte of the number after the version, which holds the menu; the changed
  // value names no menu, so a record of full length is refused too.
  badMenu[1] = 7;
  CIngameInterface face(game_.Logic());
  ByteReader in(badMenu.data(), badMenu.size());
  EXPECT_FALSE(face.Deserialize(in));
}

// ---------------------------------------------------------------- picking

TEST(CursorRay, ForwardLessSideAndUpByTheViewScale) {
  TCamera camera;
  // With an identity frame the result can be read off the axes: x is forward, y is the side and z
  // is up.
  camera.frame.SetIdentity();
  camera.SetFieldOfView(1.5707964f);  // tan(45 degrees) = 1
  const float s = camera.tanHalfFov;
  struct Case {
    float nx, ny;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{-0.5f, 0.25f}, Case{0.3f, -0.75f}}) {
    // The direction is not brought to length 1: x stays 1 and the cursor shifts the other two.
    // With the scale at 1, (-0.5, 0.25) gives (1, 0.5, -0.25) and the centre gives (1, 0, 0).
    const TVector d = CursorRayDirection(camera, c.nx, c.ny);
    EXPECT_FLOAT_EQ(d.x, 1.0f);
    EXPECT_FLOAT_EQ(d.y, -c.nx * s);
    EXPECT_FLOAT_EQ(d.z, -c.ny * s);
  }
  EXPECT_NEAR(s, 1.0f, 1e-5f);
}

TEST_F(RecordTest, NothingIsPickedWithoutACamera) {
  ASSERT_TRUE(game_.Ready());
  // With no camera there is no ray to cast, so the pick answers null even in the middle of the
  // screen.
  EXPECT_EQ(game_.Interface().PickObjectUnderCursor(400.0f, 300.0f), nullptr);
  game_.Interface().PickUpCharacter(12345);
  EXPECT_EQ(game_.Interface().GetHeldCharacter(), kNoHeldCharacter);
}

// ---------------------------------------------------------------- the build window

TEST(BuildButtons, IdsNameCatalogueEntries) {
  testing_support::TempDir dir;
  // Declared after the folder and so ended before it: the old working folder is back by the time
  // the temporary one goes.
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  std::error_code error;
  std::filesystem::create_directories(dir.Path() / "data/objects", error);
  std::filesystem::copy(BuiltGameData() / "objects/buildings", dir.Path() / "data/objects/buildings",
                        std::filesystem::copy_options::recursive, error);
  // The catalogue is shared by the process, so entries left from an earlier test are dropped
  // before this one reads its own.
  FreeStructureCatalogue();
  ReadStructureCatalogue(kStructuresFolder);
  struct Case {
    int32_t id;
    const char* uniqueName;  // null: no type
  };
  // The ids with a type lie between 101 and 200, with gaps such as 105, 106 and 110. Ids on either
  // side of that range, and 0, have no type.
  const Case cases[] = {{101, "Disco"}, {104, "Pub"},   {105, nullptr}, {106, nullptr}, {110, nullptr},
                        {111, "FullBath"}, {121, "StaffInfirmary"}, {141, "SuitePortal"}, {150, "SingleInterior"},
                        {191, "Fountain3"}, {200, "Plant2"}, {100, nullptr}, {201, nullptr}, {0, nullptr}};
  for (const Case& c : cases) {
    const CCommonStructureAttributes* type = GetStructureTypeForButton(c.id);
    if (c.uniqueName == nullptr) {
      EXPECT_EQ(type, nullptr) << c.id;
    } else {
      ASSERT_NE(type, nullptr) << c.id;
      EXPECT_EQ(type->UniqueName, c.uniqueName) << c.id;
    }
  }
  CCommonStructureAttributes plain;
  plain.Cost = 1500.0f;
  plain.Description = "Deck chairs.";
  // An empty prerequisite is written as None, and the cost gets two decimals.
  EXPECT_EQ(StructureInfoText(plain), "Cost: 1500.00\nPrerequisite Needed: None\nDescription: Deck chairs.\n");
  plain.Prerequisite = "Disco";
  EXPECT_EQ(StructureInfoText(plain), "Cost: 1500.00\nPrerequisite Needed: Disco\nDescription: Deck chairs.\n");
  // The name is looked up in the catalogue: Disco is there, disco2 is not, so the whole
  // prerequisite line is replaced. The catalogue must stay loaded until these checks are done.
  plain.Prerequisite = "disco2";
  EXPECT_EQ(StructureInfoText(plain), "Cost: 1500.00\nBad Prerequisite\nDescription: Deck chairs.\n");
  FreeStructureCatalogue();
}

TEST(BuildButtons, WindowPlacesAndPictures) {
  // Each row holds the button's id, then the window's x, y and picture frame.
  const std::pair<int32_t, BuildWindowPlace> cases[] = {
      {141, {390, 57, 50}}, {150, {47, 57, 41}}, {101, {194, 253, 12}}, {200, {47, 296, 35}}, {182, {47, 155, 15}}};
  for (const auto& [id, want] : cases) {
    BuildWindowPlace place;
    ASSERT_TRUE(GetBuildWindowPlace(id, place)) << id;
    EXPECT_EQ(place.x, want.x) << id;
    EXPECT_EQ(place.y, want.y) << id;
    EXPECT_EQ(place.frame, want.frame) << id;
  }
  BuildWindowPlace none;
  // The same ids that have no structure type have no window place either.
  for (int32_t id : {100, 105, 110, 201}) EXPECT_FALSE(GetBuildWindowPlace(id, none)) << id;
  for (int32_t id = 101; id <= 200; ++id) {
    BuildWindowPlace place;
    // The gaps in the range are passed over; the limits below are for ids that have a place.
    if (!GetBuildWindowPlace(id, place)) continue;
    EXPECT_NE(place.frame, 39) << id;
    // 390 is the furthest right the window may stand, the place used for 141.
    EXPECT_LE(place.x, 390) << id;
  }
}

class PurchaseTest : public ::testing::Test {
 protected:
  // The switch is global, so it is cleared before and after each test; the refusal test turns it
  // on and would otherwise affect later ones.
  PurchaseTest() : game_(800, 600) { CheatSwitch = 0; }
  ~PurchaseTest() override { CheatSwitch = 0; }
  CTrashWindow* Trash() {
    for (CGameActionLayer* layer : game_.World().GetLayers()) {
      auto* trash = dynamic_cast<CTrashWindow*>(layer);
      // A window that has been closed may still be in the list with its destroy mark, so it does
      // not count as open.
      if (trash != nullptr && !trash->IsMarkedForDestroy()) return trash;
    }
    return nullptr;
  }
  InterfaceWorld game_;
};

TEST_F(PurchaseTest, CashEqualToTheCostBuysAndTheTrashRefunds) {
  ASSERT_TRUE(game_.Ready());
  CCommonStructureAttributes* pub = GetStructureTypeForButton(104);
  ASSERT_NE(pub, nullptr);
  const double cost = static_cast<double>(pub->Cost);
  // Exactly the cost, the edge case: a purchase must go through when the cash is equal and leave
  // 0, not ask for more than the cost.
  game_.Logic().Profile().cash = cost;
  game_.Interface().BuyStructure(104);
  ASSERT_EQ(game_.Logic().GetPlacing(), kPlacingActive);
  EXPECT_EQ(game_.Logic().Profile().cash, 0.0);
  CTrashWindow* trash = Trash();
  ASSERT_NE(trash, nullptr);
  // The key goes down and up before the window's update, so the press has to be remembered until
  // that update reads it.
  platform::KeyStateChange(0x1B, true, false);
  platform::KeyStateChange(0x1B, false, false);
  trash->Update(0.01f);
  EXPECT_EQ(game_.Logic().GetPlacing(), kPlacingNone);
  EXPECT_EQ(game_.Logic().Profile().cash, cost) << "the full cost comes back";
  EXPECT_TRUE(trash->IsMarkedForDestroy());
}

TEST_F(PurchaseTest, RefusalsChangeNothing) {
  ASSERT_TRUE(game_.Ready());
  CCommonStructureAttributes* pub = GetStructureTypeForButton(104);
  ASSERT_NE(pub, nullptr);
  // Half a unit short of the cost, the near side of the same limit.
  game_.Logic().Profile().cash = static_cast<double>(pub->Cost) - 0.5;
  game_.Interface().BuyStructure(104);
  EXPECT_EQ(game_.Logic().GetPlacing(), kPlacingNone);
  EXPECT_EQ(game_.Logic().Profile().cash, static_cast<double>(pub->Cost) - 0.5);
  game_.Logic().Profile().cash = 1000000.0;
  // With plenty of cash these are refused because the ids have no structure type.
  for (int32_t id : {106, 110, 100, 201}) game_.Interface().BuyStructure(id);
  EXPECT_EQ(game_.Logic().GetPlacing(), kPlacingNone);
  // A prerequisite that stands nowhere, compared exactly.
  pub->Prerequisite = "disco";
  // The catalogue's name is Disco; the lower-case spelling does not match it, and the purchase is
  // refused with the cash untouched.
  game_.Interface().BuyStructure(104);
  EXPECT_EQ(game_.Logic().GetPlacing(), kPlacingNone);
  EXPECT_EQ(game_.Logic().Profile().cash, 1000000.0);
  EXPECT_EQ(Trash(), nullptr);
  CheatSwitch = 1;
  game_.Interface().BuyStructure(104);
  EXPECT_EQ(game_.Logic().GetPlacing(), kPlacingActive) << "the cheat skips the prerequisite";
  // The cheat waives the prerequisite but not the price.
  EXPECT_EQ(game_.Logic().Profile().cash, 1000000.0 - static_cast<double>(pub->Cost));
}

TEST_F(PurchaseTest, HoveringFillsAndMovesTheBuildWindow) {
  ASSERT_TRUE(game_.Ready());
  CBuildWindow* window = game_.Interface().GetBuildWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsHidden());
  window->ShowStructureInfo(141);
  UIRect rect;
  window->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, 390);
  EXPECT_EQ(rect.top, 57);
  ASSERT_NE(window->GetInfoBox(), nullptr);
  EXPECT_FALSE(window->GetInfoBox()->GetRows().empty());
  // rfind with start 0 can match at the beginning alone, so this asks whether the first row starts
  // with the cost line of StructureInfoText.
  EXPECT_EQ(window->GetInfoBox()->GetRows()[0].rfind("Cost: ", 0), 0u);
  window->ShowStructureInfo(150);
  window->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, 47);
  window->ShowStructureInfo(110);  // no type: the window stays
  window->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, 47);
}

TEST(YesNo, TheWindowIsCentred) {
  EXPECT_EQ(CentredOrigin(1024, 400), 312);
  EXPECT_EQ(CentredOrigin(768, 200), 284);
  EXPECT_EQ(CentredOrigin(801, 400), 200);
}

TEST_F(PurchaseTest, EscInTheConfirmationAnswersNo) {
  ASSERT_TRUE(game_.Ready());
  auto* screen = new CYesNoScreen();
  game_.World().PushLayer(screen);
  // Set by hand because the screen is pushed directly here; the answer has to clear it again.
  IngameModalFlag() = 1;
  platform::KeyStateChange(0x1B, true, false);
  platform::KeyStateChange(0x1B, false, false);
  screen->Update(0.01f);
  EXPECT_EQ(IngameModalFlag(), 0u);
  EXPECT_TRUE(screen->IsMarkedForDestroy());
  EXPECT_FALSE(game_.Logic().IsMarkedForDestroy()) << "No leaves the game running";
}

}  // namespace

namespace {

// While a structure is being placed the bar is inert: its buttons stay
// normal, and Esc and the speed keys are left to the trash window.
TEST_F(PurchaseTest, WhilePlacingTheBarTakesNoKeysAndNoClicks) {
  ASSERT_TRUE(game_.Ready());
  CCommonStructureAttributes* pub = GetStructureTypeForButton(104);
  ASSERT_NE(pub, nullptr);
  // Enough cash with 10 to spare, so the purchase goes through and placing starts.
  game_.Logic().Profile().cash = static_cast<double>(pub->Cost) + 10.0;
  CIngameInterface& face = game_.Interface();
  face.BuyStructure(104);
  ASSERT_EQ(game_.Logic().GetPlacing(), kPlacingActive);
  Click(face, bar_id::kBuild);
  for (uint32_t key : {0x1Bu, 0x71u, 0x73u}) {
    platform::KeyStateChange(key, true, false);
    platform::KeyStateChange(key, false, false);
  }
  // The bar is updated before the trash window, so an Esc it used up would be missing for the
  // check at the end.
  face.Update(0.01f);
  EXPECT_EQ(IngameModalFlag(), 0u) << "no exit confirmation";
  EXPECT_EQ(game_.World().GetTimeScale(), 1.0f);
  // Here the click is thrown away and the button goes back to normal, unlike a click during a
  // slide, which stays selected and waits.
  EXPECT_EQ(StateOf(face, bar_id::kBuild), kUIStateNormal);
  EXPECT_EQ(face.GetOpenMenu(), kNoMenu);
  CTrashWindow* trash = Trash();
  ASSERT_NE(trash, nullptr);
  trash->Update(0.01f);
  EXPECT_EQ(game_.Logic().GetPlacing(), kPlacingNone) << "the trash window took the Esc";
}

}  // namespace
