// The scenes that make the sample ship feel alive, each set up through the
// game's own calls and watched through the characters' states, the
// structures and the ship's counts: a janitor mops a guest's vomit, a maid
// tidies a slept-in cabin, an engineer mends a worn bar, a nurse treats a hurt
// guest, a waitress serves a table of two, two guests meet and talk, and a
// couple comes aboard and goes ashore. Every scene is also saved while it is
// under way and loaded again, and must end the way the uninterrupted one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/DebugSwitches.h"
#include "ingame/SampleGame.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "people/BoatCharacterThought.h"
#include "people/Guest.h"
#include "people/GuestNeeds.h"
#include "people/InteractionData.h"
#include "people/MeetingInteraction.h"
#include "people/StaffKinds.h"
#include "ship/GuestRoom.h"
#include "ship/Ship.h"
#include "ship/UsePoint.h"

namespace sample_game {
namespace {

// The step for RunUntil, and the one the mopping test reckons the shrinking mark by.
constexpr float kTick = 0.033f;
// Virtual-key code of the letter L, pressed in the couple's scene once the debug switch is on.
constexpr uint32_t kVkL = 0x4C;

// The helpers are public because the scenes are plain lambdas outside the class and reach the game
// through a reference to it.
class ScriptedScenesTest : public SampleGameTest {
 public:
  void SetUp() override {
    SampleGameTest::SetUp();
    // Set after the base has started the game, since the profile is reached through its logic.
    // Plenty of money keeps the outcome of a scene from hanging on what its buildings cost.
    logic_->Profile().cash = 1e7;
  }
  // The switch is a global that the couple's scene turns on, so it is put back for whichever test
  // runs next.
  void TearDown() override { GameDiagSwitch = 0; }

  CIngameLogic* Logic() { return logic_; }
  CGuest* Guest(const TVector& at) { return AddGuest(at); }

  template <typename T = CGameObject>
  T* Find(uint32_t id) {
    // Gives null both for an id that is no longer alive and for an object of another type, so
    // callers can ask for a guest that may have gone ashore.
    return dynamic_cast<T*>(logic_->FindLiveObject(id));
  }

  std::vector<CBoatCharacter*> People() {
    std::vector<CBoatCharacter*> people;
    for (CAnimatedObject* object : logic_->GetLevelObjects()) {
      if (auto* character = dynamic_cast<CBoatCharacter*>(object)) people.push_back(character);
    }
    return people;
  }

  std::vector<CBoatCharacter*> PeopleOfType(const std::string& type) {
    std::vector<CBoatCharacter*> found;
    for (CBoatCharacter* character : People()) {
      // Characters without a type record are passed over, as there is no name to compare.
      if (character->GetTypeRecord() != nullptr && character->GetTypeRecord()->uniqueName == type) {
        found.push_back(character);
      }
    }
    return found;
  }

  uint32_t BuildAt(const char* type, float x, float z = kHoldDeckHeight) {
    CPlaceableObject* built = Build(type, TVector(x, 0.0f, z));
    // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a value. A
    // failed build is recorded here and the caller gets kNoObjectId.
    EXPECT_NE(built, nullptr) << type;
    return built != nullptr ? built->GetId() : kNoObjectId;
  }

  // The building's first use point with all the flags, or kNoUsePointId.
  uint32_t PointOf(uint32_t building, uint32_t flags, size_t skip = 0) {
    auto* structure = Find<CPlaceableObject>(building);
    if (structure == nullptr) return kNoUsePointId;
    for (uint32_t id : structure->GetUsePoints()) {
      CUsePoint* point = UsePointTable::Find(id);
      // skip goes down only for a point that has passed the other tests, so it counts matches and
      // not points: with 1, the first match lowers it to 0 and the second is returned.
      if (point != nullptr && (point->GetKindFlags() & flags) == flags && skip-- == 0) return id;
    }
    return kNoUsePointId;
  }

  // Ticks until the scene's test holds; false when the time ran out.
  bool RunUntil(const std::function<bool()>& holds, float seconds) {
    for (float done = 0.0f; done < seconds; done += kTick) {
      // Asked before the tick, so a test that already holds costs no game time.
      if (holds()) return true;
      world_->Tick(kTick);
    }
    // Asked once more, because the last tick may have been the one that made it true.
    return holds();
  }

