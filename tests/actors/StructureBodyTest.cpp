/*
 * Exercises CStructureBody, a level object that collides either through the sphere nodes of its
 * mesh or through the mesh's polygons, along with the factory that creates structures and doors.
 * Meshes are written into a temporary game folder and loaded through the registry, so Init is
 * tested on the path from file to object. Step sets the tick length that area damage scales with.
 * The tests then read damage, flags and numbered event values back from the object.
 */
#include "actors/StructureBody.h"

#include "StructureFixtures.h"
#include "actors/ActorFactory.h"
#include "actors/Door.h"
#include "scene/SceneServices.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "spatial/StaticCollisionPrimative.h"
#include "tools/content/Model.h"

namespace {

using actor_test::StructureWorldTest;

class StructureBodyTest : public StructureWorldTest {
 protected:
  // A radius of 0 leaves the sphere node out of the mesh, and the structure then collides through
  // polygons; a radius above 0 gives it an obstacle instead.
  std::unique_ptr<CStructureBody> Make(float sphereRadius) {
    auto structure = std::make_unique<CStructureBody>();
    StructurePlacement placement;
    placement.frame.SetIdentity();
    EXPECT_TRUE(structure->Init(Register(Square("block", sphereRadius)), placement));
    return structure;
  }
};

TEST_F(StructureBodyTest, SphereNodesMakeAnObstacleFiledWhenAdded) {
  COctree& octree = LoadOctreeLevel();
  auto structure = Make(0.5f);
  ASSERT_NE(structure->GetObstacle(), nullptr);
  EXPECT_TRUE(structure->GetCollisionPolygons().empty());
  EXPECT_FALSE(structure->CGameObject::HasFlags(kObjectNetworked));
  EXPECT_FALSE(structure->CGameObject::HasFlags(kObjectLocalSwitch));  // nothing to tick
  EXPECT_TRUE((structure->CCollisionObject::Flags & kBodyQueryFlag) != 0);
  structure->OnAdded(true);
  EXPECT_TRUE((structure->GetObstacle()->Flags & bounded_flags::kFiled) != 0);
  (void)octree;
}

TEST_F(StructureBodyTest, TheMeshsNodeLightsJoinTheLevelsLights) {
  InstallSceneServices();  // the scene makes the lights of light nodes
  COctree& octree = LoadOctreeLevel();
  auto* level = dynamic_cast<actor_test::OctreeLevel*>(world->GetCurrentLevel());
  ASSERT_NE(level, nullptr);
  CLightManager lights(&octree);
  // The level must know the manager before Init runs, because the mesh's light is already counted
  // when Init returns.
  level->lights = &lights;
  ModelPart part;
  Model::LightNode(part, 3, TVector(1, 0.8f, 0.5f), TVector(0.5f, 0.5f, 2));
  MeshFileSpec lamp = Square("lamp", 0.0f);
  lamp.nodes.push_back(part.nodes.front());
  auto structure = std::make_unique<CStructureBody>();
  StructurePlacement placement;
  placement.frame.SetIdentity();
  ASSERT_TRUE(structure->Init(Register(lamp), placement));
  EXPECT_EQ(lights.GetLightCount(), 1u);
  auto unlit = Make(0.0f);
  EXPECT_EQ(lights.GetLightCount(), 1u) << "a mesh without light nodes adds none";
  // A level deletes the lights left in its octree; this one is only an octree.
  for (const LightEntry& entry : lights.entries) {
    // Taken out before the delete, so the octree is not left with a pointer to a freed light.
    octree.RemoveObject(entry.light);
    delete entry.light;
  }
  // The manager is a local that ends with this test, while the level lives on in the fixture's
  // world.
  level->lights = nullptr;
}

TEST_F(StructureBodyTest, WithoutSpheresItCollidesThroughItsPolygons) {
  LoadOctreeLevel();
  auto structure = Make(0.0f);
  EXPECT_EQ(structure->GetObstacle(), nullptr);
  ASSERT_EQ(structure->GetCollisionPolygons().size(), 2u);
  // Runs straight down from z 5 to z -5, so it crosses the square lying at height 1.
  RayInfo ray(TVector(0.5f, 0.4f, 5.0f), TVector(0.5f, 0.4f, -5.0f));
  EXPECT_FALSE(structure->TestIntersection(ray));  // only queries that ask for collision
  ray.Flags |= 0x20;
  EXPECT_TRUE(structure->TestIntersection(ray));
  structure->OnAdded(true);
  structure->RebuildCollision();
  // Rebuilding replaces the polygons; if it appended them there would be 4.
  EXPECT_EQ(structure->GetCollisionPolygons().size(), 2u);
  EXPECT_TRUE(structure->TestIntersection(ray));
}

TEST_F(StructureBodyTest, AnAreaEventDamagesOncePerTick) {
  auto structure = Make(0.5f);
  // With a tick of half a second, a strength of 10 does 10 * 0.5 = 5 damage.
  Step(0.5f);
  const TVector centre;
  BodyAreaEvent event;
  event.Kind = kBodyAreaDamageEvent;
  // The event holds a pointer, so the vector has to outlive the calls that use it.
  event.Centre = &centre;
  event.Strength = 10.0f;
  event.Radius = 10.0f;
  HitRecord hit;
  // The repeats are still reported as handled, but the three contacts together add 5, not 15.
  for (int contact = 0; contact < 3; ++contact) EXPECT_TRUE(structure->OnCollision(&event, hit));
  EXPECT_FLOAT_EQ(structure->Damage, 5.0f);
  // The update opens a new tick, so the same event counts again: 5 + 5 = 10.
  structure->Update(0.5f);
  structure->OnCollision(&event, hit);
  EXPECT_FLOAT_EQ(structure->Damage, 10.0f);
  CollisionInfo other;
  other.Kind = 12;
  EXPECT_FALSE(structure->OnCollision(&other, hit));
}

TEST_F(StructureBodyTest, DamageStopsAtTheMaximumAndTheStructureStays) {
  auto structure = Make(0.5f);
  structure->TakeDamage(nullptr, 150.0f);
  EXPECT_FLOAT_EQ(structure->Damage, 100.0f);  // pinned at the maximum
  EXPECT_TRUE(structure->IsDestroyed());
  structure->TakeDamage(nullptr, 10.0f);
  EXPECT_FLOAT_EQ(structure->Damage, 100.0f);  // pinned at the maximum
  EXPECT_FALSE(structure->IsMarkedForDestroy());
  EXPECT_NE(structure->GetObstacle(), nullptr);
  EXPECT_FLOAT_EQ(structure->GetEventValue(5), 1.0f);

  auto client = Make(0.5f);
  // Set after the structure is built; in client mode a local hit leaves the damage at 0.
  world->SetNetworkMode(kNetworkClient);
  client->TakeDamage(nullptr, 10.0f);
  EXPECT_FLOAT_EQ(client->Damage, 0.0f);
}

TEST_F(StructureBodyTest, ContactsDamageOnlyWhenHardAndLightTheContactTrigger) {
  auto structure = Make(0.5f);
  Step(2.0f);
  EXPECT_FLOAT_EQ(structure->GetEventValue(21), 1.0f);
  ContactReport contact;
  contact.Impulse = 30000.0f;
  HitRecord hit;
  // An impulse of 30000 does no damage but still turns event value 20 to 1; 50000 is hard enough
  // to hurt.
  structure->OnCollision(&contact, hit);
  EXPECT_FLOAT_EQ(structure->Damage, 0.0f);
  EXPECT_FLOAT_EQ(structure->GetEventValue(20), 1.0f);
  contact.Impulse = 50000.0f;
  structure->OnCollision(&contact, hit);
  EXPECT_FLOAT_EQ(structure->Damage, 2.0f);
  EXPECT_FLOAT_EQ(structure->GetEventValue(22), 0.0f);
}

TEST_F(StructureBodyTest, TheFactoryMakesDoorsAndStructures) {
  CActorFactory factory;
  StructureRequest request;
  request.placement.SetIdentity();
  request.meshIndex = Register(Square("gate", 0.5f));
  request.door = true;
  request.doorId = 12;
  CreatedStructure door = factory.CreateStructure(request);
  auto* made = dynamic_cast<CDoor*>(door.object.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetDoorId(), 12);
  EXPECT_EQ(made->GetState(), kDoorClosed);
  EXPECT_EQ(door.mesh, made->Mesh);

  request.door = false;
  CreatedStructure wall = factory.CreateStructure(request);
  EXPECT_NE(dynamic_cast<CStructureBody*>(wall.object.get()), nullptr);
  // The cast above would also succeed for a class derived from CStructureBody, so this one rules
  // out a door.
  EXPECT_EQ(dynamic_cast<CDoor*>(wall.object.get()), nullptr);

  // A mesh index of -1 yields a result with a null object, which callers have to check for.
  request.meshIndex = -1;
  EXPECT_EQ(factory.CreateStructure(request).object, nullptr);
}

}  // namespace
