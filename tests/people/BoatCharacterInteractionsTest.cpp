/*
 * Moves a character's interaction slots through joining, leaving, keeping data and saving, with
 * interactions that count their starts and stops. Interactions live in a global registry and the
 * slots refer to them by id, so the tests register one first and then pass its id. Data made on
 * joining belongs to the slots and, on leaving, is either dropped or kept under the interaction's
 * group.
 */
#include "people/BoatCharacterInteractions.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/GameObject.h"
#include "people/InteractionData.h"

namespace {

// Records what the character went through and hands out data with the keep
// flag it was made with; a refusing one gives no data.
class RecordingInteraction : public CInteractionBase {
 public:
  RecordingInteraction(bool keep, bool refuse) : keep_(keep), refuse_(refuse) {}
  // The base class makes the data and only the keep flag is changed. A null result makes
  // SetInteraction fail before Start is called.
  std::unique_ptr<CInteractionData> CreateData(CGameObject& character) override {
    if (refuse_) return nullptr;
    auto data = CInteractionBase::CreateData(character);
    data->keep = keep_ ? 1 : 0;
    return data;
  }
  void Start(CGameObject&) override { ++starts; }
  void Stop(CGameObject&) override { ++stops; }
  int starts = 0;
  int stops = 0;

 private:
  bool keep_;
  bool refuse_;
};

class BoatCharacterInteractionsTest : public ::testing::Test {
 protected:
  // The registry outlives a test, so it is emptied here. The body runs before the members are
  // destroyed, which means slots_ goes away after the interactions it refers to.
  ~BoatCharacterInteractionsTest() override { DeleteAllInteractions(); }
  // The registry owns the new object; the returned pointer is borrowed and valid until the
  // interaction is deleted.
  RecordingInteraction* Register(bool keep, bool refuse = false) {
    auto* interaction = new RecordingInteraction(keep, refuse);
    RegisterInteraction(interaction);
    return interaction;
  }
  CGameObject character_;
  CBoatCharacterInteractions slots_;
};

TEST_F(BoatCharacterInteractionsTest, JoinsAndLeaves) {
  RecordingInteraction* first = Register(false);
  RecordingInteraction* second = Register(true);
  ASSERT_TRUE(slots_.SetInteraction(first->GetId(), character_));
  EXPECT_EQ(first->starts, 1);
  ASSERT_TRUE(slots_.SetInteraction(second->GetId(), character_));
  EXPECT_EQ(first->stops, 1);
  EXPECT_EQ(slots_.GetKeptCount(), 0u);  // the first data was not to be kept
  // Joining no interaction is how a character leaves. The false result says that it is in none
  // afterwards, not that leaving failed.
  EXPECT_FALSE(slots_.SetInteraction(kNoInteraction, character_));
  EXPECT_EQ(second->stops, 1);
  EXPECT_EQ(slots_.GetCurrentInteraction(), kNoInteraction);
  EXPECT_EQ(slots_.GetCurrentData(), nullptr);
  ASSERT_NE(slots_.FindKeptRecord(second->GetGroupId()), nullptr);  // kept under its group
}

TEST_F(BoatCharacterInteractionsTest, MissingOrRefusingInteractionLeavesNone) {
  const RecordingInteraction* refusing = Register(false, true);
  // One id is registered but gives no data, the other is not registered. Both must leave the slots
  // without a current interaction.
  const uint32_t ids[] = {refusing->GetId(), 12345u};
  for (uint32_t id : ids) {
    EXPECT_FALSE(slots_.SetInteraction(id, character_));
    EXPECT_EQ(slots_.GetCurrentInteraction(), kNoInteraction);
  }
  EXPECT_EQ(refusing->starts, 0);
}

TEST_F(BoatCharacterInteractionsTest, KeptRecordsByGroup) {
  slots_.KeepInteractionRecord(std::make_unique<CInteractionData>(7, 1));
  slots_.KeepInteractionRecord(std::make_unique<CInteractionData>(7, 2));  // replaces
  slots_.KeepInteractionRecord(std::make_unique<CInteractionData>(8, 3));
  EXPECT_EQ(slots_.GetKeptCount(), 2u);
  EXPECT_EQ(slots_.FindKeptRecord(7)->characterId, 2u);
  // Find only lends the record, while Take removes it and hands over ownership; a group without a
  // record gives null.
  std::unique_ptr<CInteractionData> taken = slots_.TakeKeptRecord(8);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(slots_.FindKeptRecord(8), nullptr);
  EXPECT_EQ(slots_.TakeKeptRecord(9), nullptr);
}

TEST_F(BoatCharacterInteractionsTest, SaveLoadRoundTrip) {
  RecordingInteraction* own = Register(false);
  slots_.ReplaceOwnInteraction(nullptr);
  ASSERT_TRUE(slots_.SetInteraction(own->GetId(), character_));
  // A record of a derived type, next to a plain one, shows that the type is saved too: the kind is
  // checked before the cast below.
  auto friendData = std::make_unique<CCharacterInteractionData>(40, 2);
  friendData->friendliness = 0.5f;
  slots_.KeepInteractionRecord(std::move(friendData));
  slots_.KeepInteractionRecord(std::make_unique<CInteractionData>(41, 3));
  ByteWriter out;
  slots_.Save(out);

  CBoatCharacterInteractions back;
  ByteReader in(out.Buffer().data(), out.Size());
  ASSERT_TRUE(back.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back.GetCurrentInteraction(), own->GetId());
  ASSERT_NE(back.GetCurrentData(), nullptr);
  const CInteractionData* kept = back.FindKeptRecord(40);
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(kept->Is(DataKind::kCharacter));
  EXPECT_FLOAT_EQ(static_cast<const CCharacterInteractionData*>(kept)->friendliness, 0.5f);
  EXPECT_NE(back.FindKeptRecord(41), nullptr);

  ByteWriter again;
  back.Save(again);
  // Comparing the bytes of a second save also covers the fields not checked one by one.
  EXPECT_EQ(again.Buffer(), out.Buffer());
}

TEST_F(BoatCharacterInteractionsTest, RefusedRecordsChangeNothing) {
  slots_.KeepInteractionRecord(std::make_unique<CInteractionData>(5, 1));
  ByteWriter good;
  slots_.Save(good);
  std::vector<uint8_t> truncated = good.Buffer();
  truncated.pop_back();
  ByteWriter unknownType;
  unknownType.U32(1);
  unknownType.U32(2);
  unknownType.U16(0x1234);
  // One record lacks its last byte, one carries a type that is not known, and one is shorter than
  // a 32-bit value.
  const std::vector<uint8_t> cases[] = {truncated, unknownType.Buffer(), {1, 2, 3}};
  for (const auto& bytes : cases) {
    CBoatCharacterInteractions target;
    // The target starts with a record of its own, so a load that emptied or partly filled the
    // slots before failing would show.
    target.KeepInteractionRecord(std::make_unique<CInteractionData>(99, 4));
    ByteReader in(bytes.data(), bytes.size());
    EXPECT_FALSE(target.Load(in));
    EXPECT_EQ(target.GetKeptCount(), 1u);
    EXPECT_NE(target.FindKeptRecord(99), nullptr);
  }
}

TEST_F(BoatCharacterInteractionsTest, OwnInteractionIsReplaced) {
  auto* first = new RecordingInteraction(false, false);
  // The id is read now because the replacement below deletes this object. It is given at
  // construction, before the interaction is registered.
  const uint32_t firstId = first->GetId();
  slots_.ReplaceOwnInteraction(first);
  EXPECT_EQ(slots_.GetOwnInteraction(), firstId);
  auto* second = new RecordingInteraction(false, false);
  slots_.ReplaceOwnInteraction(second);
  EXPECT_EQ(FindInteraction(firstId), nullptr);
  EXPECT_EQ(slots_.GetOwnInteraction(), second->GetId());
  // Clear deletes the character's own interaction as well, which leaves the registry empty.
  slots_.Clear(character_);
  EXPECT_EQ(slots_.GetOwnInteraction(), kNoInteraction);
  EXPECT_EQ(InteractionCount(), 0u);
}

}  // namespace
