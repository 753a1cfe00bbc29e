/*
 * Checks how mesh layers are projected onto instances, how the layer ring hands out and ages its
 * layers, and how layer colours are blended. The fixture puts three placements of one floor mesh
 * into an octree; a test aims the projector first, since Project uses the frustum built there, and
 * then inspects the layers that come back. The colour test needs none of this and runs without the
 * fixture.
 */
#include "mesh/MeshLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/Camera.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshTerrainServices.h"
#include "spatial/Octree.h"
#include "spatial/Polyhedron.h"
#include "tests/mesh/MeshInstanceFixtures.h"

namespace {

using instance_fixtures::Parse;
using instance_fixtures::Squares;

COrientation At(const TVector& position, bool flipped) {
  COrientation frame;
  frame.SetIdentity();
  if (flipped) {
    // Negating two rows is a half turn about x, so the frame stays right-handed. The square then
    // faces -z and covers y from -1 to 0.
    frame.GetMatrix().SetRow(1, TVector(0, -1, 0));
    frame.GetMatrix().SetRow(2, TVector(0, 0, -1));
  }
  frame.GetPosition() = position;
  return frame;
}

class MeshLayerTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMeshSurfaceServices();
    mesh = Parse(Squares("floor", {0}));
    ASSERT_NE(mesh, nullptr);
    tree.NewRoot(TBox(TVector(-64, -64, -64), TVector(64, 64, 64)));
    const COrientation frames[3] = {At({0, 0, 0}, false), At({0, 0, -1}, true), At({0, 0, 1}, false)};
    for (int i = 0; i < 3; ++i) {
      instances[i].Init(mesh.get(), &frames[i], nullptr);
      objects[i].Mesh = &instances[i];
      objects[i].Flags = kShadowReceiverMask;
      // The bounds depend on the placement, so they are taken after Init, and they are filled in
      // before the tree gets the object.
      instances[i].GetWorldBounds(objects[i].Bounds, false);
      tree.SetObjectEnabled(&objects[i], true);
    }
  }
  void TearDown() override {
    for (CBoundedObject& object : objects) tree.RemoveObject(&object);
    projector.FreeFrustum();
  }

  // An orthographic projector looking down -z from above (x, y).
  void AimProjector(float x, float y, float width) {
    projector.FreeFrustum();
    // Row 0 is the viewing direction, and row 2 is row 0 cross row 1, which keeps the frame
    // right-handed.
    projector.frame.GetMatrix().SetRow(0, TVector(0, 0, -1));
    projector.frame.GetMatrix().SetRow(1, TVector(0, 1, 0));
    projector.frame.GetMatrix().SetRow(2, TVector(1, 0, 0));
    projector.frame.GetPosition() = TVector(x, y, 10);
    projector.SetOrthographic();
    projector.SetOrthoWidth(width);
    projector.SetAspect(1.0f);
    projector.farPlane = 100.0f;
    // Runs after all the settings above and before the frustum is built, so that both work from
    // the new values.
    projector.UpdateViewProjection();
    ASSERT_TRUE(projector.BuildFrustum(true));
  }

  void Project(std::vector<std::unique_ptr<CMeshLayer>>& layers) {
    CMeshLayer::ProjectOntoInstances(projector, tree, kShadowReceiverMask, nullptr, 0xFF0000FF, 0xFF000000, 1.0f,
                                     &layers, false, &instances[2]);
  }

  // Declared first and so destroyed last, after the instances that were given it.
  std::unique_ptr<MeshData> mesh;
  CMeshInstance instances[3];  // receiver, receiver seen from behind, the caster itself
  CBoundedObject objects[3];
  COctree tree;
  TCamera projector;
};

const CMeshLayer* LayerOf(const std::vector<std::unique_ptr<CMeshLayer>>& layers, const CMeshInstance& instance) {
  for (const auto& layer : layers) {
    if (layer->GetInstance() == &instance) return layer.get();
  }
  return nullptr;
}

// Every corner lies on its source triangle and inside the projected square.
void ExpectCornersOnTheFloor(const CMeshLayer& layer, const MeshData& mesh) {
  for (const LayerPolygon& polygon : layer.GetPolygons()) {
    const MeshFace& face = mesh.faces[polygon.face];
    const TVector* p = mesh.CurrentPositions();
    for (uint32_t i = polygon.firstVertex; i < polygon.endVertex; ++i) {
      const LayerVertex& v = layer.GetVertices()[i];
      // s and t weigh the two edges from corner 0: (0, 0) is corner 0, (1, 0) corner 1 and (0, 1)
      // corner 2. A point is inside when neither is negative and their sum is at most 1; the small
      // margin allows for rounding in the clipping.
      EXPECT_GE(v.s, -1e-4f);
      EXPECT_GE(v.t, -1e-4f);
      EXPECT_LE(v.s + v.t, 1.0f + 1e-4f);
      const TVector q = p[face.v[0]] + (p[face.v[1]] - p[face.v[0]]) * v.s + (p[face.v[2]] - p[face.v[0]]) * v.t;
      EXPECT_NEAR(q.z, 0.0f, 1e-5f);
      EXPECT_TRUE(v.u > -1e-4f && v.u < 1.0001f && v.v > -1e-4f && v.v < 1.0001f) << v.u << " " << v.v;
    }
  }
}

