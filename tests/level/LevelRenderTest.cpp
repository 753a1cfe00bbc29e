/*
 * Checks how a level prepares its drawing: the split of the viewport's depth range, and the order
 * SortDrawList gives a draw list. That order goes by the first draw entry's shader, then by mesh,
 * then by depth along the view direction. The boxes and meshes here carry just enough data for the
 * sort, and nothing is drawn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshRenderData.h"

namespace {

TEST(LevelRenderTest, DepthSpanSplitsIntoNearSceneAndSky) {
  // Three minimum values come first, then three maximum values, so indices 2 and 5 hold the depth
  // range. The near slice and the sky take 5% each, and the scene gets 0.05 to 0.95. The other
  // values pass through unchanged.
  const float viewport[6] = {10, 20, 0, 650, 500, 1};
  DepthSlices slices;
  ComputeDepthSlices(viewport, slices);
  EXPECT_FLOAT_EQ(slices.nearSlice[2], 0.0f);
  EXPECT_FLOAT_EQ(slices.nearSlice[5], 0.05f);
  EXPECT_FLOAT_EQ(slices.scene[2], 0.05f);
  EXPECT_FLOAT_EQ(slices.scene[5], 0.95f);
  EXPECT_FLOAT_EQ(slices.sky[2], 0.95f);
  EXPECT_FLOAT_EQ(slices.sky[5], 1.0f);
  for (const float* slice : {slices.nearSlice, slices.scene, slices.sky}) {
    EXPECT_EQ(slice[0], 10.0f);
    EXPECT_EQ(slice[4], 500.0f);
  }
}

// A unit box whose x alone sets its depth when the view runs along the X axis. The mesh pointer is
// borrowed and may be null.
class Box : public CBoundedObject {
 public:
  Box(float x, CMeshInstance* mesh) {
    SetBounds(TBox(TVector(x, 0, 0), TVector(x + 1, 1, 1)));
    Mesh = mesh;
  }
};

TEST(LevelRenderTest, DrawListGroupsByMeshThenRunsFrontToBack) {
  Box far(50, nullptr);
  Box nearer(5, nullptr);
  Box middle(20, nullptr);
  BoundedObjectList list = {&far, &nearer, &middle};
  SortDrawList(list, TVector(1, 0, 0));
  EXPECT_EQ(list, (BoundedObjectList{&nearer, &middle, &far}));
  // Looking the other way negates the depths: -50 comes before -20 and -5, so the box at 50 now
  // leads.
  SortDrawList(list, TVector(-1, 0, 0));
  EXPECT_EQ(list, (BoundedObjectList{&far, &middle, &nearer}));
}

// A mesh on the device whose first draw entry uses `shader`.
struct DeviceMesh {
  // The mesh keeps a pointer to the record and the instance one to the mesh, so this object must
  // stay at its address; the test holds each one by unique_ptr for that reason. The mesh is
  // declared first because the record is built from its render data.
  explicit DeviceMesh(CShaderInterface* shader) : record(&mesh.GetRenderData()) {
    record.drawEntries.push_back(DrawEntry{shader});
    mesh.GetRenderData().SetDeviceData(&record);
    instance.Init(&mesh, nullptr, nullptr);
  }
  MeshData mesh;
  CMeshBufferData record;
  CMeshInstance instance;
};

TEST(LevelRenderTest, TheBatchKeyComesBeforeMeshAndDepth) {
  // Two shaders in a known address order; the keys are only compared.
  alignas(8) unsigned char shaders[16];
  // Both pointers lie in one array, which fixes low < high. They point at no real shader and must
  // never be dereferenced.
  auto* low = reinterpret_cast<CShaderInterface*>(&shaders[0]);
  auto* high = reinterpret_cast<CShaderInterface*>(&shaders[8]);
  std::vector<std::unique_ptr<DeviceMesh>> meshes;
  for (CShaderInterface* shader : {high, low, high, static_cast<CShaderInterface*>(nullptr)})
    meshes.push_back(std::make_unique<DeviceMesh>(shader));
  CMeshInstance* highA = &meshes[0]->instance;
  CMeshInstance* lowMesh = &meshes[1]->instance;
  CMeshInstance* highB = &meshes[2]->instance;
  CMeshInstance* keyless = &meshes[3]->instance;
  // The heap decides which mesh has the lower address, so the expected order is worked out at run
  // time.
  const bool highAFirst = &meshes[0]->mesh < &meshes[2]->mesh;

  struct Case {
    const char* what;
    float xA;
    CMeshInstance* meshA;
    float xB;
    CMeshInstance* meshB;
    bool aFirst;
  };
  const Case cases[] = {
      {"a smaller key wins over depth", 50, lowMesh, 5, highA, true},
      {"a larger key loses over depth", 5, highA, 50, lowMesh, false},
      {"no device data is key 0", 50, nullptr, 5, lowMesh, true},
      {"a null shader is key 0 too", 50, keyless, 5, lowMesh, true},
      {"key 0 without a mesh comes before key 0 with one", 50, nullptr, 5, keyless, true},
      {"equal keys go by mesh before depth", 50, highA, 5, highB, highAFirst},
      {"equal keys and mesh go by depth", 5, highA, 6, highA, true},
      {"one past the depth the other way", 6, highA, 5, highA, false},
  };
  for (const Case& c : cases) {
    Box a(c.xA, c.meshA);
    Box b(c.xB, c.meshB);
    // Each pair is sorted from both starting orders, so a sort that leaves its input untouched
    // cannot pass.
    BoundedObjectList list = {&b, &a};
    SortDrawList(list, TVector(1, 0, 0));
    EXPECT_EQ(list.front() == &a, c.aFirst) << c.what;
    list = {&a, &b};
    SortDrawList(list, TVector(1, 0, 0));
    EXPECT_EQ(list.front() == &a, c.aFirst) << c.what;
  }
}

}  // namespace
