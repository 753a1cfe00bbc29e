/*
 * Exercises how a CAnimatedObject saves and loads its record, how the type-id factory creates
 * objects, and how a mesh load links an object to the world. Most tests build a Plain, turn it
 * into bytes through ByteWriter, and feed those bytes, whole, cut or patched, to a fresh object's
 * LoadState. Patching relies on fixed offsets that hold just for the record SavedRecord makes from
 * the name "Bob". Tests that need mesh files and a world run on the WorldTest fixture instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "ship/AnimatedObject.h"
#include "ship/PlaceableObject.h"
#include "StructureFixtures.h"

namespace {

using ship_fixtures::FakeCharacter;

// Overrides nothing but RefusesOpenFloor, so whatever else the tests observe comes from
// CAnimatedObject and its bases.
class Plain : public CAnimatedObject {
 public:
  bool RefusesOpenFloor() const override { return false; }
};

// The object never gets a mesh, so the animation flag byte is 0. The reserved byte and word are
// read back later, so their values must match the expectations in RecordFieldsThatDecideTheLoad.
std::vector<uint8_t> SavedRecord(const char* name) {
  Plain object;
  object.SetName(name);
  object.SetId(77);
  object.SetOwner(5);
  object.SetReservedByte(9);
  object.SetReservedWord(0xABCD1234u);
  ByteWriter writer;
  object.SaveState(writer);
  return writer.Take();
}

// Offsets in a record whose name is "Bob".
constexpr size_t kFirstKindOffset = 7;
constexpr size_t kZeroByteOffset = 9;
constexpr size_t kSecondKindOffset = 27;
constexpr size_t kAnimationOffset = 91;
constexpr size_t kZeroByteTooOffset = 90;
// The two-byte mark ends the record: 92 + 2 = 94 bytes for "Bob". A name three letters shorter
// moves it to 89, which gives the 91 bytes expected for a null name. Any other name length shifts
// all these offsets.
constexpr size_t kEndMarkOffset = 92;

TEST(AnimatedObjectTest, StartsVisibleNamedAndWithoutKinds) {
  Plain object;
  EXPECT_TRUE(object.IsObjectVisible());
  EXPECT_STREQ(object.GetDisplayName(), "No Name");
  EXPECT_EQ(object.GetKindFlags(), 0);
  object.SetName(nullptr);
  EXPECT_EQ(object.GetDisplayName(), nullptr);
  EXPECT_EQ(CPlaceableObject().GetKindFlags(), kKindBuilding);
  EXPECT_EQ(object.GetMeshPosition().x, 0.0f);
}

TEST(AnimatedObjectTest, RecordRoundTripKeepsIdsAndTurnsANullNameEmpty) {
  Plain source;
  source.SetName(nullptr);
  source.SetId(1234);
  source.SetOwner(99);
  // The qualified call reaches the CGameObject version directly, bypassing any override.
  source.CGameObject::SetFlags(0x201);
  source.Velocity.Set(1, 2, 3);
  ByteWriter writer;
  source.SaveState(writer);
  const std::vector<uint8_t> bytes = writer.Take();
  ASSERT_EQ(bytes.size(), 91u);  // no mesh: no animation fields

  Plain copy;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(copy.LoadState(reader));
  EXPECT_TRUE(reader.AtEnd());
  ASSERT_NE(copy.GetDisplayName(), nullptr);
  EXPECT_STREQ(copy.GetDisplayName(), "");
  EXPECT_EQ(copy.GetId(), 1234u);
  EXPECT_EQ(copy.GetOwnerId(), 99u);
  EXPECT_EQ(copy.GetObjectFlags(), 0x201u);
  EXPECT_EQ(copy.Velocity.z, 3.0f);
}

TEST(AnimatedObjectTest, RecordFieldsThatDecideTheLoad) {
  // One patch to a good record: value is written at offset, as two bytes when wide and one
  // otherwise, and loads is the result LoadState must give.
  struct Case {
    const char* what;
    size_t offset;
    uint16_t value;
    bool wide;
    bool loads;
  };
  const Case cases[] = {
      {"end mark 14", kEndMarkOffset, 14, true, true},
      {"end mark 15", kEndMarkOffset, 15, true, false},
      {"end mark 0", kEndMarkOffset, 0, true, true},
      {"version 1", 0, 1, true, false},
      {"byte after the first kinds", kZeroByteOffset, 1, false, false},
      {"byte before the animation flag", kZeroByteTooOffset, 1, false, false},
      {"first kind flags ignored", kFirstKindOffset, 0x7777, true, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = SavedRecord("Bob");
    // The end mark directly follows this flag only while no animation fields are written, so a
    // nonzero flag would make kEndMarkOffset point at the wrong bytes.
    ASSERT_EQ(bytes[kAnimationOffset], 0) << c.what;
    // A one-byte patch copies the first byte in memory of the 16-bit value, which is the 1 in the
    // table only on a little-endian host.
    std::memcpy(bytes.data() + c.offset, &c.value, c.wide ? 2 : 1);
    Plain copy;
    ByteReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(copy.LoadState(reader), c.loads) << c.what;
  }
  std::vector<uint8_t> bytes = SavedRecord("Bob");
  const uint16_t kinds = kKindCharacter | kKindCrew;
  // The second set of kind flags is the one that reaches the object; the first was shown above to
  // have no say in loading. memcpy is needed because offset 27 is odd.
  std::memcpy(bytes.data() + kSecondKindOffset, &kinds, 2);
  Plain copy;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(copy.LoadState(reader));
  EXPECT_EQ(copy.GetKindFlags(), kinds);
  EXPECT_EQ(copy.GetReservedWord(), 0xABCD1234u);
  EXPECT_EQ(copy.GetReservedByte(), 9);
}

TEST(AnimatedObjectTest, EveryCutOfTheRecordIsRefused) {
  const std::vector<uint8_t> bytes = SavedRecord("Bob");
  // Stops one byte short of the full record, since the complete one loads.
  for (size_t size = 0; size < bytes.size(); ++size) {
    Plain copy;
    ByteReader reader(bytes.data(), size);
    EXPECT_FALSE(copy.LoadState(reader)) << size;
  }
}

TEST(AnimatedObjectTest, FactoryKnowsOnlyItsTable) {
  EXPECT_NE(dynamic_cast<CPlaceableObject*>(CreateObjectByTypeId(kSaveTypePlaceableObject).get()), nullptr);
  for (uint16_t id : {uint16_t{0}, kSaveObjectListEnd, uint16_t{0x1234}}) {
    EXPECT_EQ(CreateObjectByTypeId(id), nullptr) << id;
  }
  // An id outside the table is turned down even with a creator supplied; kSaveTypeMaid has a slot
  // to fill.
  EXPECT_FALSE(InstallObjectCreator(0x1234, [] { return std::unique_ptr<CAnimatedObject>(); }));
  ASSERT_TRUE(InstallObjectCreator(kSaveTypeMaid, [] {
    return std::unique_ptr<CAnimatedObject>(new FakeCharacter(kKindCharacter | kKindCrew, "Maid"));
  }));
  auto maid = CreateObjectByTypeId(kSaveTypeMaid);
  ASSERT_NE(maid, nullptr);
  EXPECT_EQ(maid->GetKindFlags(), 0x000A);
  // Installing null empties the slot again. The table outlives this test, so a creator left behind
  // would be visible to later tests in the same process.
  InstallObjectCreator(kSaveTypeMaid, nullptr);
  EXPECT_EQ(CreateObjectByTypeId(kSaveTypeMaid), nullptr);
}

TEST(AnimatedObjectTest, DecalsTakeSuccessiveIds) {
  DeckDecal first;
  DeckDecal second;
  // Compares the ids with each other rather than with fixed numbers, because decals built earlier
  // in the process may have moved the counter on.
  EXPECT_EQ(second.Id, first.Id + 1);
  EXPECT_EQ(first.DeckIndex, -1);
  EXPECT_EQ(first.Reserved, 0xFFFFFFFFu);
  EXPECT_EQ(first.Scale, 1.0f);
}

class AnimatedObjectWorldTest : public ship_fixtures::WorldTest {};

TEST_F(AnimatedObjectWorldTest, LoadMeshFilesTheObjectOrLeavesItUntouched) {
  auto lonely = std::make_unique<Plain>();
  EXPECT_FALSE(lonely->LoadMesh("nowhere.mesh", true));
  EXPECT_EQ(lonely->Mesh, nullptr);

  WriteMesh("box.mesh");
  auto* object = new Plain();
  ASSERT_TRUE(object->LoadMesh("box.mesh", true));
  ASSERT_NE(object->Mesh, nullptr);
  EXPECT_EQ(object->GetObjectFlags() & 0x201u, 0x201u);
  EXPECT_EQ(world_->FindObject(object->GetId()), object);
  EXPECT_EQ(object->GetMeshPosition().z, 0.0f);
  object->Update(0.1f);
  ASSERT_TRUE(object->LoadMesh("box.mesh", false));  // the first instance is given back
  EXPECT_NE(object->Mesh, nullptr);
}

TEST_F(AnimatedObjectWorldTest, PlayingSequenceSurvivesTheRecord) {
  MeshWriterNode table;
  table.type = kNodeAnimSequences;
  table.data = instance_fixtures::SequenceTable({instance_fixtures::Sequence("Walk", AnimSequence::kKeyRange, 10, 1.0f)});
  WriteMesh("walker.mesh", {table});
  Plain source;
  ASSERT_TRUE(source.LoadMesh("walker.mesh", false));
  // The table stores "Walk" but the request is "walk", so this also checks that the lookup ignores
  // case.
  ASSERT_NE(source.Mesh->PlayAnimation("walk", true), nullptr);
  source.Update(0.25f);
  ByteWriter writer;
  source.SaveState(writer);
  const std::vector<uint8_t> bytes = writer.Take();

  Plain copy;
  // The mesh has to be loaded before the record, because the saved sequence is restored onto the
  // object's own Mesh.
  ASSERT_TRUE(copy.LoadMesh("walker.mesh", false));
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(copy.LoadState(reader));
  const AnimSequence* playing = copy.Mesh->OperandStack().GetCurrentSequence();
  ASSERT_NE(playing, nullptr);
  EXPECT_STREQ(playing->name, "Walk");
  EXPECT_FLOAT_EQ(copy.Mesh->OperandStack().GetCurrentTime(), source.Mesh->OperandStack().GetCurrentTime());

  Plain bare;  // no mesh: the animation fields are read and skipped
  ByteReader again(bytes.data(), bytes.size());
  EXPECT_TRUE(bare.LoadState(again));
}

}  // namespace
