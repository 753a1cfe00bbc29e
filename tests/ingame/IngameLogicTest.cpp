/*
 * Checks CIngameLogic through its public calls: placing and rebuying structures, the patient list,
 * the versioned save record, the first update and the services through which the ship reaches the
 * people. The maths tests call small functions and need no world. The others share a fixture that
 * joins a world and level to a logic, a one-cell structure type and a test deck that says whether
 * squares are open. The deck, the catalogue and the key state are global, so the fixture's
 * destructor clears them again for the next test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "ingame/IngameLogic.h"
#include "people/Guest.h"
#include "people/Personality.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceServices.h"
#include "platform/InputState.h"
#include "ship/BoatGameWorld.h"
#include "ship/BoatLevel.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/StructureCatalogue.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace {

// The Windows virtual-key code of Shift, the form in which KeyStateChange takes a key.
constexpr uint32_t kVkShift = 0x10;

// Every footprint square is open, so a structure goes down wherever it is
// unless the test says otherwise.
class OpenDeck : public PlacedStructureServices {
 public:
  // The installed services are one global pointer, so only one deck can answer at a time, and it
  // must be uninstalled before it dies.
  OpenDeck() { InstallPlacedStructureServices(this); }
  ~OpenDeck() override { InstallPlacedStructureServices(nullptr); }
  // The same point is given for every pick, so a placement depends on neither camera nor cursor.
  bool PickDeckPoint(TVector& out) override {
    out = TVector(4.0f, 2.0f, 0.0f);
    return true;
  }
  // Gives one code per footprint cell and replaces whatever out held. The whole footprint is open
  // or occupied together; a mixed one can't be tested with this deck.
  void CollectFootprintCodes(const Footprint& cells, const COrientation&, std::vector<uint32_t>& out) override {
    out.assign(cells.size(), blocked ? kFootprintOccupied : kFootprintOpen);
  }
  // Read afresh at every query, so a test can flip it in the middle of a placement.
  bool blocked = false;
};

// The fixture owns the world and the logic separately; the level only gets a raw pointer to the
// logic. A test that replaces logic_ must therefore call SetLogic again.
class IngameLogicTest : public ::testing::Test {
 protected:
  IngameLogicTest() : cwd_(dir_.Path()) {
    platform::KeyStateReset();
    world_ = std::make_unique<CBoatGameWorld>(nullptr, nullptr, nullptr);
    RegisterMeshLoader(*world_->GetResourceRegistry());
    InstallMeshInstanceServices();
    // The level has to be loaded before GetCurrentLevel is asked for it on the next line.
    world_->LoadLevel("NumTerrainMeshes = 0\n", 0);
    level_ = dynamic_cast<CBoatLevel*>(world_->GetCurrentLevel());
    logic_ = std::make_unique<CIngameLogic>();
    level_->SetLogic(logic_.get());
    deck_ = std::make_unique<OpenDeck>();
    // A real mesh file goes to the temporary folder under the same relative path the type names
    // below. It is found because cwd_ has made that folder the working one.
    MeshFileSpec meshSpec = instance_fixtures::Squares("data/objects/buildings/hut.mesh", {0.0f});
    const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
    dir_.Write("data/objects/buildings/hut.mesh", std::string(bytes.begin(), bytes.end()));
    // Nothing here deletes the type: it is handed to the catalogue, which the destructor frees.
    // type_ is a borrowed pointer through which tests change the cost and the mesh name.
    auto* type = new CBarAttributes();
    type->UniqueName = "Hut";
    type->MeshName = "data/objects/buildings/hut.mesh";
    type->Cost = 1000.0f;
    type->FootPrint = {{0, 0}};
    AddToAllStructureTypes(type);
    type_ = type;
  }
  // The resets are spelled out because members die only after this body has run. Without them the
  // catalogue would be freed while the world still held objects made from its types.
  ~IngameLogicTest() override {
    deck_.reset();
    logic_.reset();
    world_.reset();
    FreeStructureCatalogue();
    platform::KeyStateReset();
  }

  // Must stay declared before cwd_, which is built from its path and has to be destroyed first.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CBoatGameWorld> world_;
  CBoatLevel* level_ = nullptr;
  std::unique_ptr<CIngameLogic> logic_;
  std::unique_ptr<OpenDeck> deck_;
  CCommonStructureAttributes* type_ = nullptr;
};

TEST(IngameLogicMathsTest, SwayFollowsItsTargetWithinOneSecond) {
  struct Case {
    float sway, target, dt, expected;
  };
  // The sway moves by dt towards the target and stops there: 0.9 + 0.25 would be 1.15 but gives
  // 1.0, and 0.1 - 0.5 gives 0.0. At the target it rests.
  const Case cases[] = {{0.0f, 1.0f, 0.25f, 0.25f}, {0.9f, 1.0f, 0.25f, 1.0f}, {1.0f, 0.0f, 0.5f, 0.5f},
                        {0.1f, 0.0f, 0.5f, 0.0f},  {1.0f, 1.0f, 0.5f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(StepSway(c.sway, c.target, c.dt), c.expected) << c.sway << " " << c.target;
  float sway = 0.0f;
  // Thirty additions of a rounded 1/30 needn't sum to exactly 1, hence the tolerance below.
  for (int tick = 0; tick < 30; ++tick) sway = StepSway(sway, 1.0f, 1.0f / 30.0f);
  EXPECT_NEAR(sway, 1.0f, 1e-5f);
}

TEST(IngameLogicMathsTest, NearPlaneDeepensForFarViewsOnShallowBackBuffers) {
  struct Case {
    uint32_t format;
    float focus, expected;
  };
  // For format 2 the expected plane is 1 + focus / 20, with the focus held between 0 and 400: 200
  // gives 11, 401 gives 21 just as 400 does, and -10 gives 1. The other formats listed stay at 1
  // even for a far focus.
  const Case cases[] = {{2, 400.0f, 21.0f}, {2, 401.0f, 21.0f}, {2, 200.0f, 11.0f},
                        {1, 0.0f, 1.0f},    {3, 400.0f, 1.0f},  {2, -10.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CameraNearPlane(c.format, c.focus), c.expected) << c.format << " " << c.focus;
}

TEST(IngameLogicMathsTest, GammaStepsAndStaysInItsRange) {
  struct Case {
    float gamma;
    bool up, down;
    float expected;
  };
  // A step is 0.1 and the range 0.01 to 100. 99.95 + 0.1 is cut to 100, 0.11 - 0.1 lands on the
  // lower end, and up and down together cancel out.
  const Case cases[] = {{1.0f, true, false, 1.1f},     {100.0f, true, false, 100.0f}, {99.95f, true, false, 100.0f},
                        {0.01f, false, true, 0.01f},   {0.11f, false, true, 0.01f},   {1.0f, true, true, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(StepGamma(c.gamma, c.up, c.down), c.expected, 1e-5f) << c.gamma;
}

TEST(IngameLogicMathsTest, FacingsTurnAQuarterAtATime) {
  CIngameLogic logic;
  // Facings count up from 0 and wrap after 3.
  const int32_t expected[] = {1, 2, 3, 0};
  for (int32_t facing : expected) {
    logic.RotatePlacement();
    EXPECT_EQ(logic.GetFacing(), facing);
  }
  // Facing 1 looks along +y and facing 2 along -x, a quarter turn further in the same sense.
  EXPECT_EQ(PlacementFacing(1).y, 1.0f);
  EXPECT_EQ(PlacementFacing(2).x, -1.0f);
}

TEST_F(IngameLogicTest, PlacementStartsMovesAndCancels) {
  logic_->StartPlacingNew("NoSuchType");
  EXPECT_EQ(logic_->GetPlacing(), kPlacingFailed);
  // A null name is refused like an unknown one, and a failed start leaves nothing that
  // TryPlaceBuilding could put down.
  logic_->StartPlacingNew(nullptr);
  EXPECT_EQ(logic_->GetPlacing(), kPlacingFailed);
  EXPECT_FALSE(logic_->TryPlaceBuilding());

  logic_->StartPlacingNew("Hut");
  ASSERT_EQ(logic_->GetPlacing(), kPlacingActive);
  const uint32_t hut = logic_->GetPlacedObject();
  ASSERT_NE(world_->FindObject(hut), nullptr);
  logic_->CancelPlacement();
  EXPECT_EQ(logic_->GetPlacing(), kPlacingNone);
  EXPECT_EQ(logic_->GetPlacedObject(), kNoObjectId);
  // Cancelling only marks the object; the world can still find it by its id at this point.
  EXPECT_TRUE(world_->FindObject(hut)->IsMarkedForDestroy());

  // StartMoving takes the id unchecked and goes active. Whether the object exists comes out only
  // when it is to be put down.
  logic_->StartMoving(4242);
  EXPECT_EQ(logic_->GetPlacing(), kPlacingActive);
  EXPECT_EQ(logic_->GetPlacedObject(), 4242u);
  EXPECT_FALSE(logic_->TryPlaceBuilding());  // the object is gone
}

TEST_F(IngameLogicTest, RefusedPlacementShowsTheStatusEachTime) {
  deck_->blocked = true;
  logic_->StartPlacingNew("Hut");
  EXPECT_FALSE(logic_->TryPlaceBuilding());
  EXPECT_EQ(logic_->GetStatusText(), kPlacementRefusedText);
  EXPECT_FLOAT_EQ(logic_->GetStatusSeconds(), kPlacementStatusSeconds);
  EXPECT_EQ(logic_->GetPlacing(), kPlacingActive);
  logic_->paused = false;
  logic_->Voyage().state = CVoyage::kDocked;
  logic_->Update(2.0f);
  // Two of the seconds have run off, so a full showing is 5. The second refusal below sets the
  // time back to full instead of adding to the 3 left.
  EXPECT_FLOAT_EQ(logic_->GetStatusSeconds(), 3.0f);
  EXPECT_FALSE(logic_->TryPlaceBuilding());
  EXPECT_FLOAT_EQ(logic_->GetStatusSeconds(), kPlacementStatusSeconds);

  deck_->blocked = false;
  EXPECT_TRUE(logic_->TryPlaceBuilding());
  EXPECT_EQ(logic_->GetPlacing(), kPlacingNone);
  // A successful placement clears the refusal at once, without waiting for its time to run out.
  EXPECT_EQ(logic_->GetStatusText(), "");
  EXPECT_FLOAT_EQ(logic_->GetStatusSeconds(), 0.0f);
}

// Shift buys the next one of the same type only while the cash covers it,
// and the price is taken only when the next one exists.
TEST_F(IngameLogicTest, ShiftRebuysWhileTheCashLasts) {
  struct Case {
    double cash;
    float cost;
    bool makeable;
    int32_t placing;
    double cashAfter;
  };
  // Cash equal to the price is enough, and half a unit short is not. The second case also shows
  // that putting the first structure down costs nothing here: the cash stays at 1000, so the 1000
  // taken in the first case pays for the next one.
  const Case cases[] = {{1000.0, 1000.0f, true, kPlacingActive, 0.0},
                        {1000.0, 1000.5f, true, kPlacingNone, 1000.0},
                        {1000.0, 1000.0f, false, kPlacingFailed, 1000.0}};
  platform::KeyStateChange(kVkShift, true, false);
  for (const Case& c : cases) {
    type_->Cost = c.cost;
    type_->MeshName = "data/objects/buildings/hut.mesh";
    logic_->Profile().cash = c.cash;
    logic_->StartPlacingNew("Hut");
    ASSERT_EQ(logic_->GetPlacing(), kPlacingActive);
    const uint32_t first = logic_->GetPlacedObject();
    // Changed only after the first structure exists, so it can still be placed and just the making
    // of the next one fails.
    if (!c.makeable) type_->MeshName = "data/objects/buildings/missing.mesh";
    EXPECT_TRUE(logic_->TryPlaceBuilding());
    EXPECT_EQ(logic_->GetPlacing(), c.placing) << c.cost;
    EXPECT_DOUBLE_EQ(logic_->Profile().cash, c.cashAfter) << c.cost;
    if (c.placing == kPlacingActive) {
      EXPECT_NE(logic_->GetPlacedObject(), first);
    }
    // Ends a placement still active from this case, so the next case starts from none.
    logic_->CancelPlacement();
  }
}

TEST_F(IngameLogicTest, PatientsAreListedOnceInOrder) {
  logic_->AddPatient(7);
  logic_->AddPatient(3);
  logic_->AddPatient(7);
  // The second 7 is dropped and the first keeps its place; removing the unlisted 99 changes
  // nothing.
  EXPECT_EQ(logic_->Patients(), (std::vector<uint32_t>{7, 3}));
  EXPECT_TRUE(logic_->HasPatient(3));
  logic_->RemovePatient(7);
  logic_->RemovePatient(99);
  EXPECT_EQ(logic_->Patients(), (std::vector<uint32_t>{3}));
}

TEST_F(IngameLogicTest, RecordReadsEveryVersion) {
  logic_->AddPatient(11);
  logic_->AddPatient(12);
  logic_->Profile().cash = 5555.0;
  logic_->EarnIncome(250.0);
  ByteWriter current;
  logic_->Serialize(current);
  ASSERT_EQ(current.Buffer().front(), kIngameLogicRecordVersion);
  EXPECT_EQ(current.Buffer().back(), kNoRecordMarker);  // no interface shown

  CIngameLogic copy;
  ByteReader in(current.Buffer().data(), current.Buffer().size());
  EXPECT_TRUE(copy.Deserialize(in));  // 0xFF reads as no interface
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(copy.Patients(), (std::vector<uint32_t>{11, 12}));
  // EarnIncome pays into the cash as well as the cruise income: 5555 + 250.
  EXPECT_DOUBLE_EQ(copy.Profile().cash, 5805.0);
  EXPECT_DOUBLE_EQ(copy.GetCruiseIncome(), 250.0);

  // Older versions: 1 has neither patients nor the income totals, 3 no
  // interface marker, 4 no cruise income.
  constexpr size_t kTotalsEnd = 1 + 4 + 8 + 16;
  // With two patients the parts before the tail are the version (1), the count (4), two ids (8),
  // the totals (16) and the cruise income (8), so it starts at byte 37. The last byte, the
  // interface marker, is left off. Another number of patients would shift these offsets.
  std::vector<uint8_t> tail(current.Buffer().begin() + kTotalsEnd + 8, current.Buffer().end() - 1);
  ByteWriter v1;
  v1.U8(1);
  v1.Bytes(tail.data(), tail.size());
  // Gives the copy a patient to lose: a record without a patient list must empty the list, not
  // leave the old one.
  copy.AddPatient(99);
  ByteReader in1(v1.Buffer().data(), v1.Buffer().size());
  EXPECT_TRUE(copy.Deserialize(in1));
  EXPECT_TRUE(copy.Patients().empty());

  // The current record with the 8 bytes of cruise income cut out; the marker at the end stays.
  std::vector<uint8_t> v4(current.Buffer().begin(), current.Buffer().begin() + kTotalsEnd);
  v4.insert(v4.end(), current.Buffer().begin() + kTotalsEnd + 8, current.Buffer().end());
  v4[0] = 4;
  ByteReader in4(v4.data(), v4.size());
  EXPECT_TRUE(copy.Deserialize(in4));
  EXPECT_TRUE(in4.AtEnd());
  EXPECT_EQ(copy.GetCruiseIncome(), 0.0);

  std::vector<uint8_t> v3(v4.begin(), v4.end() - 1);
  v3[0] = 3;
  ByteReader in3(v3.data(), v3.size());
  EXPECT_TRUE(copy.Deserialize(in3));
  EXPECT_TRUE(in3.AtEnd());

  // The body is a valid current one, so the version byte alone causes the refusal.
  std::vector<uint8_t> v6 = current.Buffer();
  v6[0] = 6;
  ByteReader in6(v6.data(), v6.size());
  EXPECT_FALSE(copy.Deserialize(in6));
}

TEST_F(IngameLogicTest, TruncatedOrOvercountedRecordIsRefused) {
  logic_->AddPatient(11);
  ByteWriter out;
  logic_->Serialize(out);
  const std::vector<uint8_t>& bytes = out.Buffer();
  // Tries every cut from the empty record to one byte short, so a read past the end of any field
  // has to be noticed.
  for (size_t size = 0; size < bytes.size(); ++size) {
    CIngameLogic copy;
    ByteReader in(bytes.data(), size);
    EXPECT_FALSE(copy.Deserialize(in)) << size;
  }
  std::vector<uint8_t> overcounted = bytes;
  // Bytes 1 and 2 belong to the patient count, which then claims far more ids than the record
  // holds.
  overcounted[1] = 0xFF;
  overcounted[2] = 0xFF;
  CIngameLogic copy;
  ByteReader in(overcounted.data(), overcounted.size());
  EXPECT_FALSE(copy.Deserialize(in));
  EXPECT_TRUE(copy.Patients().empty());
  std::vector<uint8_t> badMarker = bytes;
  badMarker.back() = 7;
  ByteReader inMarker(badMarker.data(), badMarker.size());
  EXPECT_FALSE(copy.Deserialize(inMarker));
}

// The patient count is held against the bytes left after it: a count that
// the bytes could hold is read (the rest of the record then runs short), one
// more is refused before a single patient is kept.
TEST_F(IngameLogicTest, APatientCountJustAboveTheBytesLeftIsRefused) {
  logic_->AddPatient(11);
  ByteWriter out;
  logic_->Serialize(out);
  const std::vector<uint8_t>& bytes = out.Buffer();
  // 5 bytes are the version and the count, and an id takes 4; the division rounds down to the
  // largest count that still fits.
  const auto fits = static_cast<uint32_t>((bytes.size() - 5) / 4);
  for (const uint32_t count : {fits, fits + 1}) {
    std::vector<uint8_t> record = bytes;
    std::memcpy(record.data() + 1, &count, 4);
    CIngameLogic copy;
    ByteReader in(record.data(), record.size());
    EXPECT_FALSE(copy.Deserialize(in)) << count;
    EXPECT_EQ(copy.Patients().size(), count == fits ? fits : 0u) << count;
  }
}

TEST_F(IngameLogicTest, FirstUpdateEndsTheBlackFramesAndPauseKeepsTheVoyageStill) {
  EXPECT_FALSE(logic_->HasUpdated());
  logic_->Voyage().state = CVoyage::kDocked;
  logic_->paused = true;
  logic_->swayTarget = 1.0f;
  logic_->Update(0.5f);
  EXPECT_TRUE(logic_->HasUpdated());
  // Half a second moves the sway half way, at the rate of StepSway.
  EXPECT_FLOAT_EQ(logic_->GetSway(), 0.5f);  // the camera moves while paused
  EXPECT_EQ(logic_->Voyage().state, static_cast<uint32_t>(CVoyage::kDocked));
}

}  // namespace

namespace {

TEST_F(IngameLogicTest, ShipReachesThePeopleWhileAndAfterTheGame) {
  InstallShipCharacterServices(nullptr);
  // The new logic is built before the assignment destroys the old one. The level still points to
  // the old one until SetLogic runs.
  logic_ = std::make_unique<CIngameLogic>();
  level_->SetLogic(logic_.get());
  ShipCharacterServices& people = GetShipCharacterServices();
  CGuest guest;
  guest.Condition().happiness = 0.5f;
  people.AdjustHappiness(guest, 0.5f);
  // An adjustment of 0.5 lifts 0.5 to 0.75, not to 1.0, so the amount is not simply added.
  EXPECT_FLOAT_EQ(people.GetHappiness(guest), 0.75f);
  guest.Needs().values[kNeedFood] = 0.9f;
  EXPECT_FLOAT_EQ(people.GetNeeds(guest)[kNeedFood], 0.9f);
  guest.Personality().traits[kTraitMarried] = 0.25f;
  EXPECT_FLOAT_EQ(people.GetTraits(guest)[kTraitMarried], 0.25f);
  people.SetCabin(guest, 77);
  EXPECT_EQ(guest.GetCabin(), 77u);
  guest.AddComment(2, "first");
  guest.AddComment(5, "second");
  // The latest comment comes first.
  EXPECT_EQ(people.GetRecentComments(guest), (std::vector<int32_t>{5, 2}));
  CPlaceableObject building;
  // A building is no person on the payroll, and the answer is 0 rather than a failure.
  EXPECT_EQ(people.GetSalary(building), 0);
  // The puke-mark pass trips only walkers who can stumble.
  guest.Condition().health = 0.9f;
  EXPECT_FALSE(people.CanStumbleDrunk(guest));
  guest.SetState(kStateWalking);
  // Held against the guest's own answer, so this keeps working if the rule for stumbling changes.
  EXPECT_EQ(people.CanStumbleDrunk(guest), guest.CanStumble());
  people.StumbleDrunk(guest, 0.25f);
  // Stumbling takes the amount from the health in full: 0.9 - 0.25.
  EXPECT_FLOAT_EQ(guest.Condition().health, 0.65f);
  EXPECT_EQ(&GetBoatCharacterGame(), logic_.get());
  logic_.reset();
  EXPECT_FLOAT_EQ(GetShipCharacterServices().GetHappiness(guest), 0.75f);  // the people's answers outlast a game
}

}  // namespace
