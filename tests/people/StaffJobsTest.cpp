// Crew members at work on a small world built in code: wages, job ratings,
// use ticks, the janitor's mopping and the nurse's first aid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/CharacterAttributes.h"
#include "people/CharacterCondition.h"
#include "people/Guest.h"
#include "people/InteractionBase.h"
#include "people/ServiceInteraction.h"
#include "people/StaffKinds.h"
#include "people/StaffRules.h"
#include "platform/DebugSink.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/StructureFixtures.h"
#include "ship/UsePoint.h"

namespace {

// One object stands in for both the structure services and the character game, so a test can set
// the voyage state and read the cash and the patient list directly. Its use points wait in pending
// until a building asks for them.
class JobGame : public PlacedStructureServices, public BoatCharacterGame {
 public:
  void CreateMeshUsePoints(CMeshInstance& mesh, std::vector<uint32_t>& ids) override {
    (void)mesh;
    for (auto& point : pending) {
      // The id is read before the move, which leaves the pointer empty.
      ids.push_back(point->GetId());
      UsePointTable::Add(std::move(point));
    }
    // The entries are empty after the moves and must go, or the next building would meet null
    // points.
    pending.clear();
  }
  int GetVoyageState() override { return voyageState; }
  void AddCash(double amount) override { cash += amount; }
  void AddPatient(uint32_t id) override {
    // Adding a patient twice keeps one entry, so a single removal is enough to clear the list in
    // the tests.
    if (!HasPatient(id)) patients.push_back(id);
  }
  void RemovePatient(uint32_t id) override {
    patients.erase(std::remove(patients.begin(), patients.end(), id), patients.end());
  }
  bool HasPatient(uint32_t id) override { return std::find(patients.begin(), patients.end(), id) != patients.end(); }
  std::vector<uint32_t> GetPatients() override { return patients; }

  std::vector<std::unique_ptr<CUsePoint>> pending;
  int voyageState = kVoyageDocked;
  double cash = 0.0;
  std::vector<uint32_t> patients;
};

// Gives each test a world, the staff types and a game object, and takes down all the shared tables
// afterwards. The subclasses for mopping and table service build on the same helpers.
class StaffJobsTest : public ship_fixtures::WorldTest {
 protected:
  StaffJobsTest() {
    InstallBoatCharacterHooks();
    InstallPlacedStructureServices(&game_);
    InstallBoatCharacterGame(&game_);
    WriteMesh("data/objects/people/peep.mesh");
    WriteMesh("hut.mesh");
    // The keys under StaffTypes name the sections to read, and crew are then looked up by
    // UniqueName, not by section. Only the janitor has a salary, which the wage test relies on.
    dir_.Write("Staff.ini",
               "[StaffTypes]\nA=\nB=\nC=\nD=\nE=\nF=\n"
               "[A]\nUniqueName=Janitor\nMeshName=peep.mesh\nSalary=120\n"
               "[B]\nUniqueName=Maintenance\nMeshName=peep.mesh\n"
               "[C]\nUniqueName=Maid\nMeshName=peep.mesh\n"
               "[D]\nUniqueName=Nurse\nMeshName=peep.mesh\n"
               "[E]\nUniqueName=Bartender\nMeshName=peep.mesh\n"
               "[F]\nUniqueName=Deckhand\nMeshName=peep.mesh\n");
    LoadStaffTypes("Staff.ini");
  }
  ~StaffJobsTest() override {
    // The world goes first: its characters and buildings use the types, points, decals and game
    // services released below. The game object is a member of this class and is destroyed before
    // the base class, so it is also uninstalled here.
    world_.reset();
    DeleteAllInteractions();
    UsePointTable::Clear();
    DeckDecalTable::Clear();
    FreeCharacterTypes();
    InstallBoatCharacterGame(nullptr);
    InstallPlacedStructureServices(nullptr);
    InstallInteractionSlotsLookup(nullptr);
  }

  // A crew member of the type, filed with the world.
  template <typename Crew>
  Crew& Hire(const char* type) {
    // The object is held by its base type because the world takes it that way, and the typed
    // pointer is kept for the caller. The type must be one of those in Staff.ini.
    std::unique_ptr<CGameObject> object = std::make_unique<Crew>();
    auto* crew = static_cast<Crew*>(object.get());
    crew->SetFlags(kObjectNetworked | kObjectLocalSwitch);
    EXPECT_TRUE(crew->Setup(nullptr, FindStaffAttributes(type), COrientation(), false));
    GetGameWorld()->AddObject(object);
    return *crew;
  }

