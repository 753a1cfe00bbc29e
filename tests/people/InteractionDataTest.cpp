/*
 * Saves and loads the data a character keeps about its current interaction, one class per kind. A
 * record starts with a 16-bit type id, from which loading creates the object, and each class in
 * the chain then adds its own part with a version byte. Two helpers wrap saving and loading, and
 * the tests compare whole byte vectors. Old layouts are written by hand, since saving produces the
 * current ones.
 */
#include "people/InteractionData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/InteractionFactory.h"
#include "platform/DebugSink.h"

namespace {

std::vector<uint8_t> Saved(CInteractionData* data) {
  ByteWriter out;
  SaveInteractionData(out, data);
  return out.Take();
}

// Success also requires that the reader is at the end, so a loader that reads too little fails.
// The pointer alone does not tell success, because an empty slot loads as null and is still
// accepted.
std::unique_ptr<CInteractionData> Loaded(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
  ByteReader in(bytes.data(), bytes.size());
  std::unique_ptr<CInteractionData> data;
  const bool accepted = LoadInteractionData(in, data);
  if (ok != nullptr) *ok = accepted && in.AtEnd();
  return data;
}

TEST(InteractionDataTest, EveryKindRoundTripsWithItsFields) {
  CUsePointData point(7, 9, DataKind::kBoardBoat);
  point.keep = 1;
  point.stage = 3;
  point.useStage = 2;
  point.done = 1;
  point.costPaid = 1;
  point.minTimeLeft = 1.5f;
  point.animationIndex = 4;
  CGuestServiceData guest(7, 9);
  guest.waitTime = 3.0f;
  CStaffServiceData staff(7, 9);
  staff.serviceFlags = CStaffServiceData::kOrderWaiting | CStaffServiceData::kDeliveryWaiting;
  CTrystData tryst(7, 9);
  tryst.trystTime = 12.0f;
  CCharacterInteractionData talk(7, 9);
  talk.friendliness = 0.25f;
  talk.attraction = 0.5f;
  talk.releasePartner = 0;
  talk.happinessEffect = -1.0f;
  CJanitorData mop(7, 9);
  mop.moppingTimeLeft = 3.25f;
  CInteractionData plain(7, 9);
  CInteractionData* cases[] = {&point, &guest, &staff, &tryst, &talk, &mop, &plain};
  for (CInteractionData* original : cases) {
    const std::vector<uint8_t> bytes = Saved(original);
    bool ok = false;
    const auto copy = Loaded(bytes, &ok);
    ASSERT_TRUE(ok) << original->GetTypeId();
    EXPECT_EQ(copy->GetTypeId(), original->GetTypeId());
    EXPECT_EQ(copy->kindFlags, original->kindFlags) << original->GetTypeId();
    // Comparing the bytes of a second save checks all stored fields at once, without naming them
    // for each class.
    EXPECT_EQ(Saved(copy.get()), bytes) << original->GetTypeId();
  }
  EXPECT_EQ(point.kindFlags, DataKind::kUsePoint | DataKind::kBoardBoat);
  // The three service kinds share bit 0x01 and add one of their own: 0x04 for guests, 0x08 for
  // staff and 0x20 for trysts.
  EXPECT_EQ(guest.kindFlags, 0x05);
  EXPECT_EQ(staff.kindFlags, 0x09);
  EXPECT_EQ(staff.animationChosen, 1);
  EXPECT_EQ(tryst.kindFlags, 0x21);
}

TEST(InteractionDataTest, EmptySlotIsTheEndMark) {
  const std::vector<uint8_t> bytes = Saved(nullptr);
  // An empty slot takes the place of a type id with 0xFFFF and has no record after it.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFF, 0xFF}));
  bool ok = false;
  EXPECT_EQ(Loaded(bytes, &ok), nullptr);
  EXPECT_TRUE(ok);
}

// The part that all records begin with. It takes 1 + 4 + 4 + 2 + 1 + 4 + 4 = 20 bytes, which is
// why the next class's version byte is found at offset 20 in a later test.
void WriteBase(ByteWriter& out, uint8_t version, uint16_t kind) {
  out.U8(version);
  out.U32(5);
  out.U32(6);
  out.U16(kind);
  out.U8(0);
  out.I32(-1);
  out.I32(-1);
}

// The oldest use-point layout. It ends with the animation index and so is two bytes shorter than
// the version 2 part, which is 17 bytes long with its version byte.
void WriteUsePointV0(ByteWriter& out) {
  WriteBase(out, 0, 0x05);
  out.U8(0);
  out.U8(1);
  out.U8(0);
  out.F32(2.0f);
  out.F32(4.0f);
  out.I32(3);
}

TEST(InteractionDataTest, OldGuestServiceRecordLoadsAndSavesAsTheNewType) {
  ByteWriter out;
  out.U16(CGuestServiceData::kOldTypeId);
  WriteUsePointV0(out);
  bool ok = false;
  auto data = Loaded(out.Take(), &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(data->GetTypeId(), CGuestServiceData::kTypeId);
  auto* guest = static_cast<CGuestServiceData*>(data.get());
  // The old record has no wait time, so loading has to supply 15. The other values come from the
  // record: animation 3 and a maximum time of 4.
  EXPECT_EQ(guest->waitTime, 15.0f);
  EXPECT_EQ(guest->animationIndex, 3);
  EXPECT_EQ(guest->maxTimeLeft, 4.0f);
  const std::vector<uint8_t> again = Saved(guest);
  EXPECT_EQ(guest->oldFormat, 0);
  // The id is stored with its low byte first. A second save must use the new id, because the
  // record now has the new layout.
  EXPECT_EQ(again[0] | (again[1] << 8), CGuestServiceData::kTypeId);
  ASSERT_NE(Loaded(again), nullptr);
}

TEST(InteractionDataTest, CharacterDataVersionZeroReleasesThePartner) {
  ByteWriter out;
  out.U16(CCharacterInteractionData::kTypeId);
  // The base part is version 1 while the character part after it is version 0, since each part
  // counts its own versions. Version 0 has no byte for releasePartner, so loading has to fill in
  // 1.
  WriteBase(out, 1, 0x10);
  out.U8(0);
  out.F32(0.5f);
  out.F32(0.25f);
  out.F32(1.0f);
  out.I32(-1);
  bool ok = false;
  const auto data = Loaded(out.Take(), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(static_cast<CCharacterInteractionData*>(data.get())->releasePartner, 1);
}

TEST(InteractionDataTest, StoredKindBitsNeverNameAnotherClass) {
  ByteWriter out;
  out.U16(CUsePointData::kTypeId);
  WriteBase(out, 1, 0xFF);  // claims every subclass
  out.U8(2);
  // These 16 zero bytes are the fields of a version 2 use-point part, after its version byte.
  out.Zeros(1 + 1 + 4 + 4 + 4 + 1 + 1);
  const auto data = Loaded(out.Take());
  ASSERT_NE(data, nullptr);
  // The class follows from the type id, so bits that belong to other classes are dropped from the
  // stored 0xFF.
  EXPECT_EQ(data->kindFlags, DataKind::kUsePoint | DataKind::kBoardBoat);
}

TEST(InteractionDataTest, NewerVersionsAndShortRecordsAreRefused) {
  platform::DebugCapture quiet;
  const struct {
    const char* what;
    uint16_t typeId;
    // Offset 0 is the record's first byte, 20 is just past the base part, and 37 is past the 17
    // bytes of the use-point part as well.
    size_t versionOffset;  // of the version byte to raise, within the record
  } cases[] = {{"data", CInteractionData::kTypeId, 0},       {"use point", CUsePointData::kTypeId, 20},
               {"guest", CGuestServiceData::kTypeId, 0},      {"staff", CStaffServiceData::kTypeId, 37},
               {"tryst", CTrystData::kTypeId, 0},             {"talk", CCharacterInteractionData::kTypeId, 20},
               {"janitor", CJanitorData::kTypeId, 0}};
  for (const auto& c : cases) {
    const auto fresh = CreateInteractionData(c.typeId);
    std::vector<uint8_t> bytes = Saved(fresh.get());
    // The unchanged record has to load first, or the refusals below would prove nothing.
    ASSERT_NE(Loaded(bytes), nullptr) << c.what;
    std::vector<uint8_t> newer = bytes;
    // The added 2 skips the type id in front of the record.
    newer[2 + c.versionOffset] = 3;
    EXPECT_EQ(Loaded(newer), nullptr) << c.what;
    bytes.pop_back();
    EXPECT_EQ(Loaded(bytes), nullptr) << c.what;
  }
  EXPECT_EQ(Loaded({0x01, 0x00}), nullptr);
}

}  // namespace
