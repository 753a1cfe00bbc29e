/*
 * Walks a door through its closed, opening, open and closing states with hand-fed time steps and
 * compares the state with the playback time of its mesh. The fixture writes a small mesh with a
 * sequence table, registers it and initialises a door from it. A case then sets a state and calls
 * Update, which moves the sequence and makes the next state change.
 */
#include "actors/Door.h"

#include "StructureFixtures.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"

namespace {

using actor_test::StructureWorldTest;

class DoorTest : public StructureWorldTest {
 protected:
  // A door mesh whose sequence table holds the named one-second sequences.
  std::unique_ptr<CDoor> Make(const std::vector<const char*>& sequences) {
    // The first sequence name becomes part of the mesh name, so the two doors of one test get
    // different meshes. front() needs a list that is not empty.
    MeshFileSpec meshSpec = Square(std::string("door_") + sequences.front(), 0.5f);
    std::vector<AnimSequence> records;
    for (const char* name : sequences) {
      AnimSequence record = instance_fixtures::Sequence(name, AnimSequence::kKeyRange, 10, 1.0f);
      record.loopMode = AnimSequence::kOnce;
      records.push_back(record);
    }
    MeshWriterNode table;
    table.type = kNodeAnimSequences;
    table.data = instance_fixtures::SequenceTable(records);
    meshSpec.nodes.push_back(table);
    auto door = std::make_unique<CDoor>();
    StructurePlacement placement;
    placement.frame.SetIdentity();
    EXPECT_TRUE(door->Init(Register(meshSpec), placement, 4));
    return door;
  }
  static const char* Current(CDoor& door) {
    const AnimSequence* sequence = door.Mesh->OperandStack().GetCurrentSequence();
    return sequence != nullptr ? sequence->name : "";
  }
};

TEST_F(DoorTest, StartsClosedOnItsOpenSequence) {
  auto door = Make({"open"});
  EXPECT_EQ(door->GetState(), kDoorClosed);
  EXPECT_STREQ(Current(*door), "open");
  EXPECT_TRUE(door->CGameObject::HasFlags(kObjectLocalSwitch));  // animated: the level ticks it
  // A sequence under another name is not taken as the opening one, so this door has no current
  // sequence.
  auto other = Make({"swing"});
  EXPECT_STREQ(Current(*other), "");
  other->SetState(kDoorOpening);
  other->Update(0.5f);  // nothing to play: it stays opening
  EXPECT_EQ(other->GetState(), kDoorOpening);
}

TEST_F(DoorTest, OpensToTheEndAndClosesOnlyBelowZero) {
  LoadOctreeLevel();
  auto door = Make({"open"});
  door->OnAdded(true);
  door->SetState(kDoorOpening);
  door->Update(0.6f);
  EXPECT_EQ(door->GetState(), kDoorOpening);
  // 0.6 + 0.6 = 1.2 passes the end of the one-second sequence; the first step alone did not.
  door->Update(0.6f);
  EXPECT_EQ(door->GetState(), kDoorOpen);
  door->Update(0.6f);  // an open door stays where it is
  // The overshoot is kept and not cut back to 1.0, so closing has 1.2 seconds to run back.
  EXPECT_FLOAT_EQ(door->Mesh->OperandStack().GetCurrentTime(), 1.2f);

  door->SetState(kDoorClosing);
  // 1.2 - 1.2 = 0 is not below zero, so the door is still closing; the next 0.1 takes it below and
  // closes it.
  door->Update(1.2f);  // exactly back at 0
  EXPECT_EQ(door->GetState(), kDoorClosing);
  door->Update(0.1f);
  EXPECT_EQ(door->GetState(), kDoorClosed);
}

TEST_F(DoorTest, ClosedAndOpenDoorsDoNotMove) {
  auto door = Make({"open"});
  door->Update(0.5f);
  EXPECT_FLOAT_EQ(door->Mesh->OperandStack().GetCurrentTime(), 0.0f);
  EXPECT_FALSE(door->IsBlocked());  // no level
}

}  // namespace
