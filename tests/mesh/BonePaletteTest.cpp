/*
 * Checks how the faces of a skinned mesh are cut into sections that stay within a bone limit, and
 * how the bones of those sections are packed into palettes. SkinnedSpec builds a small mesh whose
 * faces carry chosen bones; the tests parse it, ask for seed and growth costs, split it and then
 * build palettes over the finished sections. BuildSections therefore runs before
 * BuildBonePalettes, and a later palette build replaces the earlier one.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "mesh/BonePalette.h"
#include "mesh/MeshData.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/Skeleton.h"
#include "platform/DebugSink.h"
#include "tests/mesh/MeshSectionFixtures.h"

namespace {

using section_fixtures::ParseSpec;
using section_fixtures::TriangleSpec;

// The largest float on each axis, so no section is ever cut for its extent and only the bone limit
// is at work.
const TVector kFar(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
constexpr uint32_t kPad = kMeshNone;

TEST(BonePaletteTest, SectionsFillTheFirstPaletteThatHoldsThem) {
  // With a limit of 4, {0, 1} and {2, 3} together fill palette 0, and {3} later finds its bone
  // there. The six-bone section gets palette 1 to itself. That palette is not shared: {1, 4} lies
  // inside it and still opens palette 2, because palette 0 has no room left for bone 4.
  const BonePaletteSet set = PackBonePalettes({{0, 1}, {2, 3}, {0, 1, 2, 3, 4, 5}, {1, 4}, {3}}, 4);
  EXPECT_EQ(set.paletteSize, 6u);  // the oversized section's own palette
  EXPECT_EQ(set.sectionPalettes, (std::vector<uint32_t>{0, 0, 1, 2, 0}));
  ASSERT_EQ(set.palettes.size(), 3u);
  EXPECT_EQ(set.palettes[0], (std::vector<uint32_t>{0, 1, 2, 3, kPad, kPad}));
  EXPECT_EQ(set.palettes[1], (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(set.palettes[2], (std::vector<uint32_t>{1, 4, kPad, kPad, kPad, kPad}));
  EXPECT_EQ(PackBonePalettes({}, 4).paletteSize, 0u);
}

// Four separate triangles; the bones of each face's three vertices.
MeshFileSpec SkinnedSpec(const std::vector<std::vector<uint16_t>>& faceBones, uint32_t w) {
  MeshFileSpec meshSpec = TriangleSpec({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}}}, 0);
  MeshWriterSkeleton skeleton;
  skeleton.bones.resize(4);
  for (uint32_t b = 1; b < 4; ++b) skeleton.bones[b].parent = 0;
  skeleton.w = w;
  skeleton.vertexCount = meshSpec.vertexCount;
  // The leading 0 makes the table one entry longer than the vertex count, so entries v and v + 1
  // bound the weights of vertex v.
  skeleton.firstWeight.push_back(0);
  for (const std::vector<uint16_t>& bones : faceBones) {
    for (int corner = 0; corner < 3; ++corner) {
      // The face's bones spread over its corners; the first corner carries them all.
      for (size_t i = 0; i < bones.size(); ++i) {
        // For {2, 3} the first corner gets bones 2 and 3 and the other two get bone 2 only, four
        // weights in all.
        if (corner == 0 || i == 0) skeleton.weights.push_back({bones[i], {}, 0, {}, 1.0f});
      }
      skeleton.firstWeight.push_back(static_cast<uint16_t>(skeleton.weights.size()));
    }
  }
  meshSpec.skeleton = skeleton;
  return meshSpec;
}

TEST(BonePaletteTest, BoneCutsSeedLowBonesAndTakeFreeFacesFirst) {
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, SkinnedSpec({{0}, {1}, {0}, {2, 3}}, 1)));
  EXPECT_FLOAT_EQ(mesh.BoneSeedCost(1), 1.0f / 3.0f + 1.0f);
  // Growth is measured against a section that holds bone 0 under a limit of 2. Face 2 adds no bone
  // and costs 0, face 1 adds one bone, and face 3 would bring the total to three, so it gets
  // FLT_MAX.
  EXPECT_EQ(mesh.BoneGrowthCost(2, {0}, 2), 0.0f);
  EXPECT_FLOAT_EQ(mesh.BoneGrowthCost(1, {0}, 2), 1.25f);
  EXPECT_EQ(mesh.BoneGrowthCost(3, {0}, 2), FLT_MAX);
  std::vector<std::vector<uint32_t>> sections;
  // Face 0 starts the section, face 2 joins for nothing and face 1 fills the set to {0, 1}. Face 3
  // needs two more bones and starts its own section.
  mesh.SplitClusterByBones({0, 1, 2, 3}, 2, sections);
  EXPECT_EQ(sections, (std::vector<std::vector<uint32_t>>{{0, 2, 1}, {3}}));
}

TEST(BonePaletteTest, WithoutSkeletonOrWeightsTheClusterStaysWhole) {
  MeshData plain;
  ASSERT_TRUE(ParseSpec(plain, TriangleSpec({{{0, 0, 0}}, {{1, 0, 0}}}, 0)));
  std::vector<std::vector<uint32_t>> sections;
  plain.SplitClusterByBones({1, 0}, 2, sections);
  EXPECT_EQ(sections, (std::vector<std::vector<uint32_t>>{{1, 0}}));
  plain.BuildBonePalettes(4);  // no skeleton: nothing to fill

  MeshData zeroWord;  // a header word of 0 must not divide by zero
  ASSERT_TRUE(ParseSpec(zeroWord, SkinnedSpec({{2}, {0}, {1}, {3}}, 0)));
  EXPECT_EQ(zeroWord.BoneSeedCost(0), 2.0f);
}

TEST(BonePaletteTest, SkinnedMeshSectionsAndPalettes) {
  MeshData mesh;
  ASSERT_TRUE(ParseSpec(mesh, SkinnedSpec({{0}, {1}, {0}, {2, 3}}, 1)));
  SkeletonData* skeleton = GetMeshSkeleton(mesh);
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->FindBoneInPalette(0, 0), -1);  // before palettes exist
  platform::DebugCapture capture;
  mesh.BuildSections(mesh.faceCount, false, true, kFar, 2);
  EXPECT_EQ(capture.Text(), "2 Mesh Sections.\n");
  EXPECT_EQ(mesh.sectionTable->firstFace, (std::vector<uint32_t>{0, 3, 4}));

  // The sections use {0, 1} and {2, 3}, four bones together, so a limit of 4 lets them share
  // palette 0. The limit of 2 below forces one palette each.
  mesh.BuildBonePalettes(4);
  EXPECT_EQ(skeleton->GetPaletteSize(), 4u);
  EXPECT_EQ(skeleton->GetSectionPalette(1), 0u);
  mesh.BuildBonePalettes(2);  // rebuilt, replacing the previous palettes
  EXPECT_EQ(skeleton->GetPaletteSize(), 2u);
  EXPECT_EQ(skeleton->GetSectionPalette(0), 0u);
  EXPECT_EQ(skeleton->GetSectionPalette(1), 1u);
  EXPECT_EQ(skeleton->FindBoneInPalette(3, 1), 1);
  EXPECT_EQ(*skeleton->GetPalette(0), (std::vector<uint32_t>{0, 1}));
}

}  // namespace
