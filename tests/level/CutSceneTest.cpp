/*
 * Plays cut scenes against a fake level whose meshes are made in code and chosen by file name. A
 * scene waits for its trigger, takes over the level's camera while its animation runs, and gives
 * the camera back at the end. Which scene is playing is shared by the whole class, so only one can
 * run at a time. Each test creates the SceneLevel before its scenes, so the scenes are destroyed
 * while the level still exists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/ResourceRegistry.h"
#include "framework/VirtualKeys.h"
#include "level/CutScene.h"
#include "level/GenericCam.h"
#include "LevelObjectFixtures.h"
#include "mesh/AnimSequence.h"
#include "platform/InputState.h"
#include "support/TempDir.h"

namespace {

using level_objects::FakeEnvironment;
using level_objects::FakeHost;
using level_objects::Node;
using level_objects::ParseMesh;
using level_objects::SquareWithNodes;

// The four values must be written in this order; the field of view is read back from the scene's
// camera in the first test.
std::vector<uint8_t> CameraNodeData(uint32_t kind, float fieldOfView) {
  ByteWriter w;
  w.U32(kind);
  w.F32(fieldOfView);
  w.F32(0.3f);
  w.F32(1000.0f);
  return w.Take();
}

std::vector<uint8_t> IdleTable(float duration) {
  AnimSequence idle;
  // The last byte of the name is left out of the copy; strncpy fills the rest of the range with
  // zeros.
  std::strncpy(idle.name, "idle", sizeof idle.name - 1);
  idle.loopMode = AnimSequence::kOnce;
  idle.frameCount = 10;
  idle.framesPerSecond = 10.0f;
  idle.duration = duration;
  ByteWriter w;
  AnimSequenceTable::Write(w, {idle});
  return w.Take();
}

// A level with its cameras, triggers and a registry whose meshes are made in code.
struct SceneLevel {
  SceneLevel() : cwd(dir.Path()) {
    environment.resources = &registry;
    registry.SetLoader(
        kResourceMesh,
        [](const ResourceFile& file) -> void* {
          const std::string path = file.path;
          std::vector<MeshWriterNode> nodes;
          // The file name decides what the mesh lacks: "nocam" gives no camera node, "noidle" no
          // animation table.
          if (path.find("nocam") == std::string::npos) nodes.push_back(Node(kCameraNodeType, CameraNodeData(1, 0.8f)));
          if (path.find("noidle") == std::string::npos) nodes.push_back(Node(kNodeAnimSequences, IdleTable(1.0f)));
          // Ownership passes to the registry as a raw pointer, and the second function deletes it
          // as the same type.
          return ParseMesh(SquareWithNodes(path, nodes)).release();
        },
        [](void* mesh) { delete static_cast<MeshData*>(mesh); });
    // The files only need to exist, since the loader looks at their names and never at their
    // content.
    for (const char* name : {"scene.mesh", "other.mesh", "nocam.mesh", "noidle.mesh"}) dir.Write(name, "mesh");
    host.SetCurrentCamera(host.AddCamera(new CObserverCam()));
    // The key state is shared by the whole program. It is reset here and in the destructor so that
    // a held key cannot skip a scene in another test.
    platform::KeyStateReset();
  }
  ~SceneLevel() { platform::KeyStateReset(); }

  // Adds a trigger and does not replace one with the same id, so a test that changes a value calls
  // ClearTriggers first.
  void SetTrigger(uint32_t id, float value) {
    host.manager.AddTrigger(std::make_unique<CManualTrigger>());
    host.manager.GetTriggers().back()->id = id;
    host.manager.GetTriggers().back()->value = value;
    host.manager.Update(0.0f);
  }

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd;
  CResourceRegistry registry;
  FakeEnvironment environment;
  FakeHost host;
};

TEST(CutSceneTest, StartsOnlyAtFullTrigger) {
  SceneLevel level;
  CCutScene scene("scene.mesh", 5, 1, 1);
  level.SetTrigger(5, 0.999f);
  scene.Update(0.1f);
  EXPECT_EQ(scene.GetState(), CCutScene::kWaiting);
  level.host.manager.ClearTriggers();
  level.SetTrigger(5, 1.0f);
  scene.Update(0.1f);
  ASSERT_EQ(scene.GetState(), CCutScene::kPlaying);
  EXPECT_TRUE(CCutScene::IsScenePlaying());
  EXPECT_EQ(level.host.current, scene.GetCameraIndex());
  EXPECT_EQ(scene.GetPreviousCamera(), 0);
  EXPECT_EQ(scene.GetCamera()->view.fieldOfView, 0.8f);
  EXPECT_EQ(scene.GetCamera()->GetNarrowAngle(), 0.8f);
  scene.Update(0.1f);
  EXPECT_EQ(CCutScene::GetPlayingScene(), &scene);
  // Twenty updates of 0.1 cover twice the length of the animation, and the limit keeps a scene
  // that never ends from hanging the test.
  for (int i = 0; i < 20 && scene.GetState() == CCutScene::kPlaying; ++i) scene.Update(0.1f);
  EXPECT_EQ(scene.GetState(), CCutScene::kFinished);
  EXPECT_FALSE(CCutScene::IsScenePlaying());
  EXPECT_EQ(CCutScene::GetPlayingScene(), nullptr);
  EXPECT_EQ(level.host.current, 0);
}

TEST(CutSceneTest, EscapeSkipsAndTheSceneNeverReturns) {
  SceneLevel level;
  level.SetTrigger(5, 1.0f);
  CCutScene scene("scene.mesh", 5, 0, 1);
  scene.Update(0.1f);
  ASSERT_EQ(scene.GetState(), CCutScene::kPlaying);
  platform::KeyStateChange(vk::kEscape, true, false);
  scene.Update(0.1f);
  EXPECT_EQ(scene.GetState(), CCutScene::kFinished);
  EXPECT_EQ(level.host.current, 0);
  platform::KeyStateChange(vk::kEscape, false, false);
  // The trigger is still at 1 and the key is up again, yet a finished scene must not start a
  // second time.
  scene.Update(0.1f);
  EXPECT_EQ(scene.GetState(), CCutScene::kFinished);

  // The last argument is 0 here, which turns skipping off. It can start because the first scene
  // has finished.
  CCutScene unskippable("scene.mesh", 5, 0, 0);
  unskippable.Update(0.1f);
  platform::KeyStateChange(vk::kSpace, true, false);
  unskippable.Update(0.1f);
  EXPECT_EQ(unskippable.GetState(), CCutScene::kPlaying);
}

TEST(CutSceneTest, OneSceneAtATime) {
  SceneLevel level;
  level.SetTrigger(5, 1.0f);
  auto first = std::make_unique<CCutScene>("scene.mesh", 5, 0, 1);
  CCutScene second("other.mesh", 5, 0, 1);
  // The order of the updates decides which scene wins; the second gets as far as kReady and starts
  // only when the first is gone.
  first->Update(0.1f);
  second.Update(0.1f);
  EXPECT_EQ(first->GetState(), CCutScene::kPlaying);
  EXPECT_EQ(second.GetState(), CCutScene::kReady);
  // Destroying the playing scene gives the level its camera back.
  first.reset();
  EXPECT_FALSE(CCutScene::IsScenePlaying());
  EXPECT_EQ(level.host.current, 0);
  second.Update(0.1f);
  EXPECT_EQ(second.GetState(), CCutScene::kPlaying);
  EXPECT_EQ(level.host.current, second.GetCameraIndex());
}

TEST(CutSceneTest, MissingPieces) {
  struct Case {
    const char* mesh;
    int32_t state;
  };
  // A missing file keeps the scene waiting. A mesh without camera or animation is loaded and gets
  // to kReady, but never plays.
  const Case cases[] = {{"absent.mesh", CCutScene::kWaiting},
                        {"nocam.mesh", CCutScene::kReady},
                        {"noidle.mesh", CCutScene::kReady}};
  for (const Case& c : cases) {
    SceneLevel level;
    level.SetTrigger(5, 1.0f);
    CCutScene scene(c.mesh, 5, 0, 1);
    for (int i = 0; i < 3; ++i) scene.Update(0.1f);
    EXPECT_EQ(scene.GetState(), c.state) << c.mesh;
    EXPECT_FALSE(CCutScene::IsScenePlaying());
  }
}

TEST(CutSceneTest, PlacedAtMinusTheWorldOffset) {
  SceneLevel level;
  level.host.offset = TVector(100, 0, -5);
  level.SetTrigger(5, 1.0f);
  CCutScene scene("scene.mesh", 5, 0, 1);
  scene.Update(0.1f);
  ASSERT_NE(scene.GetMeshInstance(), nullptr);
  EXPECT_EQ(scene.GetMeshInstance()->GetWorld().position.x, -100.0f);
  EXPECT_EQ(scene.GetMeshInstance()->GetWorld().position.z, 5.0f);
  // The camera is compared after a further update, once the scene is already playing.
  scene.Update(0.1f);
  EXPECT_EQ(scene.GetCamera()->view.frame.position.x, -100.0f);
  // The camera looks along minus the node's second axis.
  EXPECT_EQ(scene.GetCamera()->view.frame.GetAxis(0).y, -1.0f);
}

}  // namespace
