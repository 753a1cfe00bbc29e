/*
 * Checks how the section objects of a mesh instance are set up, how they react to being visible
 * and how they are filed in an octree. The fixture sections a mesh of three triangles, places one
 * instance of it and installs render services whose pass key the tests read back from the
 * sections. Sections made by CreateForInstance land in the fixture's lists, from which TearDown
 * removes and deletes them. The render services and the section hooks are global, so both are put
 * back after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSection.h"
#include "mesh/MeshSectionTable.h"
#include "render/Texture.h"
#include "spatial/Octree.h"
#include "spatial/SpatialServices.h"
#include "tests/mesh/MeshSectionFixtures.h"

namespace {

using section_fixtures::ParseSpec;
using section_fixtures::TriangleSpec;

const TVector kFar(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);

// Answers with a key the test can change between two OnVisible calls; the drawing calls do
// nothing.
class PassKeys : public CSpatialRenderServices {
 public:
  uint32_t CurrentPassKey(CRenderContext&) override { return key; }
  void DrawMesh(CRenderContext&, CMeshInstance&) override {}
  void DrawDebugSphere(CRenderContext&, const COrientation&, float, uint32_t) override {}
  uint32_t key = 7;
};

class MeshSectionObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slot 0 opaque, slot 1 translucent (blend mode 3); the untextured face forms section 0.
    MeshFileSpec meshSpec = TriangleSpec({{{0, 0, 0}, 1}, {{4, 0, 0}, 0}, {{8, 0, 0}, kMeshNone}}, 2);
    // The textures are members of the fixture, so the mesh must not treat them as its own.
    meshSpec.extraFlags = kMeshSharedTextures;
    ASSERT_TRUE(ParseSpec(mesh, meshSpec));
    translucentTexture.material = kMaterialBlendMode3;
    translucentTexture.flags |= kTextureShowsNothing;
    mesh.textures = {&opaqueTexture, &translucentTexture};
    mesh.slotTextures = mesh.textures;
    mesh.BuildSections(mesh.faceCount, false, false, kFar, 12);
    COrientation local;
    local.SetIdentity();
    local.position = TVector(10, 0, 0);
    instance.Init(&mesh, &local, nullptr);
    SetSpatialRenderServices(&keys);
    tree.NewRoot(TBox(TVector(-100, -100, -100), TVector(100, 100, 100)));
  }
  void TearDown() override {
    SetSpatialRenderServices(nullptr);
    // The hooks capture the fixture and locals of the test by reference, so they must not outlive
    // it.
    GetMeshSectionHooks() = MeshSectionHooks();
    for (CMeshSection* s : lists.sections) {
      // Removed before it is deleted, or the tree would be left with a pointer to a dead section.
      tree.RemoveObject(s);
      delete s;
    }
    for (CMeshSection* s : lists.patchSections) {
      tree.RemoveObject(s);
      delete s;
    }
  }

  CTexture opaqueTexture, translucentTexture;
  MeshData mesh;
  CMeshInstance instance;
  PassKeys keys;
  COctree tree;
  MeshSectionLists lists;
  CRenderContext* context = reinterpret_cast<CRenderContext*>(&keys);  // never dereferenced
};

TEST_F(MeshSectionObjectTest, InitTakesFlagsTranslucencyAndWorldBox) {
  ASSERT_EQ(mesh.sectionTable->SectionCount(), 3u);
  CMeshSection untextured, opaque, translucent;
  untextured.Init(instance, false, 0);
  opaque.Init(instance, false, 1);
  translucent.Init(instance, false, 2);
  EXPECT_FALSE(untextured.translucent);
  EXPECT_FALSE(opaque.translucent);
  EXPECT_TRUE(translucent.translucent);
  EXPECT_EQ(opaque.Flags, mesh_section_flags::kAdded);
  EXPECT_EQ(translucent.Flags, mesh_section_flags::kAdded & ~mesh_section_flags::kDynamic);
  EXPECT_EQ(opaque.Mesh, &instance);
  // All bits set stands for no pass yet; OnVisible replaces the value for an opaque section.
  EXPECT_EQ(opaque.passKey, 0xFFFFFFFFu);
  // Section 1 holds the slot-0 face at x = 4, moved by the instance to 14.
  EXPECT_EQ(opaque.Bounds.min.x, 14.0f);
  EXPECT_EQ(opaque.Bounds.max.x, 15.0f);
  EXPECT_EQ(opaque.Bounds.max.y, 1.0f);
  // The untextured face lies at x = 8 in the mesh, plus 10 from the instance.
  EXPECT_EQ(untextured.Bounds.min.x, 18.0f);
}

TEST_F(MeshSectionObjectTest, VisibleOpaqueSectionsKeepThePassTranslucentOnesAreDrawn) {
  CMeshSection opaque, translucent;
  opaque.Init(instance, false, 1);
  translucent.Init(instance, false, 2);
  LinkRecord link;
  // An opaque section hands its key on to the chained record, while a translucent one goes to the
  // drawSection hook and keeps its initial key.
  opaque.LinkChain = &link;
  std::vector<CMeshSection*> drawn;
  GetMeshSectionHooks().drawSection = [&](CRenderContext&, CMeshSection& s) { drawn.push_back(&s); };
  opaque.OnVisible(*context);
  translucent.OnVisible(*context);
  EXPECT_EQ(opaque.passKey, 7u);
  EXPECT_EQ(link.Key, 7u);
  EXPECT_EQ(translucent.passKey, 0xFFFFFFFFu);
  EXPECT_EQ(drawn, (std::vector<CMeshSection*>{&translucent}));
  keys.key = 8;
  opaque.OnVisible(*context);
  EXPECT_EQ(opaque.passKey, 8u);
  // The record was declared after the section and is destroyed first, so the chain is cut before
  // that happens.
  opaque.LinkChain = nullptr;
}

TEST_F(MeshSectionObjectTest, CreateForInstanceFilesEverySectionAndPatchGroup) {
  MeshSectionHooks& hooks = GetMeshSectionHooks();
  hooks.listsOf = [&](CMeshInstance& i) { return &i == &instance ? &lists : nullptr; };
  hooks.patchGroupCount = [](CMeshInstance&) { return 2u; };
  hooks.patchGroupBox = [](CMeshInstance&, uint32_t g) {
    return TBox(TVector(float(g), 0, 0), TVector(float(g) + 1, 1, 1));
  };
  CMeshSection::CreateForInstance(instance, tree);
  ASSERT_EQ(lists.sections.size(), 3u);
  ASSERT_EQ(lists.patchSections.size(), 2u);
  for (uint32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(lists.sections[s]->index, s);
    EXPECT_TRUE(lists.sections[s]->HasFlags(bounded_flags::kFiled));
  }
  EXPECT_TRUE(lists.patchSections[1]->HasFlags(mesh_section_flags::kPatch));
  EXPECT_EQ(lists.patchSections[1]->Bounds.min.x, 1.0f);  // the group's own box
  BoundedObjectList all;
  tree.CollectAll(&all, 0);
  // Three sections and two patch groups, all found through the tree and not just in the lists.
  EXPECT_EQ(all.size(), 5u);
}

TEST_F(MeshSectionObjectTest, WithoutSectionTableOnlyPatchGroupsGetSections) {
  // Without a table there is nothing to take face sections from, yet the one patch group must
  // still get its object.
  mesh.SetSectionTable(nullptr);
  MeshSectionHooks& hooks = GetMeshSectionHooks();
  hooks.listsOf = [&](CMeshInstance&) { return &lists; };
  hooks.patchGroupCount = [](CMeshInstance&) { return 1u; };
  CMeshSection::CreateForInstance(instance, tree);
  EXPECT_TRUE(lists.sections.empty());
  EXPECT_EQ(lists.patchSections.size(), 1u);
}

}  // namespace
