// A creature's box fitted to its model: every vertex of the model and of the
// instances linked below it, each carried by its own frame, widens the
// upright cylinder that the box holds.
#include <gtest/gtest.h>

#include <cmath>

#include "StructureFixtures.h"
#include "actors/Creature.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"

namespace {

class CreatureFitTest : public actor_test::StructureWorldTest {
 protected:
  // A unit square at height 1 (its far corner 1.41 m from the axis); with a
  // child, a second unit square linked on a node at (dx, 0, dz).
  MeshData* Model(const std::string& name, bool child, float dx, float dz) {
    MeshFileSpec body = instance_fixtures::Squares(name, {1.0f});
    if (child) {
      MeshWriterNode hang;
      hang.position = TVector(dx, 0.0f, dz);
      body.nodes.push_back(hang);
      body.linkedMeshNodes.push_back(static_cast<uint32_t>(body.nodes.size() - 1));
      const std::vector<uint8_t> bytes = WriteMeshFile(instance_fixtures::Squares(name + "-a", {0.0f}));
      dir.Write(MeshData::LinkedMeshFileName(name + ".mesh", 0), std::string(bytes.begin(), bytes.end()));
    }
    const int32_t index = Register(body);
    return static_cast<MeshData*>(world->GetResourceRegistry()->GetObject(index));
  }
};

TEST_F(CreatureFitTest, LinkedChildInstancesWidenTheBox) {
  struct Case {
    bool child;
    float dx, dz;
    float radius, highest, lowest;  // the box's half width and its top and bottom
  };
  const Case cases[] = {
      {false, 0.0f, 0.0f, std::sqrt(2.0f), 1.0f, 0.0f},   // the model alone
      {true, 3.0f, 5.0f, std::sqrt(17.0f), 5.0f, 0.0f},   // a child far out and high up
      {true, 0.0f, -2.0f, std::sqrt(2.0f), 1.0f, -2.0f},  // a child below, inside the radius
  };
  int made = 0;
  for (const Case& c : cases) {
    MeshData* model = Model("fit" + std::to_string(made++), c.child, c.dx, c.dz);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->LinkedMeshCount(), c.child ? 1u : 0u);
    CCreature creature;
    COrientation frame;
    creature.SpawnWithMesh(-1, model, frame, "Fitted");
    ASSERT_NE(creature.Mesh, nullptr);
    ASSERT_EQ(creature.Mesh->GetLinkedChildren().size(), c.child ? 1u : 0u);
    creature.FitToMesh();
    const TBox& box = creature.LocalBox;
    EXPECT_NEAR(box.max.x, c.radius, 1e-4f) << c.dx << " " << c.dz;
    EXPECT_NEAR(box.min.y, -c.radius, 1e-4f) << c.dx << " " << c.dz;
    EXPECT_NEAR(box.max.z, c.highest, 1e-4f) << c.dx << " " << c.dz;
    EXPECT_NEAR(box.min.z, c.lowest, 1e-4f) << c.dx << " " << c.dz;
  }
}

}  // namespace