  CBoatCharacter& AddPatient(float health) {
    std::unique_ptr<CGameObject> object = std::make_unique<CBoatCharacter>();
    auto* patient = static_cast<CBoatCharacter*>(object.get());
    patient->SetFlags(kObjectNetworked | kObjectLocalSwitch);
    // The patient gets no type or mesh, only a health value, and is put on the list by hand
    // instead of by falling ill.
    patient->Condition().health = health;
    GetGameWorld()->AddObject(object);
    game_.AddPatient(patient->GetId());
    return *patient;
  }

  // An open building with the points, which it takes into the use-point table.
  CPlaceableObject& Build(std::vector<std::unique_ptr<CUsePoint>> points) {
    std::unique_ptr<CGameObject> object = std::make_unique<CPlaceableObject>();
    auto* building = static_cast<CPlaceableObject*>(object.get());
    building->SetFlags(kObjectNetworked | kObjectLocalSwitch);
    EXPECT_TRUE(building->LoadMesh("hut.mesh", false));
    building->SetOpen(true);
    GetGameWorld()->AddObject(object);
    // The points must be pending before CreateUsePoints, which comes back through the game's
    // CreateMeshUsePoints to collect them. They keep their order, so index 0 in PointOf is the
    // first point passed in.
    game_.pending = std::move(points);
    building->CreateUsePoints();
    return *building;
  }

  template <typename Point>
  static std::unique_ptr<CUsePoint> Point_(int32_t group = -1, int32_t area = -1) {
    // Group and staff area stay at -1 unless a test needs points to belong together.
    auto point = std::make_unique<Point>();
    point->SetGroup(group);
    point->SetStaffArea(area);
    return point;
  }

  static CUsePoint& PointOf(const CPlaceableObject& building, size_t index) {
    // The index must exist and the point must still be in the table, since the result is
    // dereferenced unchecked.
    return *UsePointTable::Find(building.GetUsePoints()[index]);
  }