TEST_F(MeshLayerTest, ProjectionGivesFacingReceiversTheirPolygons) {
  AimProjector(0.5f, 0.5f, 4.0f);
  std::vector<std::unique_ptr<CMeshLayer>> layers;
  // More layers than needed go in, so the size check also covers the surplus: five before, two
  // after.
  for (int i = 0; i < 5; ++i) layers.push_back(std::make_unique<CMeshLayer>());
  Project(layers);
  ASSERT_EQ(layers.size(), 2u);  // the caster's own instance receives nothing
  const CMeshLayer* facing = LayerOf(layers, instances[0]);
  const CMeshLayer* behind = LayerOf(layers, instances[1]);
  ASSERT_TRUE(facing != nullptr && behind != nullptr);
  // The flipped square lies in the projector's reach and gets a layer, but its faces point away,
  // so the layer stays empty.
  EXPECT_TRUE(behind->GetPolygons().empty());
  ASSERT_EQ(facing->GetPolygons().size(), 2u);
  // The projector covers x and y from -1.5 to 2.5, so both triangles are whole: 2 times 3 corners.
  EXPECT_EQ(facing->GetVertices().size(), 6u);
  ExpectCornersOnTheFloor(*facing, *mesh);
  EXPECT_EQ(instances[0].GetLayers().back(), facing);
  EXPECT_EQ(facing->GetAlpha(), 255);
  EXPECT_EQ(facing->GetRange(), 4.0f);
}

TEST_F(MeshLayerTest, TrianglesCutByTheFrustumKeepTheClippedCorners) {
  AimProjector(0.9f, 0.5f, 0.5f);
  std::vector<std::unique_ptr<CMeshLayer>> layers;
  Project(layers);
  ASSERT_NE(LayerOf(layers, instances[0]), nullptr);
  const CMeshLayer& facing = *LayerOf(layers, instances[0]);
  ASSERT_FALSE(facing.GetPolygons().empty());
  const LayerPolygon& first = facing.GetPolygons()[0];
  // The window spans x 0.65 to 1.15 and y 0.25 to 0.75. Cut to it, the triangle (0,0), (1,0),
  // (1,1) keeps five corners: (0.65, 0.25), (1, 0.25), (1, 0.75), (0.75, 0.75) and (0.65, 0.65).
  EXPECT_GT(first.endVertex - first.firstVertex, 3u);
  ExpectCornersOnTheFloor(facing, *mesh);
}

TEST_F(MeshLayerTest, RingLayersFadeWithAgeAndLeaveDestroyedInstances) {
  std::vector<CMeshLayer*> handed;
  // Takes as many layers as the ring holds, so the next Allocate has to come round to the first
  // one.
  for (uint32_t i = 0; i < kLayerPoolSize; ++i) {
    CMeshLayer* layer = CMeshLayer::Allocate();
    layer->Bind(&instances[0], -1, nullptr, 1.0f, 1.0f);
    EXPECT_TRUE(layer->Flags & mesh_layer_flags::kFromRing);
    handed.push_back(layer);
  }
  // Alpha drops by a hundredth per layer handed out: the newest counts as age 1 and has 0.99, the
  // one at size - 50 is age 50 and has 0.5.
  EXPECT_EQ(handed.back()->GetAlpha(), static_cast<uint8_t>(0.99f * 255.0f));
  EXPECT_EQ(handed[kLayerPoolSize - 50]->GetAlpha(), static_cast<uint8_t>(0.5f * 255.0f));
  EXPECT_EQ(CMeshLayer::Allocate(), handed.front());  // the oldest comes back first
  // Handing a layer out again also takes it off the instance it was bound to.
  EXPECT_EQ(handed.front()->GetInstance(), nullptr);

  auto doomed = std::make_unique<CMeshInstance>();
  doomed->Init(mesh.get(), nullptr, nullptr);
  handed[1]->Bind(doomed.get(), -1, nullptr, 1.0f, 1.0f);
  // Two layers on one instance, so its destruction has to detach more than the first it finds.
  handed[2]->Bind(doomed.get(), -1, nullptr, 1.0f, 1.0f);
  doomed.reset();
  EXPECT_EQ(handed[1]->GetInstance(), nullptr);
  EXPECT_EQ(handed[2]->GetInstance(), nullptr);
  for (CMeshLayer* layer : handed) layer->ReleaseGeometry();
}

TEST(MeshLayerColour, MovesEachChannelTowardFar) {
  struct Case {
    uint32_t nearColour, farColour;
    float factor;
    uint32_t expected;
  };
  // The channels are limited, not the factor. With -1, blue goes from 0x80 to 0x80 + 0x80 = 0x100
  // and is cut to 0xFF, while alpha falls below 0 and stays 0. Fractions are dropped: half of 0xFF
  // is 127.5 and gives 0x7F.
  const Case cases[] = {
      {0xFF0000FF, 0xFF000000, 0.0f, 0xFF0000FF}, {0xFF0000FF, 0xFF000000, 0.5f, 0xFF00007F},
      {0xFF0000FF, 0xFF000000, 1.0f, 0xFF000000}, {0xFF0000FF, 0xFF000000, 2.0f, 0xFF000000},
      {0x00FF0080, 0xFF000000, -1.0f, 0x00FF00FF}, {0x10203040, 0x50607080, 0.25f, 0x20304050},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendLayerColour(c.nearColour, c.farColour, c.factor), c.expected) << c.factor;
}

}  // namespace
