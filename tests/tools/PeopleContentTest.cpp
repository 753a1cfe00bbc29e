// The generated characters are skinned figures: every guest and crew mesh
// carries the six-bone skeleton and one key track per bone, and playing a
// sequence moves the vertices through the bones. Their sound-trigger
// companions load with them and play while the animation runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/ResourceRegistry.h"
#include "level/LevelObjectFixtures.h"
#include "level/SoundTriggerInstance.h"
#include "mesh/AnimSequence.h"
#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/Skeleton.h"
#include "mesh/SoundTrigger.h"
#include "mesh/VertexFetchInterface.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kBones[] = {"root", "spine", "leftArm", "rightArm", "leftLeg", "rightLeg"};

class PeopleContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(testing_support::BuiltGameFolder() / "data/objects/people/Guests.ini")) {
      GTEST_SKIP() << "the build has not generated the game folder";
    }
    inFolder_ = std::make_unique<testing_support::ScopedWorkingDirectory>(testing_support::BuiltGameFolder());
  }

  // Every character mesh of the generated tree, in name order.
  static std::vector<std::string> FigureFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator("data/objects/people")) {
      if (entry.path().extension() == ".mesh") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  std::unique_ptr<testing_support::ScopedWorkingDirectory> inFolder_;
};

bool HasTrackNamed(const KeyTrackList& tracks, const char* name) {
  return std::any_of(tracks.Tracks().begin(), tracks.Tracks().end(),
                     [&](const KeyTrack& track) { return std::strcmp(track.GetName(), name) == 0; });
}

TEST_F(PeopleContentTest, EveryFigureHasTheSkeletonAndATrackPerBone) {
  const std::vector<std::string> figures = FigureFiles();
  for (const std::string& file : figures) {
    SCOPED_TRACE(file);
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(file.c_str(), nullptr, 0, false, true, false));
    const SkeletonData* skeleton = GetMeshSkeleton(mesh);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->GetBoneCount(), std::size(kBones));
    EXPECT_EQ(skeleton->GetVertexCount(), mesh.vertexCount);
    EXPECT_EQ(mesh.frameCount, 1u) << "no vertex frames: the bones move the figure";
    ASSERT_NE(mesh.keyTracks, nullptr);
    for (const char* bone : kBones) {
      char name[kBoneNameSize] = {};  // bone names are compared as whole fields
      std::strncpy(name, bone, sizeof name - 1);
      EXPECT_GE(skeleton->FindBone(name), 0) << bone;
      EXPECT_TRUE(HasTrackNamed(*mesh.keyTracks, bone)) << bone;
    }
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) ASSERT_EQ(skeleton->GetWeightCount(v), 1u) << v;
  }
  EXPECT_GE(figures.size(), 13u);
}

// Sitting bends the legs at the hips and lowers the body: the feet swing out
// along the figure's length and the top of the head comes down.
TEST_F(PeopleContentTest, SittingMovesTheFeetAndHeadThroughTheBones) {
  MeshData mesh;
  ASSERT_TRUE(mesh.Load("data/objects/people/activity_director.mesh", nullptr, 0, false, true, false));
  CMeshInstance figure;
  figure.Init(&mesh, nullptr, nullptr);
  ASSERT_NE(figure.GetBoneInstances(), nullptr);
  const TVector* rest = mesh.CurrentPositions();
  uint32_t foot = 0, top = 0;
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
    if (rest[v].z < rest[foot].z || (rest[v].z == rest[foot].z && rest[v].x > rest[foot].x)) foot = v;
    if (rest[v].z > rest[top].z) top = v;
  }
  TVector before, after;
  figure.GetVertexFetch()->GetPosition(foot, before);
  EXPECT_NEAR(before.x, rest[foot].x, 1e-4f) << "at rest the bones leave the vertices in place";
  ASSERT_NE(figure.PlayAnimation("sit", true), nullptr);
  figure.UpdateOps(0.1f);
  figure.GetVertexFetch()->GetPosition(foot, after);
  EXPECT_GT(std::fabs(after.x - rest[foot].x), 0.3f) << "the foot swings at the hip";
  TVector head;
  figure.GetVertexFetch()->GetPosition(top, head);
  EXPECT_LT(head.z, rest[top].z - 0.2f) << "the head comes down";
}