  // Swaps the running game for its own saved copy. Pointers to characters and structures from
  // before must not be used afterwards; the scenes look everything up again by id.
  void SaveAndLoad() {
    ASSERT_FALSE(SaveBytes("data/savedgames/scene.sav").empty());
    {
      platform::DebugCapture quiet;
      ASSERT_TRUE(LoadWholeGame(*world_, "data/savedgames/scene.sav"));
    }
    logic_ = GetIngameLogic();
    ASSERT_NE(logic_, nullptr);
  }

  bool InteractingAt(const CBoatCharacter& character, uint32_t point) const {
    // Both parts are needed: being busy at another point doesn't count, nor does merely having
    // this one as the target.
    return character.GetState() == kStateInteracting && character.GetTargetUsePointId() == point;
  }
};

// One scene: what sets it up, when it is under way (the save falls there),
// when it is over, and the outcome both runs must agree on.
struct Scene {
  const char* name;
  // In game seconds, and spent twice: once on getting under way and once more on getting done. A
  // limit of 90 allows up to 180 seconds after the set-up.
  float limit;
  // Returns nothing, so that it can use ASSERT. Such a failure leaves only the lambda, and Play
  // has to ask for it afterwards.
  std::function<void(ScriptedScenesTest&)> setUp;
  // Both tests are asked before every tick, so they may also note in ids what they see along the
  // way.
  std::function<bool(ScriptedScenesTest&)> underway;
  std::function<bool(ScriptedScenesTest&)> over;
  // The two runs are compared by this text, so it should hold only what doesn't depend on the
  // exact moment a scene ends.
  std::function<std::string(ScriptedScenesTest&)> outcome;
};

// GoogleTest finds this by its name and prints the scene's name with it; otherwise a failing
// parameter would be shown as raw bytes.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// Ids the scenes keep across a load (objects keep their ids in a save).
struct SceneIds {
  std::vector<uint32_t> guests;
  uint32_t building = kNoObjectId;
  uint32_t point = kNoUsePointId;
  uint32_t mark = 0;
  uint32_t guestsAboard = 0;
  std::map<uint32_t, int32_t> bestStage;  // guest -> highest order or boarding stage seen
  std::set<uint32_t> finished;             // guests done with the scene
};
// Shared by the lambdas of a scene, which capture nothing. It lives outside the world, so it
// outlasts a load, and it has to be reset before each run.
SceneIds ids;

bool AnyAt(ScriptedScenesTest& test, const char* type, uint32_t point) {
  for (CBoatCharacter* member : test.PeopleOfType(type)) {
    if (test.InteractingAt(*member, point)) return true;
  }
  return false;
}

CUsePoint* PointById(uint32_t id) { return UsePointTable::Find(id); }

// The boarding stage of the guest's gangway record, current or kept; -1 without one.
int32_t BoardingStage(ScriptedScenesTest& test, uint32_t id) {
  auto* guest = test.Find<CGuest>(id);
  if (guest == nullptr) return -1;
  CInteractionData* data = guest->Interactions().GetCurrentData();
  // The kept record is asked when the guest has no current one or is busy with something else. It
  // may be missing or of another kind as well, so the same check is made again below.
  if (data == nullptr || data->groupId != 0 || !data->Is(DataKind::kBoardBoat)) data = guest->FindKeptRecord(0);
  return data != nullptr && data->Is(DataKind::kBoardBoat) ? data->stage : -1;
}

// Looks at the current interaction only, so -1 also means that the guest has turned to something
// else. The waitress scene relies on that to see a guest leave the table.
int32_t OrderStage(CBoatCharacter& guest) {
  CInteractionData* data = guest.Interactions().GetCurrentData();
  return data != nullptr && data->Is(DataKind::kGuestService) ? data->stage : -1;
}

// Run in turn by the parameterised tests and picked by name in the two closer ones. The first
// entry is also what SceneNamed falls back on.
const Scene kScenes[] = {
    {"JanitorMopsVomit", 90.0f,
     [](ScriptedScenesTest& test) {
       test.BuildAt("JanitorOffice", -8.0f);
       CGuest* guest = test.Guest(TVector(-14.0f, 2.0f, kHoldDeckHeight));
       ASSERT_NE(guest, nullptr);
       // Being sick takes about a third off the drunkenness, from 0.9 to 0.594, which is checked
       // at the end of this set-up.
       guest->Condition().drunkenness = 0.9f;
       guest->Puke();
       // With exactly one mark on the ship, the first entry must be the guest's.
       ASSERT_EQ(DeckDecalTable::Entries().size(), 1u);
       ids.mark = DeckDecalTable::Entries().begin()->first;
       EXPECT_NEAR(guest->Condition().drunkenness, 0.9f * 0.66f, 1e-5f);
     },
     [](ScriptedScenesTest& test) {
       for (CBoatCharacter* janitor : test.PeopleOfType("Janitor")) {
         // The mark must still be there, so that the save falls in the middle of the mopping.
         if (janitor->GetState() == kStateInteracting && DeckDecalTable::Find(ids.mark) != nullptr) return true;
       }
       return false;
     },
     [](ScriptedScenesTest&) { return DeckDecalTable::Find(ids.mark) == nullptr; },
     [](ScriptedScenesTest& test) {
       std::ostringstream out;
       // The number of janitors shows whether a load lost or doubled any of the crew.
       out << "marks " << DeckDecalTable::Entries().size() << " janitors " << test.PeopleOfType("Janitor").size();
       return out.str();
     }},
    {"MaidTidiesACabin", 150.0f,
     [](ScriptedScenesTest& test) {
       test.BuildAt("MaidOffice", -8.0f);
       ids.building = test.BuildAt("TwinPortal", -14.0f);
       // The bed and the place the maid tidies from are separate use points: this one is watched
       // for being untidy, the other for the maid's presence.
       ids.point = test.PointOf(ids.building, kUsePointGuests);
       ASSERT_NE(test.PointOf(ids.building, kUsePointTidy), kNoUsePointId) << "the cabin has a tidy point";
       CGuest* guest = test.Guest(TVector(-12.0f, 2.0f, kHoldDeckHeight));
       ASSERT_NE(guest, nullptr);
       test.Find<CGuestRoom>(ids.building)->AddOwner(guest->GetId());
       ids.guests = {guest->GetId()};
       ASSERT_TRUE(guest->WalkToTarget(ids.point)) << "the guest goes to bed";
       // The set-up runs the game itself until the bed has been used, so the time limit of the
       // scene covers the maid's work alone.
       ASSERT_TRUE(test.RunUntil([] { return PointById(ids.point)->IsUntidy(); }, 60.0f)) << "the bed is slept in";
     },
     [](ScriptedScenesTest& test) {
       return AnyAt(test, "Maid", test.PointOf(ids.building, kUsePointTidy));
     },
     [](ScriptedScenesTest&) { return !PointById(ids.point)->IsUntidy(); },
     [](ScriptedScenesTest&) { return std::string("bed tidy ") + (PointById(ids.point)->IsUntidy() ? "no" : "yes"); }},
    {"EngineerRepairsABar", 120.0f,
     [](ScriptedScenesTest& test) {
       test.BuildAt("MaintenanceOffice", -8.0f);
       ids.building = test.BuildAt("Pub", -14.0f);
       // Worn down by hand, which spares the scene the wait for ordinary wear.
       test.Find<CPlaceableObject>(ids.building)->SetCondition(0.3f);
       ids.point = test.PointOf(ids.building, kUsePointMaintenance);
     },
     [](ScriptedScenesTest& test) {
       auto* pub = test.Find<CPlaceableObject>(ids.building);
       // The engineer must be at the point with the repair unfinished, or the save would miss the
       // work.
       return AnyAt(test, "Maintenance", ids.point) && pub->GetCondition() < 1.0f;
     },
     [](ScriptedScenesTest& test) { return test.Find<CPlaceableObject>(ids.building)->GetCondition() >= 1.0f; },
     [](ScriptedScenesTest& test) {
       std::ostringstream out;
       // The claim prints as 1 while some character still holds the repair and as 0 once the bar
       // is released, so a claim left over from a load would show.
       out << "condition " << test.Find<CPlaceableObject>(ids.building)->GetCondition() << " claim "
           << (MaintenanceClaimOf(ids.building) != kNoCharacter);
       return out.str();
     }},
    {"NurseTreatsAHurtGuest", 120.0f,
     [](ScriptedScenesTest& test) {
       test.BuildAt("StaffInfirmary", -8.0f);
       CGuest* guest = test.Guest(TVector(-14.0f, 2.0f, kHoldDeckHeight));
       ASSERT_NE(guest, nullptr);
       guest->Condition().health = 0.1f;
       ids.guests = {guest->GetId()};
       // The guest enters the hurt state only as the world runs, so the patient list is looked at
       // after that.
       ASSERT_TRUE(test.RunUntil([&] { return guest->GetState() == kStateHurt; }, 5.0f));
       EXPECT_TRUE(GetBoatCharacterGame().HasPatient(guest->GetId()));
     },
     [](ScriptedScenesTest& test) {
       for (CBoatCharacter* nurse : test.PeopleOfType("Nurse")) {
         // The nurse must be busy with this very patient; being busy as such is not enough.
         if (nurse->GetState() == kStateInteracting && nurse->IsTreating(ids.guests[0])) return true;
       }
       return false;
     },
     [](ScriptedScenesTest& test) {
       auto* guest = test.Find<CGuest>(ids.guests[0]);
       return guest != nullptr && guest->GetState() != kStateHurt;
     },
     [](ScriptedScenesTest& test) {
       auto* guest = test.Find<CGuest>(ids.guests[0]);
       std::ostringstream out;
       out << "health " << guest->Condition().health << " patient "
           << GetBoatCharacterGame().HasPatient(ids.guests[0]) << " nurse " << guest->GetAttendingNurse();
       return out.str();
     }},
    {"WaitressServesATableOfTwo", 150.0f,
     [](ScriptedScenesTest& test) {
       ids.building = test.BuildAt("SmallCafe", -10.0f);
       ids.bestStage.clear();
       ids.guests.clear();
       for (size_t seat = 0; seat < 2; ++seat) {
         // The seat number goes in as the count of matches to skip, so 0 gives the first seat with
         // service and 1 the second.
         const uint32_t point = test.PointOf(ids.building, kUsePointGuests | kUsePointService, seat);
         ASSERT_NE(point, kNoUsePointId) << "seat " << seat;
         ASSERT_GE(PointById(point)->GetGroup(), 1) << "the seats make a table";
         CGuest* guest = test.Guest(TVector(-12.0f - static_cast<float>(seat), 2.0f, kHoldDeckHeight));
         ASSERT_NE(guest, nullptr);
         ASSERT_TRUE(guest->WalkToTarget(point));
         ids.guests.push_back(guest->GetId());
       }
     },
     [](ScriptedScenesTest& test) {
       int waiting = 0;
       for (uint32_t id : ids.guests) {
         auto* guest = test.Find<CGuest>(id);
         if (guest == nullptr) continue;
         const int32_t stage = OrderStage(*guest);
         // The highest stage is kept because the current one falls back to -1 when the meal is
         // over. A guest not seen before starts from 0.
         if (stage >= 0) ids.bestStage[id] = std::max(ids.bestStage[id], stage);
         if (stage == 2) ++waiting;
       }
       // Both must be at stage 2 at the same moment; one served well ahead of the other doesn't
       // count as under way.
       return waiting == 2;  // both orders taken, the food on its way
     },
     [](ScriptedScenesTest& test) {
       for (uint32_t id : ids.guests) {
         auto* guest = test.Find<CGuest>(id);
         if (guest == nullptr) continue;
         const int32_t stage = OrderStage(*guest);
         if (stage >= 0) ids.bestStage[id] = std::max(ids.bestStage[id], stage);
         // A guest is done only after having been seen at stage 3: 2, 3, -1 counts, but 2, -1 does
         // not, as that one left unserved. The stages noted before a load still count after it.
         if (ids.bestStage[id] == 3 && stage == -1) ids.finished.insert(id);
       }
       return ids.finished.size() == 2;  // each served and up from the table
     },
     [](ScriptedScenesTest&) {
       std::ostringstream out;
       for (const auto& [id, stage] : ids.bestStage) out << "served " << (stage == 3) << " ";
       return out.str();
     }},
    {"TwoGuestsMeetAndTalk", 120.0f,
     [](ScriptedScenesTest& test) {
       test.BuildAt("FullBath", -18.0f);
       ids.guests.clear();
       for (int i = 0; i < 2; ++i) {
         CGuest* guest = test.Guest(TVector(-4.0f + 1.5f * static_cast<float>(i), 2.0f, kHoldDeckHeight));
         ASSERT_NE(guest, nullptr);
         // In the mood for company, and nothing pressing to refuse a chat for.
         for (float& need : guest->Needs().values) need = 0.3f;
         // Comes after the loop that levels all needs at 0.3, which would otherwise overwrite it.
         guest->Needs().values[kNeedCompany] = 0.5f;
         // The first guest is ready to chat after half a second and the second only after a
         // minute, which makes the first the likely one to ask. The check below accepts either.
         guest->SetChatTimer(i == 0 ? 0.5f : 60.0f);
         ids.guests.push_back(guest->GetId());
       }
     },
     [](ScriptedScenesTest& test) {
       auto* first = test.Find<CGuest>(ids.guests[0]);
       auto* second = test.Find<CGuest>(ids.guests[1]);
       if (first == nullptr || second == nullptr) return false;
       // Tries each guest as the owner of the meeting with the other as partner, since only the
       // one who asked holds the record looked for here.
       for (auto [owner, partner] : {std::pair{first, second}, std::pair{second, first}}) {
         CCharacterInteraction* meeting = owner->GetOwnCharacterInteraction();
         if (meeting != nullptr && meeting->active != 0 && meeting->stage == MeetingStage::kTalking &&
             meeting->partnerId == static_cast<int32_t>(partner->GetId())) {
           // Here point holds a guest's id. The end of the scene is read from that guest's record.
           ids.point = owner->GetId();  // the one who asked
           return true;
         }
       }
       return false;
     },
     [](ScriptedScenesTest& test) {
       auto* owner = test.Find<CGuest>(ids.point);
       CCharacterInteraction* meeting = owner != nullptr ? owner->GetOwnCharacterInteraction() : nullptr;
       // The record must still exist and be inactive; a missing record doesn't count as a finished
       // talk.
       return meeting != nullptr && meeting->active == 0;
     },
     [](ScriptedScenesTest& test) {
       std::ostringstream out;
       for (uint32_t id : ids.guests) {
         auto* guest = test.Find<CGuest>(id);
         // Needs and timers move with every tick, so they are reduced to yes or no before the two
         // runs are compared.
         out << "company below 1 " << (guest->Needs().values[kNeedCompany] < 1.0f) << " chat wait "
             << (guest->GetChatTimer() > 0.0f) << " ";
       }
       return out.str();
     }},
    {"ACoupleBoardsAndLeaves", 200.0f,
     [](ScriptedScenesTest& test) {
       ids.building = test.BuildAt("TwinPortal", -12.0f);
       CShip& ship = test.Logic()->Ship();
       const uint32_t before = ship.CountGuests();
       // Without both of these points nobody could be followed from boarding to leaving, so the
       // set-up stops here.
       ASSERT_NE(ship.GetEmbarkPoint0(), kNoUsePointId);
       ASSERT_NE(ship.GetEmbarkPoint4(), kNoUsePointId);
       // The gangway takes one at a time: the second comes on once the first has left it.
       CUsePoint* gangway = PointById(ship.GetEmbarkPoint0());
       for (const char* type : {"AdultBallroomMale", "AdultBallroomFemale"}) {
         ASSERT_TRUE(test.RunUntil([&] { return gangway->GetReservedBy() == kNoCharacter; }, 30.0f));
         test.Logic()->SpawnGuestAtEmbarkation(type);
         std::vector<uint32_t> all;
         ship.GetGuestIds(all);
         ASSERT_FALSE(all.empty());
         // Takes the last id in the list for the newcomer, which holds as long as the ship lists
         // its guests in order of arrival.
         const uint32_t id = all.back();
         ids.guests.push_back(id);
         test.Find<CGuestRoom>(ids.building)->AddOwner(id);
         // Waits until this guest is properly aboard before going on to the next one.
         ASSERT_TRUE(test.RunUntil([&] { return BoardingStage(test, id) >= 1; }, 30.0f)) << type << " comes aboard";
       }
       test.Logic()->SetMarried(ids.guests[0]);
       test.Logic()->SetMarried(ids.guests[1]);
       test.Logic()->CopySurname(ids.guests[0], ids.guests[1]);
       // Taken with the couple aboard, as the figure the outcome sets the final count against.
       ids.guestsAboard = ship.CountGuests();
       EXPECT_EQ(ids.guestsAboard, before + 2);
       // Through the cabin's door they settle in and go about the ship.
       ASSERT_TRUE(test.RunUntil(
           [&] { return BoardingStage(test, ids.guests[0]) == 2 && BoardingStage(test, ids.guests[1]) == 2; }, 60.0f));
       for (uint32_t id : ids.guests) EXPECT_FALSE(test.Find<CGuest>(id)->IsLeaving());
       // Later the player, debugging the game, sends the ship's guests ashore.
       GameDiagSwitch = 1;
       platform::KeyStateChange(kVkL, true, false);
       platform::KeyStateChange(kVkL, false, false);
     },
     [](ScriptedScenesTest& test) {
       // Both on their way ashore, still aboard.
       int leaving = 0;
       for (uint32_t id : ids.guests) {
         auto* guest = test.Find<CGuest>(id);
         // Leaving alone is not enough: the guest must also have reached stage 3 of the gangway
         // record, so that the save holds that record in its later half.
         if (guest != nullptr && guest->IsLeaving() && BoardingStage(test, id) >= 3) ++leaving;
       }
       return leaving == 2;
     },
     [](ScriptedScenesTest& test) {
       bool gone = true;
       for (uint32_t id : ids.guests) {
         // A guest who has gone gives -1, which can't lower the highest stage already seen.
         ids.bestStage[id] = std::max(ids.bestStage[id], BoardingStage(test, id));
         // The loop goes on after finding a guest still aboard, so that the stages of both are
         // noted on every call.
         gone = gone && test.Find(id) == nullptr;
       }
       return gone;
     },
     [](ScriptedScenesTest& test) {
       std::ostringstream out;
       out << "guests aboard " << test.Logic()->Ship().CountGuests() << " of " << ids.guestsAboard << " cabin owners "
           << test.Find<CGuestRoom>(ids.building)->GetOwners().size() << " stages";
       // The map is ordered by guest id, so the stages come out in a fixed order.
       for (const auto& [id, stage] : ids.bestStage) out << " " << stage;
       return out.str();
     }},
};

class ScriptedSceneTest : public ScriptedScenesTest, public ::testing::WithParamInterface<Scene> {
 protected:
  // Runs the scene, saving and loading once it is under way when asked;
  // the outcome, or an empty text when the scene did not happen.
  std::string Play(bool saveHalfWay) {
    const Scene& scene = GetParam();
    // Clears what an earlier run left behind, in particular the stages and finished guests that
    // would end the waitress scene too soon.
    ids = SceneIds{};
    scene.setUp(*this);
    // An ASSERT in the set-up has only left the lambda, so the run is broken off here.
    if (HasFatalFailure()) return {};
    if (!RunUntil([&] { return scene.underway(*this); }, scene.limit)) {
      ADD_FAILURE() << scene.name << ": never under way";
      return {};
    }
    // The scene is under way at this point, and no tick runs between that finding and the save.
    if (saveHalfWay) SaveAndLoad();
    if (!RunUntil([&] { return scene.over(*this); }, scene.limit)) {
      ADD_FAILURE() << scene.name << ": never over";
      return {};
    }
    Run(0.1f);  // the world deletes what left it
    return scene.outcome(*this);
  }

