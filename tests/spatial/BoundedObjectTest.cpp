/*
 * Checks the flags and link records of bounded objects, the current octree, and a sphere collider
 * that gets its shape from a mesh. The mesh, render and key services are global pointers, so the
 * fixture installs fakes before a test and takes them out afterwards. The fakes count calls and
 * return fixed numbers, from which the expected boxes and hits follow.
 */
#include "spatial/BoundedObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "spatial/Octree.h"
#include "spatial/SpatialServices.h"
#include "platform/DebugSink.h"
#include "spatial/SphereCollisionObject.h"

namespace {

TEST(BoundedObjectTest, SetQueryFlagsFifthSwitchIsAnExclusivePair) {
  CBoundedObject object;
  object.Flags = 0x800;
  // Three switches are on, yet four bits are set: the fifth one sets 0x10000000 when off and 0x800
  // when on, clearing the other. The 0x800 from the start is therefore gone, and it returns with
  // the second call.
  object.SetQueryFlags(true, true, false, true, false);
  EXPECT_EQ(object.Flags, 0x200u | 0x2000u | 0x1000u | 0x10000000u);
  object.SetQueryFlags(false, false, true, false, true);
  EXPECT_EQ(object.Flags, 0x400u | 0x800u);
  object.SetVisible(false);
  EXPECT_TRUE(object.HasFlags(bounded_flags::kHidden));
  object.SetVisible(true);
  EXPECT_FALSE(object.HasFlags(bounded_flags::kHidden));
}

TEST(BoundedObjectTest, DestructorUnlinksEveryChainRecord) {
  // The chain a <-> b <-> c hangs behind a record of another list.
  LinkRecord before, a, b, c;
  before.Next = &a;
  a.Previous = &before;
  a.Next = &b;
  b.Previous = &a;
  b.Next = &c;
  c.Previous = &b;
  // A key other than the cleared value makes the reset visible.
  a.Key = b.Key = c.Key = 7;
  {
    CBoundedObject object;
    // The object gets just the head of the chain, and its destructor has to follow Next to the
    // end. It resets the records but doesn't delete them, as they live on the stack here.
    object.LinkChain = &a;
  }
  for (LinkRecord* r : {&a, &b, &c}) {
    EXPECT_EQ(r->Next, nullptr);
    EXPECT_EQ(r->Previous, nullptr);
    EXPECT_EQ(r->Key, 0xFFFFFFFFu);
  }
  // The neighbour in front isn't part of the object's chain, but its link into the chain must go
  // as well.
  EXPECT_EQ(before.Next, nullptr);
}

TEST(BoundedObjectTest, NewestHierarchyIsCurrent) {
  {
    COctree first;
    EXPECT_EQ(GetCurrentHierarchy(), &first);
    {
      COctree second;
      EXPECT_EQ(GetCurrentHierarchy(), &second);
    }
    // The end of the newest tree doesn't bring the older one back: nothing is current, although
    // the first tree is still alive.
    EXPECT_EQ(GetCurrentHierarchy(), nullptr);
  }
  EXPECT_EQ(GetCurrentHierarchy(), nullptr);
}

// Stand-ins for the mesh and scene code, which install the real services.
CMeshInstance* const kFakeMesh = reinterpret_cast<CMeshInstance*>(0x4000);

// The mesh and resource pointers are made-up addresses. They may be compared and passed on, but
// never followed.
class FakeMeshServices : public CMeshInstanceServices {
 public:
  const char* GetName(const CMeshInstance&) override { return "crate.mesh"; }
  void Destroy(CMeshInstance*) override { ++destroyed; }
  CMeshInstance* Create(MeshData&, const COrientation& placement) override {
    lastPlacement = placement;
    return kFakeMesh;
  }
  void SetPlacement(CMeshInstance&, const COrientation& placement) override { lastPlacement = placement; }
  bool IntersectRay(CMeshInstance&, RayInfo& query) override {
    query.Hit.HitFraction = 0.25f;
    query.Hit.PrimitiveIndex = 12;
    return true;
  }
  float GetMeshRadius(const CMeshInstance&) override { return 3.0f; }
  float GetWorldScale(const CMeshInstance&) override { return 2.0f; }
  void GetCollisionSpheres(const CMeshInstance&, std::vector<MeshCollisionSphere>& out) override {
    out.push_back({TVector(0, 0, 1), 0.5f});
    out.push_back({TVector(0, 0, 2), 0.25f});
  }
  // Both relight calls share one counter, so the test can ask for exactly one of them without
  // caring which.
  void SetRelightRange(CMeshInstance&, float, float, bool) override { ++relit; }
  void SetRelightInterval(CMeshInstance&, bool, float, float, bool) override { ++relit; }
  int destroyed = 0, relit = 0;
  COrientation lastPlacement;
};

class FakeRender : public CSpatialRenderServices {
 public:
  uint32_t CurrentPassKey(CRenderContext&) override { return 99; }
  void DrawMesh(CRenderContext&, CMeshInstance&) override { ++meshes; }
  void DrawDebugSphere(CRenderContext&, const COrientation& frame, float radius, uint32_t colour) override {
    // Centre height and radius are packed into one number, which lets a single comparison check
    // both.
    spheres.push_back(frame.position.z + radius);
    EXPECT_EQ(colour, 0xFFFF0000u);
  }
  int meshes = 0;
  std::vector<float> spheres;
};

bool g_keyC = false;
// The hook is a plain function, so the state of the key has to be a global.
bool DebugKeys(int key) { return key == 'C' && g_keyC; }

class MeshColliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMeshInstanceServices(&meshes);
    SetSpatialRenderServices(&render);
    SetSpatialDebugKeyHook(&DebugKeys);
  }
  // The fakes end with the fixture, so the global pointers must be cleared first.
  void TearDown() override {
    SetMeshInstanceServices(nullptr);
    SetSpatialRenderServices(nullptr);
    SetSpatialDebugKeyHook(nullptr);
  }
  FakeMeshServices meshes;
  FakeRender render;
};