// A looped sequence keeps playing: a walking figure's foot swings forward and
// back through the cycle, and stands where it started a cycle later.
TEST_F(PeopleContentTest, AWalkKeepsStepping) {
  MeshData mesh;
  ASSERT_TRUE(mesh.Load("data/objects/people/maid.mesh", nullptr, 0, false, true, false));
  CMeshInstance figure;
  figure.Init(&mesh, nullptr, nullptr);
  const AnimSequence* walk = figure.PlayAnimation("Walk", true);
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->loopMode, AnimSequence::kLoop);
  const TVector* rest = mesh.CurrentPositions();
  uint32_t foot = 0;
  for (uint32_t v = 0; v < mesh.vertexCount; ++v) foot = rest[v].z < rest[foot].z ? v : foot;
  std::vector<float> strides;
  for (int quarter = 1; quarter <= 4; ++quarter) {
    figure.UpdateOps(walk->duration / 4.0f);
    figure.UpdateWorld();  // as drawing does each frame
    TVector at;
    figure.GetVertexFetch()->GetPosition(foot, at);
    strides.push_back(at.x);
  }
  EXPECT_GT(std::fabs(strides[0] - strides[2]), 0.3f) << "the foot swings forward and back";
  EXPECT_NEAR(strides[3], rest[foot].x, 1e-3f) << "a cycle later it is back";
}

// Every figure loads its companion with it: each trigger names a sequence of
// the figure, a moment inside it and a sound of the data tree; playing the
// sequence plays the sound once, when the moment passes.
TEST_F(PeopleContentTest, EveryFigurePlaysTheSoundsOfItsAnimations) {
  const std::vector<std::string> figures = FigureFiles();
  for (const std::string& file : figures) {
    SCOPED_TRACE(file);
    MeshData mesh;
    ASSERT_TRUE(mesh.Load(file.c_str(), nullptr, 0, false, true, false));
    ASSERT_EQ(mesh.soundTriggers.size(), 2u) << "Puke and seasick";
    CMeshInstance figure;
    figure.Init(&mesh, nullptr, nullptr);
    for (const auto& desc : mesh.soundTriggers) {
      SCOPED_TRACE(desc->m_AnimationName);
      const AnimSequence* sequence = figure.GetSequenceTable()->Find(desc->m_AnimationName.c_str());
      ASSERT_NE(sequence, nullptr);
      EXPECT_LT(desc->m_LocalAnimationTriggerTime, sequence->duration);
      const std::optional<std::string> wav = desc->ResolveWavPath();
      ASSERT_TRUE(wav.has_value());
      EXPECT_TRUE(fs::is_regular_file(*wav)) << *wav;

      level_objects::FakeEnvironment environment;
      CResourceRegistry registry;
      environment.resources = &registry;
      CSoundTriggerInstance trigger;
      trigger.Load(nullptr, &figure, 0, nullptr, 0);
      trigger.SetDescriptor(desc.get());
      ASSERT_NE(figure.PlayAnimation(desc->m_AnimationName.c_str(), true), nullptr);
      for (int step = 0; step < 8; ++step) {
        figure.UpdateOps(sequence->duration / 10.0f);
        trigger.Update(sequence->duration / 10.0f);
      }
      ASSERT_EQ(environment.sound.played.size(), 1u);
      EXPECT_EQ(environment.sound.played[0].soundId, registry.GetIndex(wav->c_str()));
    }
  }
  EXPECT_GE(figures.size(), 13u);
}

}  // namespace