  JobGame game_;
  platform::DebugCapture quiet_;
};

std::vector<std::unique_ptr<CUsePoint>> Points(std::unique_ptr<CUsePoint> a, std::unique_ptr<CUsePoint> b = nullptr,
                                               std::unique_ptr<CUsePoint> c = nullptr) {
  std::vector<std::unique_ptr<CUsePoint>> out;
  // Unique pointers cannot be copied out of an initializer list, so they come as up to three
  // arguments. Null ones are skipped, which leaves no gaps in the indexes.
  for (auto* p : {&a, &b, &c}) {
    if (*p) out.push_back(std::move(*p));
  }
  return out;
}

TEST_F(StaffJobsTest, WagesArePaidOnlyAtSea) {
  const struct {
    int voyageState;
    double expected;
  } cases[] = {{kVoyageAtSea, -0.1}, {kVoyageDocked, 0.0}};
  for (const auto& c : cases) {
    // Each case hires a new janitor and updates only that one, so the cash shows one wage. A
    // salary of 120 costs 0.1 for a second at sea.
    CJanitor& crew = Hire<CJanitor>("Janitor");
    game_.cash = 0.0;
    game_.voyageState = c.voyageState;
    crew.Update(1.0f);
    EXPECT_NEAR(game_.cash, c.expected, 1e-6) << c.voyageState;
  }
}

TEST_F(StaffJobsTest, JanitorRatesDirtOrItsOwnCleanBuildingOnly) {
  CJanitor& janitor = Hire<CJanitor>("Janitor");
  CPlaceableObject& dirty = Build(Points(Point_<CStaffUsePoint>()));
  CPlaceableObject& own = Build(Points(Point_<CStaffUsePoint>()));
  CPlaceableObject& other = Build(Points(Point_<CStaffUsePoint>()));
  dirty.SetCleanliness(0.2f);
  janitor.Job().jobBuildingId = static_cast<int32_t>(own.GetId());
  const float dirt = janitor.RateUsePoint(PointOf(dirty, 0));
  // A cleanliness of 0.2 leaves 0.8 of dirt, and 0.8 x 0.8 x 30 is 19.2. The rating may lie up to
  // 0.4 below that.
  EXPECT_GE(dirt, 0.8f * 0.8f * 30.0f - 0.4f);
  EXPECT_LE(dirt, 0.8f * 0.8f * 30.0f);
  const float home = janitor.RateUsePoint(PointOf(own, 0));
  // The janitor's own clean building still gets a rating, but one far below that of any dirt
  // tested here, so it serves as a fallback.
  EXPECT_GE(home, -500.0f);
  EXPECT_LE(home, -499.0f);
  EXPECT_EQ(janitor.RateUsePoint(PointOf(other, 0)), kUnratedJob);
}

TEST_F(StaffJobsTest, MaintenancePrefersBuildingWorkAndAvoidsClaims) {
  CMaintenanceGuy& worker = Hire<CMaintenanceGuy>("Maintenance");
  CMaintenanceGuy& rival = Hire<CMaintenanceGuy>("Maintenance");
  CPlaceableObject& site = Build(Points(Point_<CMaintenancePoint>()));
  CPlaceableObject& worn = Build(Points(Point_<CMaintenancePoint>()));
  CPlaceableObject& sound = Build(Points(Point_<CMaintenancePoint>(), Point_<CStaffUsePoint>()));
  site.SetConstruction(0.5f);
  worn.SetCondition(0.5f);
  const float building = worker.RateUsePoint(PointOf(site, 0));
  // An unfinished building rates near 150 and a half-worn one near 7.5, so construction comes well
  // before repair.
  EXPECT_GE(building, 148.0f);
  EXPECT_LE(building, 150.0f);
  const float repair = worker.RateUsePoint(PointOf(worn, 0));
  EXPECT_GE(repair, 7.4f);
  EXPECT_LE(repair, 7.5f);
  // A maintenance point on a finished building in full condition offers no work, while the
  // ordinary staff point beside it still gets the low fallback rating.
  EXPECT_EQ(worker.RateUsePoint(PointOf(sound, 0)), kUnratedJob);
  const float elsewhere = worker.RateUsePoint(PointOf(sound, 1));
  EXPECT_GE(elsewhere, -500.0f);
  EXPECT_LE(elsewhere, -499.0f);

  // Setting a target on a maintenance point also files the claim, which is kept by building and
  // not by point.
  rival.SetTarget(PointOf(site, 0).GetId());
  EXPECT_EQ(MaintenanceClaimOf(site.GetId()), rival.GetId());
  // The claim takes the rating from at least 148 down to -850 or less, which is below even the
  // -500 of the fallback.
  EXPECT_LE(worker.RateUsePoint(PointOf(site, 0)), -850.0f);
  rival.SetTarget(PointOf(worn, 0).GetId());  // moving on drops the old claim
  EXPECT_EQ(MaintenanceClaimOf(site.GetId()), kNoCharacter);
  EXPECT_EQ(MaintenanceClaimOf(worn.GetId()), rival.GetId());
}

TEST_F(StaffJobsTest, MaintenanceWorkEndsWhenProgressAndConditionAreWhole) {
  CMaintenanceGuy& worker = Hire<CMaintenanceGuy>("Maintenance");
  CPlaceableObject& site = Build(Points(Point_<CMaintenancePoint>()));
  site.SetConstruction(0.2f);
  site.SetCondition(0.9f);
  EXPECT_FALSE(worker.UseTick(1.0f, &PointOf(site, 0)));
  // One second adds half of the construction: 0.2 becomes 0.7, and the next second would reach 1.2
  // but stops at 1. The work counts as done only when the condition is whole too.
  EXPECT_FLOAT_EQ(site.GetConstruction(), 0.7f);
  EXPECT_TRUE(worker.UseTick(1.0f, &PointOf(site, 0)));
  EXPECT_EQ(site.GetConstruction(), 1.0f);
  EXPECT_EQ(site.GetCondition(), 1.0f);
  // Without a point there is nothing to work on, so the use ends at once.
  EXPECT_TRUE(worker.UseTick(1.0f, nullptr));
}

TEST_F(StaffJobsTest, MaidTidiesWhileHerGroupIsUntidy) {
  CMaid& maid = Hire<CMaid>("Maid");
  // The tidy point and the guest point share group 1, which is how an untidy guest point becomes
  // work at the tidy point. The third point has no group.
  CPlaceableObject& room = Build(Points(Point_<CStaffTidyPoint>(1), Point_<CGuestUsePoint>(1), Point_<CStaffUsePoint>()));
  CUsePoint& tidy = PointOf(room, 0);
  // With nothing untidy in the group there is no job here at all.
  EXPECT_EQ(maid.RateUsePoint(tidy), kUnratedJob);
  PointOf(room, 1).SetUntidy(true);
  EXPECT_NEAR(maid.RateUsePoint(tidy), 0.0f, 1e-6f);  // standing on it
  const float other = maid.RateUsePoint(PointOf(room, 2));
  EXPECT_GE(other, -500.0f);
  EXPECT_LE(other, -499.0f);
  // One short tick finishes the job and clears the untidy mark on the guest point, not on the
  // point being used.
  EXPECT_TRUE(maid.UseTick(0.1f, &tidy));
  EXPECT_FALSE(PointOf(room, 1).IsUntidy());
}

TEST_F(StaffJobsTest, JanitorCleaningEndsAtAWholeBuilding) {
  CJanitor& janitor = Hire<CJanitor>("Janitor");
  CPlaceableObject& bar = Build(Points(Point_<CStaffUsePoint>()));
  bar.SetCleanliness(0.5f);
  EXPECT_FALSE(janitor.UseTick(1.0f, &PointOf(bar, 0)));
  // A second of cleaning adds 0.2, so 0.5 becomes 0.7. Two more seconds would give 1.1, which is
  // held at 1.
  EXPECT_FLOAT_EQ(bar.GetCleanliness(), 0.7f);
  EXPECT_TRUE(janitor.UseTick(2.0f, &PointOf(bar, 0)));
  EXPECT_EQ(bar.GetCleanliness(), 1.0f);
}

TEST_F(StaffJobsTest, ServerGoesToTheCounterOnlyWithOrders) {
  CServer& server = Hire<CServer>("Bartender");
  CPlaceableObject& bar = Build(Points(Point_<CStaffServicePoint>(), Point_<CStaffServicePoint>(2)));
  CUsePoint& counter = PointOf(bar, 0);
  EXPECT_EQ(server.RateUsePoint(counter), kUnratedJob);
  // These ids only need to differ from the counter's own, since they stand for orders taken at
  // other points.
  server.Orders().ordersTaken = {101, 102, 103};
  const float withOrders = server.RateUsePoint(counter);
  EXPECT_GE(withOrders, 50.0f);
  EXPECT_LE(withOrders, 51.0f);
  // Something to deliver at this very counter raises the rating from about 50 to at least 100.
  server.Orders().ordersToDeliver = {counter.GetId()};
  EXPECT_GE(server.RateUsePoint(counter), 100.0f);
  // Once the counter's own order is among those taken, the server has no job there, and this
  // outweighs the waiting delivery.
  server.Orders().ordersTaken.push_back(counter.GetId());
  EXPECT_EQ(server.RateUsePoint(counter), kUnratedJob);
  // An empty table group with no animation of its own is no job.
  EXPECT_EQ(server.RateUsePoint(PointOf(bar, 1)), kUnratedJob);
}

TEST_F(StaffJobsTest, TheJobSearchAvoidsThePreviousTarget) {
  CStaff& crew = Hire<CStaff>("Deckhand");
  // The first two points share staff area 1 and the third lies in area 2.
  CPlaceableObject& hut = Build(Points(Point_<CStaffUsePoint>(-1, 1), Point_<CStaffUsePoint>(-1, 1),
                                       Point_<CStaffUsePoint>(-1, 2)));
  crew.Job() = {static_cast<int32_t>(hut.GetId()), 1, 1};
  const uint32_t first = PointOf(hut, 0).GetId();
  const uint32_t second = PointOf(hut, 1).GetId();
  crew.SetTarget(first);
  // Clearing the target is what turns the old one into the previous target, so the search has
  // something to avoid.
  crew.SetTarget(kNoUsePointId);  // first is now the previous target
  crew.ChooseNextActivity(0.0f);
  EXPECT_EQ(crew.GetTargetUsePointId(), second) << "the other point of the staff area";
  // The walk there failed, so only the previous target is left to take.
  EXPECT_EQ(crew.GetState(), kStateWaiting);
  // The second point held the target in between, so these calls make the first one the previous
  // target again before the next search.
  crew.SetTarget(kNoUsePointId);
  crew.SetTarget(first);
  crew.SetTarget(kNoUsePointId);
  crew.ChooseNextActivity(0.0f);
  EXPECT_EQ(crew.GetTargetUsePointId(), first);
}

TEST_F(StaffJobsTest, NurseSkipsAPatientAnotherNurseAttends) {
  CNurse& nurse = Hire<CNurse>("Nurse");
  CNurse& colleague = Hire<CNurse>("Nurse");
  CBoatCharacter& taken = AddPatient(0.1f);
  CBoatCharacter& free = AddPatient(0.1f);
  // Both patients are equally ill, so only the colleague's claim sets them apart.
  taken.SetAttendingNurse(colleague.GetId());
  nurse.ChooseNextActivity(0.0f);
  const auto& unreachable = nurse.UnreachablePatients();
  // The small world may offer no way to the patient. A nurse who tried and failed lists it as
  // unreachable, and that also proves she picked the free one.
  const bool chose = nurse.Patient().patientId == static_cast<int32_t>(free.GetId()) ||
                     std::find(unreachable.begin(), unreachable.end(), free.GetId()) != unreachable.end();
  EXPECT_TRUE(chose);
  // Passing over the patient must leave the colleague's claim in place.
  EXPECT_EQ(taken.GetAttendingNurse(), colleague.GetId());
}

TEST_F(StaffJobsTest, NurseTreatsHerPatientAndLetsGo) {
  CNurse& nurse = Hire<CNurse>("Nurse");
  CBoatCharacter& patient = AddPatient(0.1f);
  // The link runs both ways, nurse to patient and patient to nurse, and both ends are set here
  // because the search that would do it is skipped.
  nurse.Patient().patientId = static_cast<int32_t>(patient.GetId());
  patient.SetAttendingNurse(nurse.GetId());
  nurse.SetState(kStateArrived);
  nurse.Update(0.05f);  // makes the first-aid interaction and joins it
  EXPECT_EQ(nurse.GetState(), kStateInteracting);
  // At most twenty steps, or one second, so a treatment that does not end fails the checks below
  // instead of hanging.
  for (int i = 0; i < 20 && nurse.GetState() == kStateInteracting; ++i) nurse.Update(0.05f);
  EXPECT_EQ(patient.Condition().health, 1.0f);
  // The end of the treatment undoes everything: the claim, the nurse's patient and the entry in
  // the list.
  EXPECT_EQ(patient.GetAttendingNurse(), kNoCharacter);
  EXPECT_EQ(nurse.Patient().patientId, -1);
  EXPECT_TRUE(game_.patients.empty());
}

// When first aid stops, a patient at exactly the injured threshold is well
// and leaves the patient list; a float step below it stays a patient.
TEST_F(StaffJobsTest, FirstAidStoppingAtTheInjuredThresholdLetsThePatientGo) {
  struct Case {
    float health;
    bool stillPatient;
  };
  // The middle case is the largest float below 0.17, so it tells a "less than" test from a "less
  // or equal" one.
  for (const Case& c : {Case{0.17f, false}, Case{std::nextafter(0.17f, 0.0f), true}, Case{1.0f, false}}) {
    SCOPED_TRACE(c.health);
    CNurse& nurse = Hire<CNurse>("Nurse");
    CBoatCharacter& patient = AddPatient(c.health);
    nurse.Patient().patientId = static_cast<int32_t>(patient.GetId());
    patient.SetAttendingNurse(nurse.GetId());
    // Stop is called on an interaction that was never joined, so no treatment runs and the health
    // given above decides alone.
    CNurseInteraction firstAid;
    firstAid.Stop(nurse);
    // A patient kept by an earlier case is still in the list, so the check asks by id and does not
    // count entries.
    EXPECT_EQ(game_.HasPatient(patient.GetId()), c.stillPatient);
    EXPECT_EQ(patient.GetAttendingNurse(), kNoCharacter);
    EXPECT_EQ(nurse.Patient().patientId, -1);
  }
}

TEST_F(StaffJobsTest, ASavedNurseTreatsOnAfterTheLoad) {
  CNurse& nurse = Hire<CNurse>("Nurse");
  CBoatCharacter& patient = AddPatient(0.1f);
  nurse.Patient().patientId = static_cast<int32_t>(patient.GetId());
  patient.SetAttendingNurse(nurse.GetId());
  nurse.SetState(kStateArrived);
  // A step of no length joins the interaction but treats nobody, so the whole treatment is still
  // ahead when the state is saved.
  nurse.Update(0.0f);
  ASSERT_EQ(nurse.GetState(), kStateInteracting);
  ByteWriter writer;
  nurse.SaveState(writer);

  // The copy is not filed with the world. It finds the registered first-aid interaction by the
  // saved id and carries on from there, while the first nurse gets no further updates.
  CNurse copy;
  ByteReader reader(writer.Buffer().data(), writer.Size());
  ASSERT_TRUE(copy.LoadState(reader));
  EXPECT_EQ(copy.Patient().patientId, nurse.Patient().patientId);
  EXPECT_EQ(copy.Patient().firstAidInteractionId, nurse.Patient().firstAidInteractionId);
  EXPECT_EQ(copy.GetState(), kStateInteracting);
  for (int i = 0; i < 20 && copy.GetState() == kStateInteracting; ++i) copy.Update(0.05f);
  EXPECT_EQ(patient.Condition().health, 1.0f);
  EXPECT_EQ(copy.Patient().patientId, -1);
}

class JanitorMoppingTest : public StaffJobsTest {
 protected:
  JanitorMoppingTest() {
    auto mark = std::make_unique<DeckDecal>();
    mark->Placement.GetPosition() = TVector(4, 0, 0);
    // The id is noted first, because the mark is moved into the table on the next line.
    markId_ = mark->Id;
    DeckDecalTable::Add(std::move(mark));
  }
  // The janitor arrives at the claimed mark and joins its mop interaction.
  CJanitor& ArriveAtMark() {
    CJanitor& janitor = Hire<CJanitor>("Janitor");
    // As with patients, the claim has two ends: the janitor knows the mark and the mark is
    // reserved for the janitor. Arriving without either would not match what the job search leaves
    // behind.
    janitor.Mark().markId = static_cast<int32_t>(markId_);
    DeckDecalTable::Find(markId_)->Reserved = janitor.GetId();
    janitor.SetState(kStateArrived);
    // No time passes in this step, so the full mopping time remains when a test starts its clock.
    janitor.Update(0.0f);
    EXPECT_EQ(janitor.GetState(), kStateInteracting);
    return janitor;
  }
  // Seconds of mopping until the janitor is done (to 0.01 s).
  static float MopUntilDone(CJanitor& janitor) {
    float seconds = 0.0f;
    // Five hundred steps are five seconds, longer than the 3.5 that mopping can take.
    for (int i = 0; i < 500 && janitor.GetState() == kStateInteracting; ++i) {
      janitor.Update(0.01f);
      seconds += 0.01f;
    }
    return seconds;
  }
  uint32_t markId_ = 0;
};

TEST_F(JanitorMoppingTest, MoppingLastsThreeToThreeAndAHalfSecondsAndRemovesTheMark) {
  CJanitor& janitor = ArriveAtMark();
  // The janitor was created at the origin and the mark lies at x = 4, so joining has moved it
  // there.
  EXPECT_FLOAT_EQ(janitor.Placement.GetPosition().x, 4.0f);
  janitor.Update(0.75f);
  // After 0.75 seconds the mark has lost about a quarter and is at a scale near 0.75.
  EXPECT_NEAR(DeckDecalTable::Find(markId_)->Scale, 1.0f - 0.75f * 0.3333f, 1e-4f);
  const float seconds = 0.75f + MopUntilDone(janitor);
  EXPECT_GE(seconds, 3.0f);
  // The upper bound is the longest time of 3.5 seconds with room for the last step of 0.01 and
  // rounding.
  EXPECT_LE(seconds, 3.52f);
  EXPECT_EQ(DeckDecalTable::Find(markId_), nullptr);
  EXPECT_EQ(janitor.Mark().markId, -1);
}

TEST_F(JanitorMoppingTest, ASavedJanitorMopsOnFromWhereItWas) {
  CJanitor& janitor = ArriveAtMark();
  janitor.Update(1.0f);
  ByteWriter writer;
  janitor.SaveState(writer);
  const auto* data = static_cast<CJanitorData*>(janitor.Interactions().GetCurrentData());
  // Read after the save but with no step in between, so it is also the time held in the record.
  const float left = data->moppingTimeLeft;

  CJanitor copy;
  ByteReader reader(writer.Buffer().data(), writer.Size());
  ASSERT_TRUE(copy.LoadState(reader));
  EXPECT_EQ(copy.Mark().markId, janitor.Mark().markId);
  EXPECT_EQ(copy.Mark().mopInteractionId, janitor.Mark().mopInteractionId);
  EXPECT_EQ(copy.GetState(), kStateInteracting);
  const float seconds = MopUntilDone(copy);
  // The copy may overshoot by one step, hence a margin just above 0.01.
  EXPECT_NEAR(seconds, left, 0.011f);
  EXPECT_EQ(DeckDecalTable::Find(markId_), nullptr);
}

// The base class constructor has installed the game services by the time the bar is built in the
// initializer list. Index 0 is the counter, and 1 and 2 are the tables.
class TableServiceTest : public StaffJobsTest {
 protected:
  // A bar with a serving point and two tables of group 1.
  TableServiceTest()
      : bar_(Build(Points(Point_<CStaffServicePoint>(1), Point_<CGuestServicePoint>(1), Point_<CGuestServicePoint>(1)))) {}

