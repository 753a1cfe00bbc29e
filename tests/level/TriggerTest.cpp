/*
 * Checks the trigger manager's value table, the triggers made from mesh nodes, manual triggers and
 * trigger files. Most tests put triggers into the fake host's manager, run Update and then read
 * values by id, because a trigger's value reaches the table only during Update. The node tests
 * build a level mesh with one node whose texts each describe a trigger, and
 * CreateAttachTriggersFromNode turns them into objects. The tick count is static and runs on from
 * test to test, so no test may assume where it starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "level/Trigger.h"
#include "level/TriggerManager.h"
#include "LevelObjectFixtures.h"
#include "platform/DebugSink.h"

namespace {

using level_objects::FakeHost;
using level_objects::Node;
using level_objects::ParseMesh;
using level_objects::SquareWithNodes;
using level_objects::TriggerNodeData;

// Holds a value set once at construction. The table tests rely on Update leaving it alone, so the
// numbers they expect are the ones passed in here.
class FixedTrigger : public CManualTrigger {
 public:
  FixedTrigger(uint32_t triggerId, float fixed) {
    id = triggerId;
    value = fixed;
  }
};

// A level mesh with one trigger node at the given position.
struct TriggerMesh {
  explicit TriggerMesh(const std::vector<std::string>& texts, const TVector& at = TVector(10, 0, 0)) {
    const TBox local(TVector(-1, -1, -1), TVector(1, 1, 1));
    // The node's box reaches 1 to each side and its radius is 2, so at the default position the
    // box covers x from 9 to 11.
    mesh = ParseMesh(SquareWithNodes("level", {Node(kTriggerNodeType, TriggerNodeData(local, 2.0f, texts), at)}));
    instance.Init(mesh.get(), nullptr, nullptr);
  }
  // The instance is initialised with a plain pointer to this mesh. Declared first, the mesh is
  // destroyed last and outlives the instance.
  std::unique_ptr<MeshData> mesh;
  CMeshInstance instance;
};

void PlaceCamera(FakeHost& host, const TVector& at) {
  // Only a host without cameras gets a new one; later calls move the first camera, so a test can
  // place it again between updates.
  if (host.cameras.empty()) host.SetCurrentCamera(host.AddCamera(new CObserverCam()));
  host.cameras[0]->view.frame.position = at;
}

TEST(TriggerManagerTest, TableKeepsTheLargestValueOfAnId) {
  FakeHost host;
  host.manager.AddTrigger(std::make_unique<FixedTrigger>(7, 0.3f));
  host.manager.AddTrigger(std::make_unique<FixedTrigger>(7, 0.8f));
  // The disabled trigger has the largest value of the three, so reading 0.8 below shows that it
  // takes no part in the maximum.
  auto disabled = std::make_unique<FixedTrigger>(7, 0.9f);
  disabled->enabled = 0;
  host.manager.AddTrigger(std::move(disabled));
  // The triggers already hold their values, but the table reads 0 until the first update.
  EXPECT_EQ(host.manager.GetTriggerValue(7), 0.0f);
  host.manager.Update(0.03f);
  EXPECT_EQ(host.manager.GetTriggerValue(7), 0.8f);
  EXPECT_EQ(host.manager.GetTriggerValue(8), 0.0f);
  EXPECT_EQ(host.manager.GetTriggerValue(kAlwaysOnTrigger), 1.0f);
  CTriggerManager empty;
  // The always-on id reads 1 even in a manager that has no triggers and was never updated.
  EXPECT_EQ(empty.GetTriggerValue(kAlwaysOnTrigger), 1.0f);
}

TEST(TriggerManagerTest, InverseSeesThePreviousTick) {
  FakeHost host;
  TriggerMesh level({"id=2 type=INVERSE targetID=7"});
  CreateAttachTriggersFromNode(host.manager, &level.instance, 0, nullptr);
  host.manager.AddTrigger(std::make_unique<FixedTrigger>(7, 1.0f));
  host.manager.Update(0.03f);
  // In the first update the table still has 0 for id 7, so the inverse gives 1 - 0 = 1. The second
  // update finds the 1 stored by the first and gives 0.
  EXPECT_EQ(host.manager.GetTriggerValue(2), 1.0f);
  host.manager.Update(0.03f);
  EXPECT_EQ(host.manager.GetTriggerValue(2), 0.0f);
}

TEST(TriggerManagerTest, WorldTriggersAskTheLevel) {
  FakeHost host;
  host.worldValue = 0.4f;
  host.manager.AddWorldTrigger(1000);
  host.manager.Update(0.03f);
  EXPECT_EQ(host.manager.GetTriggerValue(1000), 0.4f);
}

TEST(AttachTriggerTest, KindsFromTheNodeTexts) {
  FakeHost host;
  TriggerMesh level({"id=1 type=prox_cam", "id=2 type=nonsense", "type=prox_object id=3", "id=4 type=script camID=9"});
  std::vector<CTrigger*> made;
  CreateAttachTriggersFromNode(host.manager, &level.instance, 0, &made);
  // Four texts make three triggers: the unknown type is skipped without leaving a null entry, so
  // made[1] comes from the third text. That text also shows that the type may stand before the id.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_NE(dynamic_cast<CCameraProximityTrigger*>(made[0]), nullptr);
  EXPECT_EQ(made[1]->id, 3u);
  EXPECT_EQ(made[1]->updateMask, 16u);
  EXPECT_EQ(dynamic_cast<CScriptTrigger*>(made[2])->cameraScriptId, 9u);
  EXPECT_EQ(made[0]->GetRadius(), 2.0f);
  TBox box;
  made[0]->GetBox(box);
  // The box comes back in world space: the node at x = 10 plus the local -1 and 1.
  EXPECT_EQ(box.min.x, 9.0f);
  EXPECT_EQ(box.max.x, 11.0f);
  // A node beyond the mesh makes nothing.
  CreateAttachTriggersFromNode(host.manager, &level.instance, 5, &made);
  EXPECT_EQ(made.size(), 3u);
}

TEST(AttachTriggerTest, CameraProximityBounds) {
  struct Case {
    const char* text;
    TVector camera;
    float expected;
  };
  // Without "moving" the camera is tested against the box, whose boundary counts as inside. With
  // it the distance to the node is tested against the radius of 2, which itself counts as outside:
  // 12 is exactly 2 away and reads 0, 11.9 is 1.9 away and reads 1.
  const Case cases[] = {
      {"id=1 type=prox_cam", TVector(11, 1, -1), 1.0f},       // on the box boundary: inside
      {"id=1 type=prox_cam", TVector(11.01f, 0, 0), 0.0f},
      {"id=1 type=prox_cam moving", TVector(12, 0, 0), 0.0f},  // exactly at the radius: outside
      {"id=1 type=prox_cam moving", TVector(11.9f, 0, 0), 1.0f},
  };
  for (const Case& c : cases) {
    // A new host for each case keeps the previous case's trigger with the same id out of the
    // table.
    FakeHost host;
    TriggerMesh level({c.text});
    CreateAttachTriggersFromNode(host.manager, &level.instance, 0, nullptr);
    PlaceCamera(host, c.camera);
    host.manager.Update(0.03f);
    EXPECT_EQ(host.manager.GetTriggerValue(1), c.expected) << c.text << " " << c.camera.x;
  }
}

TEST(AttachTriggerTest, OnlyMovingProximityFollowsTheNode) {
  FakeHost host;
  TriggerMesh level({"id=1 type=prox_cam", "id=2 type=prox_cam moving"});
  CreateAttachTriggersFromNode(host.manager, &level.instance, 0, nullptr);
  COrientation moved;
  moved.SetIdentity();
  moved.position = TVector(100, 0, 0);
  // Moving the instance by 100 carries the node from x = 10 to x = 110. The plain trigger keeps
  // the place it had when it was made, so the two triggers answer at opposite camera positions.
  level.instance.SetLocalMatrix(moved, false);
  PlaceCamera(host, TVector(110, 0, 0));
  host.manager.Update(0.03f);
  EXPECT_EQ(host.manager.GetTriggerValue(1), 0.0f);
  EXPECT_EQ(host.manager.GetTriggerValue(2), 1.0f);
  PlaceCamera(host, TVector(10, 0, 0));
  host.manager.Update(0.03f);
  EXPECT_EQ(host.manager.GetTriggerValue(1), 1.0f);
  EXPECT_EQ(host.manager.GetTriggerValue(2), 0.0f);
}

TEST(AttachTriggerTest, ScriptTriggerWithoutItsCameraStaysOff) {
  FakeHost host;
  TriggerMesh level({"id=1 type=script camID=4 start=0 end=100"});
  CreateAttachTriggersFromNode(host.manager, &level.instance, 0, nullptr);
  PlaceCamera(host, TVector());
  // Several updates show that the value stays 0 and does not merely start there.
  for (int i = 0; i < 3; ++i) host.manager.Update(0.03f);
  EXPECT_EQ(host.manager.GetTriggerValue(1), 0.0f);
}

TEST(AttachTriggerTest, ObjectProximityRestsEveryOther16Ticks) {
  FakeHost host;
  TriggerMesh level({"id=1 type=prox_object"});
  std::vector<CTrigger*> made;
  CreateAttachTriggersFromNode(host.manager, &level.instance, 0, &made);
  ASSERT_EQ(made.size(), 1u);
  // Without an octree an updated trigger reads 0; a resting one keeps its value.
  made[0]->value = 0.5f;
  for (int i = 0; i < 40; ++i) {
    // The expectation follows the coming tick, not the loop counter, since earlier tests have
    // already advanced the count. With a mask of 16 the trigger updates on ticks 16 to 31, rests
    // on 32 to 47, and so on; 40 rounds cover a whole cycle of 32 from any start.
    const uint32_t tick = CTriggerManager::GetSharedTickCount() + 1;
    const float before = made[0]->value;
    host.manager.Update(0.03f);
    EXPECT_EQ(made[0]->value, (tick & 16) != 0 ? 0.0f : before) << tick;
  }
}

TEST(ManualTriggerTest, ProximityToTheLocalAvatar) {
  FakeHost host;
  // The low corner, then the high one: z runs from 0 to 6, which gives the centre 3 checked below.
  const float box[6] = {0, 0, 0, 2, 4, 6};
  CTrigger* proximity = host.manager.CreateManualTrigger(kManualProximityTrigger, 3, box);
  CTrigger* plain = host.manager.CreateManualTrigger(kManualBoxTrigger, 4, box);
  // A kind that is not supported returns null.
  EXPECT_EQ(host.manager.CreateManualTrigger(2, 5, box), nullptr);
  ASSERT_NE(proximity, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetRadius(), 1.0f);
  TVector centre;
  plain->GetCenter(centre);
  EXPECT_EQ(centre.z, 3.0f);

  host.manager.Update(0.03f);
  // With no avatar in the host the proximity trigger reads 0.
  EXPECT_EQ(host.manager.GetTriggerValue(3), 0.0f);
  struct Avatar : CGameObject, CBoundedObject {};
  Avatar avatar;
  avatar.Bounds = TBox(TVector(1, 1, 1), TVector(3, 3, 3));  // centre (2, 2, 2): on the face
  host.avatar = &avatar;
  host.manager.Update(0.03f);
  EXPECT_EQ(host.manager.GetTriggerValue(3), 1.0f);
  // The plain box trigger has the same box but does not react to the avatar.
  EXPECT_EQ(host.manager.GetTriggerValue(4), 0.0f);
}

// Writes a trigger file image. The count is written as given and need not match the records, so
// that damaged files can be made. Only a version 0 record has a body, an id and six floats, 32
// bytes with its version word; ids run from 10 over these records alone.
std::vector<uint8_t> TriggerFile(uint32_t count, const std::vector<uint32_t>& versions) {
  ByteWriter w;
  w.U32(count);
  uint32_t id = 10;
  for (uint32_t version : versions) {
    w.U32(version);
    if (version != 0) continue;
    w.U32(id++);
    for (float v : {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}) w.F32(v);
  }
  return w.Take();
}

TEST(TriggerFileTest, RecordsAndDamage) {
  struct Case {
    std::vector<uint8_t> image;
    size_t made;
    bool complaint;
  };
  std::vector<uint8_t> cut = TriggerFile(2, {0, 0});
  // The whole image is 4 + 2 * 32 = 68 bytes, so 65 remain and the second record ends early. The
  // case expects 0 triggers: the intact first record is not kept either.
  cut.resize(cut.size() - 3);
  // A count far beyond the data is reported as damage, as is an image of two bytes, too short for
  // the count itself.
  const Case cases[] = {
      {TriggerFile(3, {0, 7, 0}), 2, false},  // another version is one word, then the next record
      {TriggerFile(0, {}), 0, false},
      {cut, 0, true},
      {TriggerFile(0x40000000u, {0}), 0, true},
      {{1, 0}, 0, true},
  };
  for (const Case& c : cases) {
    platform::DebugCapture capture;
    CTriggerManager manager;
    EXPECT_EQ(manager.LoadTriggerFile(c.image.data(), c.image.size()), c.made);
    EXPECT_EQ(manager.GetTriggers().size(), c.made);
    EXPECT_EQ(capture.Contains("Damaged trigger file"), c.complaint);
  }
  CTriggerManager manager;
  const std::vector<uint8_t> image = TriggerFile(2, {0, 0});
  ASSERT_EQ(manager.LoadTriggerFile(image.data(), image.size()), 2u);
  EXPECT_EQ(manager.GetTriggers()[1]->id, 11u);
}

TEST(TriggerNodeTest, DamagedNodeDataMakesNothing) {
  FakeHost host;
  std::vector<uint8_t> data = TriggerNodeData(TBox(), 1.0f, {"id=1 type=prox_cam"});
  data.pop_back();  // the text loses its NUL
  std::unique_ptr<MeshData> mesh = ParseMesh(SquareWithNodes("level", {Node(kTriggerNodeType, data)}));
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  platform::DebugCapture capture;
  CreateAttachTriggersFromNode(host.manager, &instance, 0, nullptr);
  EXPECT_TRUE(host.manager.GetTriggers().empty());
  EXPECT_TRUE(capture.Contains("Damaged trigger node"));
}

// Fractions are dropped towards zero, and -1 becomes the word with all bits set. A value too large
// for the word gives 0; a plain C++ cast of it would be undefined.
TEST(TriggerWordTest, Truncation) {
  EXPECT_EQ(TruncateToWord(3.9f), 3u);
  EXPECT_EQ(TruncateToWord(-1.0f), 0xFFFFFFFFu);
  EXPECT_EQ(TruncateToWord(-0.5f), 0u);
  EXPECT_EQ(TruncateToWord(1e20f), 0u);
}

}  // namespace
