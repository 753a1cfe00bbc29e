/*
 * Tests the global registry that owns interactions and finds them by id, and the route from an
 * interaction to the data in a character's slots. Ids come from one counter when an object is
 * constructed, and registering hands the object to the registry. Loading a section creates objects
 * by type id, restores their ids and moves the counter past them. Because registry and counter are
 * shared, the fixture resets both around each test, and many expected ids depend on the order in
 * which objects are created.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"
#include "people/BoatCharacterInteractions.h"
#include "people/InteractionFactory.h"
#include "people/MeetingInteraction.h"
#include "people/ServiceInteraction.h"
#include "people/TrystInteraction.h"
#include "platform/DebugSink.h"

namespace {

class InteractionRegistryTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Deletes first and then sets the counter, so the next interaction constructed gets
  // kFirstInteractionId. Without this, the fixed ids in the tests would depend on which tests ran
  // before.
  static void Reset() {
    DeleteAllInteractions();
    SetNextInteractionId(kFirstInteractionId);
  }
};

// Counts its destructions, and deletes another interaction from its own
// destructor the way crew members drop their job interactions.
class CountedInteraction : public CInteractionBase {
 public:
  explicit CountedInteraction(int* deaths, uint32_t alsoDelete = 0) : deaths_(deaths), alsoDelete_(alsoDelete) {}
  // Calls back into the registry while it is still deleting this object. An alsoDelete_ of 0
  // stands for no second deletion.
  ~CountedInteraction() override {
    ++*deaths_;
    if (alsoDelete_ != 0) DeleteInteraction(alsoDelete_);
  }

 private:
  int* deaths_;
  uint32_t alsoDelete_;
};

TEST_F(InteractionRegistryTest, IdsStartAtOneHundredAgainAfterTheReset) {
  // The constructor takes the id, so even these unregistered objects use up 100 and 101. A plain
  // use-point interaction starts as its own group, while a gangway one has group 0.
  CUsePointInteraction first;
  EXPECT_EQ(first.GetId(), 100u);
  EXPECT_EQ(first.GetGroupId(), 100u);
  CBoardBoatInteraction gangway;
  EXPECT_EQ(gangway.GetId(), 101u);
  EXPECT_EQ(gangway.GetGroupId(), 0u);
  RegisterInteraction(new CNurseInteraction);
  DeleteAllInteractions();
  SetNextInteractionId(kFirstInteractionId);
  EXPECT_EQ(CJanitorInteraction().GetId(), 100u);
}

TEST_F(InteractionRegistryTest, KindFlagsAndTypeIdsFollowTheClassChain) {
  // Ids are written as plain numbers because they are stored in saved records, where a changed
  // constant would make existing records unreadable. Kind bits add up along the class chain: 0x03
  // is a use point (0x01) with its own bit 0x02, while 0x10, 0x40 and 0x80 stand outside the
  // use-point branch.
  const struct {
    uint16_t typeId;
    uint16_t kind;
  } cases[] = {{0, 0x00},     {4013, 0x01},  {45229, 0x03}, {51931, 0x05}, {51930, 0x09},
               {24261, 0x21}, {43936, 0x10}, {29045, 0x40}, {49642, 0x80}};
  for (const auto& c : cases) {
    const auto interaction = CreateInteraction(c.typeId);
    ASSERT_NE(interaction, nullptr) << c.typeId;
    EXPECT_EQ(interaction->GetTypeId(), c.typeId);
    EXPECT_EQ(interaction->GetKindFlags(), c.kind) << c.typeId;
  }
  EXPECT_EQ(CreateInteraction(1234), nullptr);
}

TEST_F(InteractionRegistryTest, RegisteringTwiceKeepsOneAndAClashDeletesTheOld) {
  int deaths = 0;
  auto* first = new CountedInteraction(&deaths);
  RegisterInteraction(first);
  // The same pointer again must not be taken for a clash, or the registry would delete the object
  // it is asked to keep. A null pointer is ignored.
  RegisterInteraction(first);
  RegisterInteraction(nullptr);
  EXPECT_EQ(InteractionCount(), 1u);
  EXPECT_EQ(deaths, 0);

  // A loaded record takes over the id of the registered one.
  auto clash = std::make_unique<CJanitorInteraction>();
  ByteWriter record;
  first->Save(record);
  ByteReader in(record.Buffer().data(), record.Size());
  // The record holds only the base part, so the base Load is called by name to bypass the
  // janitor's own. The clash object had id 101 from its constructor and now has 100.
  ASSERT_TRUE(clash->CInteractionBase::Load(in));
  // The registry takes ownership and deletes the previous holder of id 100, so first must not be
  // used from here on.
  RegisterInteraction(clash.release());
  EXPECT_EQ(deaths, 1);
  ASSERT_NE(FindInteraction(100), nullptr);
  EXPECT_EQ(FindInteraction(100)->GetTypeId(), CJanitorInteraction::kTypeId);
  DeleteInteraction(100);
  // Deleting an id that is already gone has no effect.
  DeleteInteraction(100);
  EXPECT_EQ(FindInteraction(100), nullptr);
}

TEST_F(InteractionRegistryTest, DestructorsMayDeleteOthersWhileAllAreDeleted) {
  int deaths = 0;
  auto* a = new CountedInteraction(&deaths);
  // Here b has id 101 and deletes id 100 from its destructor, so removing b alone causes two
  // deaths.
  auto* b = new CountedInteraction(&deaths, a->GetId());
  RegisterInteraction(a);
  RegisterInteraction(b);
  DeleteInteraction(b->GetId());
  EXPECT_EQ(deaths, 2);
  // These two get ids 102 and 103. The first tries to delete 999, which does not exist, and the
  // second deletes 102. Whichever goes first, each must be destroyed exactly once, which brings
  // the count from 2 to 4.
  RegisterInteraction(new CountedInteraction(&deaths, 999));
  RegisterInteraction(new CountedInteraction(&deaths, 102));
  DeleteAllInteractions();
  EXPECT_EQ(deaths, 4);
  EXPECT_EQ(InteractionCount(), 0u);
}

std::vector<uint8_t> SavedSection() {
  ByteWriter out;
  SaveInteractions(out);
  return out.Take();
}

TEST_F(InteractionRegistryTest, SectionRoundTripKeepsIdsAndFieldsAndMovesTheCounter) {
  auto* point = new CTrystInteraction;
  point->usePointId = 7;
  point->partnerPointId = 8;
  RegisterInteraction(point);
  auto* meeting = new CCharacterInteraction;
  meeting->meetingTime = 25.0f;
  meeting->ownerId = 3;
  meeting->stage = MeetingStage::kTalking;
  meeting->active = 1;
  RegisterInteraction(meeting);
  RegisterInteraction(new CStaffServiceInteraction);
  RegisterInteraction(new CNurseInteraction);
  const std::vector<uint8_t> section = SavedSection();

  DeleteAllInteractions();
  // The counter goes back to 100, so the 104 below has to come from loading: the four records
  // carry the ids 100 to 103.
  SetNextInteractionId(kFirstInteractionId);
  ByteReader in(section.data(), section.size());
  ASSERT_TRUE(LoadInteractions(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(InteractionCount(), 4u);
  EXPECT_EQ(NextInteractionId(), 104u);
  const auto* tryst = static_cast<CTrystInteraction*>(FindInteraction(100));
  ASSERT_NE(tryst, nullptr);
  ASSERT_EQ(tryst->GetTypeId(), CTrystInteraction::kTypeId);
  EXPECT_EQ(tryst->usePointId, 7);
  EXPECT_EQ(tryst->partnerPointId, 8);
  EXPECT_EQ(tryst->ignoreVerdict, 1);
  EXPECT_EQ(tryst->loaded, 1);
  const auto* talk = static_cast<CCharacterInteraction*>(FindInteraction(101));
  ASSERT_NE(talk, nullptr);
  ASSERT_EQ(talk->GetTypeId(), CCharacterInteraction::kTypeId);
  EXPECT_EQ(talk->meetingTime, 25.0f);
  EXPECT_EQ(talk->ownerId, 3);
  EXPECT_EQ(talk->stage, MeetingStage::kTalking);
  // Saving the loaded registry has to reproduce the section byte for byte, including the staff and
  // nurse records that are not examined one by one.
  EXPECT_EQ(SavedSection(), section);
}

TEST_F(InteractionRegistryTest, LoadedIdsMoveTheCounterOnlyUpward) {
  const struct {
    uint32_t savedId;
    uint32_t counterBefore;
    // Constructing the object already moves the counter from 120 to 121. Loading id 500 then
    // raises it to 501, while id 90 leaves it at 121, since going back could hand out an id that
    // is in use.
    uint32_t counterAfter;
  } cases[] = {{500, 120, 501}, {90, 120, 121}};
  for (const auto& c : cases) {
    ByteWriter record;
    record.U8(0);
    record.U32(c.savedId);
    record.U32(c.savedId);
    record.U16(0);
    SetNextInteractionId(c.counterBefore);
    CInteractionBase interaction;  // takes counterBefore itself
    ByteReader in(record.Buffer().data(), record.Size());
    ASSERT_TRUE(interaction.Load(in));
    EXPECT_EQ(interaction.GetId(), c.savedId);
    EXPECT_EQ(NextInteractionId(), c.counterAfter) << c.savedId;
  }
}

TEST_F(InteractionRegistryTest, RefusedRecordsEndTheLoadAndLeaveNothingRegistered) {
  platform::DebugCapture quiet;
  RegisterInteraction(new CUsePointInteraction);
  RegisterInteraction(new CJanitorInteraction);
  const std::vector<uint8_t> good = SavedSection();
  DeleteAllInteractions();

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Three bytes are the two of the end mark and the last one of the janitor record. The next case
  // removes the end mark alone, so both records are complete there.
  cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)});
  cases.push_back({"no end mark", std::vector<uint8_t>(good.begin(), good.end() - 2)});
  std::vector<uint8_t> unknown = good;
  unknown[0] = 0x34;  // the first record's type id becomes unknown
  cases.push_back({"unknown type", unknown});
  std::vector<uint8_t> badVersion = good;
  // Counted from the end: 2 bytes of end mark and 12 bytes of the janitor's own part, whose first
  // byte is its version.
  badVersion[good.size() - 14] = 1;  // the janitor's own version byte
  cases.push_back({"newer version", badVersion});
  std::vector<uint8_t> lastId = good;
  // The id follows the 2-byte type id and a version byte, hence offset 3. With all bits set, the
  // counter would have to become id + 1, which wraps to 0.
  for (int i = 0; i < 4; ++i) lastId[3 + i] = 0xFF;  // the first record's id
  cases.push_back({"id without successor", lastId});
  for (const Case& c : cases) {
    ByteReader in(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(LoadInteractions(in)) << c.what;
    // In some cases the first record is good and the second fails, so objects loaded before the
    // failure have to be removed too.
    EXPECT_EQ(InteractionCount(), 0u) << c.what;
  }
}

// One character with its interaction slots, reachable through the lookup.
struct TestCharacter : CGameObject {
  CBoatCharacterInteractions slots;
};

// The cast is unchecked, so while this lookup is installed it may only be given TestCharacter
// objects.
CBoatCharacterInteractions* SlotsOfTestCharacter(CGameObject& object) {
  return &static_cast<TestCharacter&>(object).slots;
}

TEST_F(InteractionRegistryTest, StagesAndKeptDataGoThroughTheCharactersSlots) {
  TestCharacter guest;
  guest.SetId(42);
  auto* gangway = new CBoardBoatInteraction;
  auto* other = new CBoardBoatInteraction;
  RegisterInteraction(gangway);
  RegisterInteraction(other);
  // Without a lookup there is no way from a game object to its slots, and the answer is null.
  EXPECT_EQ(CurrentInteractionData(guest), nullptr);  // nothing installed

  InstallInteractionSlotsLookup(SlotsOfTestCharacter);
  ASSERT_TRUE(guest.slots.SetInteraction(gangway->GetId(), guest));
  CInteractionData* boarding = CurrentInteractionData(guest);
  ASSERT_NE(boarding, nullptr);
  EXPECT_EQ(boarding->characterId, 42u);
  EXPECT_EQ(boarding->kindFlags, DataKind::kUsePoint | DataKind::kBoardBoat);
  // The interaction is given only the character and finds the data through the installed lookup.
  // The values therefore have to appear in the object that boarding points to.
  gangway->SetCharacterStage(3, guest);
  gangway->SetCharacterUseStage(2, guest);
  EXPECT_EQ(boarding->stage, 3);
  EXPECT_EQ(boarding->useStage, 2);

  // The next gangway point carries on with the same data.
  ASSERT_TRUE(guest.slots.SetInteraction(other->GetId(), guest));
  EXPECT_EQ(CurrentInteractionData(guest), boarding);
  // The data stayed current and was not put aside, so no kept entry may exist.
  EXPECT_EQ(guest.slots.GetKeptCount(), 0u);
  guest.slots.Clear(guest);
  // The lookup is global. Left installed, its unchecked cast would be applied to objects of other
  // tests.
  InstallInteractionSlotsLookup(nullptr);
}

}  // namespace