TEST_F(MeshColliderTest, MeshNodesGiveTheSpheresAndTheMeshOwnsItsInstance) {
  MeshData* resource = reinterpret_cast<MeshData*>(0x8000);
  {
    CSphereCollisionObject collider;
    COrientation at;
    at.SetIdentity();
    at.position.Set(10, 10, 10);
    collider.Init(at, TVector(), 0.0f, resource, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(collider.Mesh, kFakeMesh);
    ASSERT_EQ(collider.Spheres.size(), 2u);
    EXPECT_FLOAT_EQ(collider.ShapeRadius, 0.75f);
    // The box of the spheres merged with the mesh's radius times its scale.
    EXPECT_FLOAT_EQ(collider.LocalBox.min.x, -6.0f);
    // The placement adds 10 to the local 3 * 2 = 6. The spheres reach just 12.25, so the mesh
    // decides here.
    EXPECT_FLOAT_EQ(collider.Bounds.max.z, 16.0f);

    RayInfo pick(TVector(0, 10, 10), TVector(20, 10, 10));
    // With this flag the mesh answers the ray, and the index 12 shows that the fake was asked.
    // Without it the spheres are tested.
    pick.Flags |= query_flags::kMeshRayTest;
    ASSERT_TRUE(collider.TestIntersection(pick));
    EXPECT_EQ(pick.Hit.PrimitiveIndex, 12);
    RayInfo spheres(TVector(0, 10, 11), TVector(20, 10, 11));
    ASSERT_TRUE(collider.TestIntersection(spheres));
    // The ray passes through the centre of the first sphere at (10, 10, 11) and enters at x = 9.5,
    // which is 9.5 / 20 = 0.475 of its length.
    EXPECT_NEAR(spheres.Hit.HitFraction, 0.475f, 1e-5f);

    LinkRecord record;
    collider.LinkChain = &record;
    CRenderContext* context = reinterpret_cast<CRenderContext*>(0x10);
    collider.RenderVisible(*context);
    // Drawing stamps the chain's record with the key of the current pass.
    EXPECT_EQ(record.Key, 99u);
    EXPECT_EQ(render.meshes, 1);
    EXPECT_TRUE(render.spheres.empty());
    g_keyC = true;
    collider.RenderVisible(*context);
    g_keyC = false;
    // The local spheres are moved by the placement: 11 + 0.5 and 12 + 0.25. They are drawn only
    // while the key is down.
    EXPECT_EQ(render.spheres, (std::vector<float>{11.5f, 12.25f}));
    // The record ends before the collider does, so it must be taken off, or the collider's
    // destructor would reach a dead record.
    collider.LinkChain = nullptr;
    record = LinkRecord();

    platform::DebugCapture capture;
    COctree tree;
    // The collider's box reaches up to 16 and the root ends at 8, so the object can't sink into a
    // child and stays at the root, which is reported.
    tree.NewRoot(TBox(TVector(0, 0, 0), TVector(8, 8, 8)));
    tree.SetObjectEnabled(&collider, true);
    EXPECT_TRUE(capture.Contains("Object added to root! Mesh = crate.mesh \n"));
    // The tree is destroyed before the collider and must not leave it registered.
    tree.RemoveObject(&collider);
  }
  EXPECT_EQ(meshes.destroyed, 1);
  EXPECT_EQ(meshes.relit, 1);
}

}  // namespace