  template <typename Interaction>
  static uint32_t Serve(CUsePoint& point) {
    // Registering hands the interaction over, and the fixture deletes it with all the others at
    // the end.
    auto* interaction = new Interaction;
    interaction->usePointId = static_cast<int32_t>(point.GetId());
    RegisterInteraction(interaction);
    return interaction->GetId();
  }
  // A guest seated at the table, waiting at the order stage.
  CGuest& Seat(size_t table, int32_t stage) {
    std::unique_ptr<CGameObject> object = std::make_unique<CGuest>();
    auto* guest = static_cast<CGuest*>(object.get());
    guest->SetFlags(kObjectNetworked | kObjectLocalSwitch);
    GetGameWorld()->AddObject(object);
    CUsePoint& point = PointOf(bar_, table);
    // Taking the point as target also reserves it for the guest.
    guest->SetTarget(point.GetId());
    EXPECT_TRUE(guest->SetInteraction(Serve<CGuestServiceInteraction>(point)));
    // The stage is set after joining, because the record that holds it exists only from then on.
    guest->Interactions().GetCurrentData()->SetStage(stage);
    return *guest;
  }
  static int32_t StageOf(CGuest& guest) { return guest.Interactions().GetCurrentData()->stage; }

  CPlaceableObject& bar_;
};

TEST_F(TableServiceTest, AServerTakesTheWaitingOrderAndServesTheTakenOne) {
  CGuest& waiting = Seat(1, OrderStage::kWaiting);
  CGuest& taken = Seat(2, OrderStage::kTaken);
  EXPECT_EQ(PointOf(bar_, 1).GetReservedBy(), waiting.GetId());
  CServer& server = Hire<CServer>("Bartender");
  CUsePoint& counter = PointOf(bar_, 0);
  const float rating = server.RateUsePoint(counter);
  EXPECT_GT(rating, 0.0f);
  EXPECT_LE(rating, 2.0f);  // one draw per waiting guest

  server.SetTarget(counter.GetId());
  ASSERT_TRUE(server.SetInteraction(Serve<CStaffServiceInteraction>(counter)));
  const auto& data = *static_cast<CStaffServiceData*>(server.Interactions().GetCurrentData());
  // One table waits to order and the other waits for its food, so both bits are set together.
  EXPECT_EQ(data.serviceFlags, CStaffServiceData::kOrderWaiting | CStaffServiceData::kDeliveryWaiting);
  EXPECT_EQ(data.animationIndex, 1);  // delivering first
  EXPECT_EQ(server.Orders().ordersTaken, std::vector<uint32_t>{counter.GetId()});
  EXPECT_FALSE(server.UseTick(0.1f, &counter)) << "the orders of the visit are still to take";

  // Leaving the interaction is the step that moves the orders on: the waiting one becomes taken
  // and the taken one served.
  server.SetInteraction(kNoInteraction);
  EXPECT_EQ(StageOf(waiting), OrderStage::kTaken);
  EXPECT_EQ(StageOf(taken), OrderStage::kServed);
  EXPECT_EQ(server.RateUsePoint(counter), kUnratedJob) << "orders taken here are carried elsewhere first";
}

TEST_F(TableServiceTest, AGuestAtAnUnstaffedTableGivesUpAfterItsWait) {
  CGuest& guest = Seat(1, OrderStage::kWaiting);
  // The expected happiness comes from the same Adjust call on a copy taken before the wait, so the
  // check needs no knowledge of how Adjust works.
  CCharacterCondition expected = guest.Condition();
  expected.Adjust(-0.07f);
  auto* data = static_cast<CGuestServiceData*>(guest.Interactions().GetCurrentData());
  auto* interaction = FindInteraction(guest.Interactions().GetCurrentInteraction());
  // Steps go straight to the interaction. 14.9 seconds are not enough, and 0.2 more pass the limit
  // of 15.
  interaction->Step(14.9f, guest);
  EXPECT_EQ(data->done, 0);
  interaction->Step(0.2f, guest);
  EXPECT_EQ(data->done, 1);
  EXPECT_FLOAT_EQ(guest.Condition().happiness, expected.happiness);

  CGuest& hurt = Seat(2, OrderStage::kWaiting);
  // A health of 0.1 is below the injured threshold of 0.17, and a single step then takes the guest
  // to the served stage without any server.
  hurt.Condition().health = 0.1f;
  interaction = FindInteraction(hurt.Interactions().GetCurrentInteraction());
  interaction->Step(0.1f, hurt);
  EXPECT_EQ(StageOf(hurt), OrderStage::kServed);
}

TEST_F(StaffJobsTest, BoardingStagesOfALeavingGuest) {
  const struct {
    int32_t stage;
    bool finished;
    int32_t next;
    bool removed;
  } cases[] = {{BoardingStage::kAtShip, false, BoardingStage::kAtCabin, false},
               {BoardingStage::kSettled, false, BoardingStage::kLeavingCabin, false},
               {BoardingStage::kLeavingShip, true, BoardingStage::kGone, true},
               {BoardingStage::kGone, true, BoardingStage::kGone, false},
               {7, false, 7, false}};
  for (const auto& c : cases) {
    CGuest guest;
    auto* gangway = new CBoardBoatInteraction;
    RegisterInteraction(gangway);
    // Every case uses a new guest and a new gangway, so no stage or removal mark carries over.
    ASSERT_TRUE(guest.SetInteraction(gangway->GetId()));
    guest.Interactions().GetCurrentData()->SetStage(c.stage);
    EXPECT_EQ(gangway->Step(0.1f, guest), c.finished) << c.stage;
    // A finished step may take the guest out of the interaction. Its record then has to be looked
    // up among the kept ones, where the stage lives on.
    EXPECT_EQ(guest.Interactions().GetCurrentData() != nullptr ? guest.Interactions().GetCurrentData()->stage
                                                               : guest.FindKeptRecord(0)->stage,
              c.next)
        << c.stage;
    EXPECT_EQ(guest.IsMarkedForDestroy(), c.removed) << c.stage;
  }
}

TEST_F(StaffJobsTest, ALeavingGuestKeepsItsBoardingStage) {
  CGuest guest;
  // The guest is in no interaction yet, so the stage goes straight into a kept record. Leaving
  // begins at the cabin, not at the ship.
  CBoardBoatInteraction::BeginLeavingShip(guest);
  EXPECT_TRUE(guest.IsLeaving());
  ASSERT_NE(guest.FindKeptRecord(0), nullptr);
  EXPECT_EQ(guest.FindKeptRecord(0)->stage, BoardingStage::kLeavingCabin);
  EXPECT_EQ(guest.FindKeptRecord(0)->keep, 1);
}

TEST_F(StaffJobsTest, DroppedOverboardAGuestIsRemoved) {
  CGuest guest;
  guest.SetState(kStateHeld);
  guest.Slip();
  EXPECT_EQ(guest.GetState(), kStateFalling);
  // Five seconds of falling are the limit. The guest is not filed with the world, so it is only
  // marked and can still be read afterwards.
  for (int i = 0; i < 100 && !guest.IsMarkedForDestroy(); ++i) guest.Update(0.05f);
  EXPECT_TRUE(guest.IsMarkedForDestroy());
  EXPECT_LT(guest.Placement.GetPosition().z, -1.0f);
}

TEST_F(StaffJobsTest, StumblingNeedsTheFallOverAnimation) {
  CJanitor& crew = Hire<CJanitor>("Janitor");  // its mesh has no "drunkFallOver"
  crew.SetState(kStateWalking);
  crew.Condition().health = 0.9f;
  // The stumble costs 0.1 of health even though it cannot be shown, and the character walks on.
  crew.StumbleDrunk(0.1f);
  EXPECT_EQ(crew.GetState(), kStateWalking);
  EXPECT_FLOAT_EQ(crew.Condition().health, 0.8f);
  // This leaves a health of 0.1, below the injured threshold, so the walk is broken off.
  crew.StumbleDrunk(0.7f);
  EXPECT_EQ(crew.GetState(), kStateChoosing) << "too hurt to walk on";
}

TEST_F(StaffJobsTest, AHurtCharacterGetsUpOnceWell) {
  CBoatCharacter& patient = AddPatient(0.5f);
  patient.SetState(kStateHurt);  // the hurt entry costs happiness, not health
  EXPECT_TRUE(game_.HasPatient(patient.GetId()));
  // A health of 0.5 is above the injured threshold, so the first update ends the hurt state and
  // also takes the character off the patient list.
  patient.Update(0.05f);
  EXPECT_EQ(patient.GetState(), kStateChoosing);
  EXPECT_FALSE(game_.HasPatient(patient.GetId()));
}

}  // namespace