  // Gives the second run a fresh world within the same test. SetUp isn't called again, so the cash
  // is set here as well.
  void Restart() {
    // The order matters: the world first, then the seed, so that Start already draws from the
    // seeded numbers.
    MakeWorld();
    platform::SeedRandom(2024);
    ASSERT_NE(Start(), nullptr);
    logic_->Profile().cash = 1e7;
  }
};

// Play returns an empty text when a scene fails to happen, so any text at all means that it ran to
// its end.
TEST_P(ScriptedSceneTest, HappensOnTheSampleShip) { EXPECT_FALSE(Play(false).empty()); }

TEST_P(ScriptedSceneTest, SavedHalfWayEndsTheSameWay) {
  // The uninterrupted run goes first, in the world SetUp made, and its outcome is the measure for
  // the interrupted one.
  const std::string straight = Play(false);
  ASSERT_FALSE(straight.empty());
  Restart();
  EXPECT_EQ(Play(true), straight);
}

std::string SequenceOf(const CBoatCharacter& character) {
  const AnimSequence* sequence =
      character.Mesh != nullptr ? character.Mesh->OperandStack().GetCurrentSequence() : nullptr;
  // A missing mesh or sequence gives an empty text, so a comparison with a name fails plainly
  // instead of reading through null.
  return sequence != nullptr ? sequence->name : "";
}

const Scene& SceneNamed(const std::string& name) {
  for (const Scene& scene : kScenes) {
    if (name == scene.name) return scene;
  }
  // A name not in the table gives the first scene, so callers should take care with the spelling.
  return kScenes[0];
}

// The janitor mops for 3 to 3.5 seconds, the mark shrinking by a third a
// second while it plays "mopping", and then the deck is clean.
TEST_F(ScriptedScenesTest, TheJanitorMopsTheMarkAway) {
  const Scene& scene = SceneNamed("JanitorMopsVomit");
  // This test drives the scene without Play, so it has to clear the shared ids itself.
  ids = SceneIds{};
  scene.setUp(*this);
  ASSERT_TRUE(RunUntil([&] { return scene.underway(*this); }, scene.limit));
  CBoatCharacter* janitor = PeopleOfType("Janitor").at(0);
  DeckDecal* mark = DeckDecalTable::Find(ids.mark);
  ASSERT_NE(mark, nullptr);
  float mopped = 0.0f;
  float scale = mark->Scale;
  // The table is asked before each pass because the mark is read through a plain pointer, which is
  // good only while its entry exists. The ten-second cap ends the loop if the mopping never does.
  while (DeckDecalTable::Find(ids.mark) != nullptr && mopped < 10.0f) {
    EXPECT_EQ(SequenceOf(*janitor), "mopping");
    // A third a second, down to nothing (the mop may go on a little longer).
    EXPECT_NEAR(scale - mark->Scale, mopped == 0.0f ? 0.0f : std::min(kTick / 3.0f, scale), 0.002f);
    // Remembered before the tick, so the next pass measures what that single tick took away: 0.033
    // / 3 = 0.011. The first pass comes before any tick and expects no change.
    scale = mark->Scale;
    world_->Tick(kTick);
    mopped += kTick;
  }
  // One tick of slack on either side, since the time is counted in whole ticks.
  EXPECT_GE(mopped, 3.0f - kTick);
  EXPECT_LE(mopped, 3.5f + kTick);
  EXPECT_TRUE(DeckDecalTable::Entries().empty());
  EXPECT_NE(janitor->GetState(), kStateInteracting) << "the janitor is free again";
}

// The nurse kneels by the patient with "applyFirstAid"; when it has played
// the guest is well, off the patient list and about the ship again.
TEST_F(ScriptedScenesTest, TheNurseGivesFirstAid) {
  const Scene& scene = SceneNamed("NurseTreatsAHurtGuest");
  ids = SceneIds{};
  scene.setUp(*this);
  // The pointer stays usable to the end because this test never loads a game.
  CGuest* guest = Find<CGuest>(ids.guests.at(0));
  ASSERT_NE(guest, nullptr);
  EXPECT_EQ(guest->GetThought(), kThoughtHurt);
  ASSERT_TRUE(RunUntil([&] { return scene.underway(*this); }, scene.limit));
  CBoatCharacter* nurse = PeopleOfType("Nurse").at(0);
  EXPECT_EQ(guest->GetAttendingNurse(), nurse->GetId());
  EXPECT_EQ(SequenceOf(*nurse), "applyFirstAid");
  // Points from the nurse to the guest, so a positive product with the nurse's axis 0 means that
  // the guest is in front and not behind.
  const TVector gap = guest->Placement.GetPosition() - nurse->Placement.GetPosition();
  EXPECT_LT(gap.Length(), 1.5f) << "beside the patient";
  EXPECT_GT(nurse->Placement.GetAxis(0).Dot(gap), 0.0f) << "facing the patient";
  ASSERT_TRUE(RunUntil([&] { return scene.over(*this); }, scene.limit));
  EXPECT_FLOAT_EQ(guest->Condition().health, 1.0f);
  EXPECT_FALSE(GetBoatCharacterGame().HasPatient(guest->GetId()));
  EXPECT_EQ(guest->GetAttendingNurse(), kNoCharacter);
  // Both sides of the link must be undone: the guest no longer names a nurse, and the nurse no
  // longer names this patient.
  EXPECT_FALSE(nurse->IsTreating(guest->GetId()));
}

// The scene names become parts of the test names, so each must be unique and made of letters,
// digits or underscores, without spaces.
INSTANTIATE_TEST_SUITE_P(Scenes, ScriptedSceneTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& named) { return std::string(named.param.name); });

}  // namespace
}  // namespace sample_game
