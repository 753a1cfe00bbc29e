#pragma once
// Structure meshes written with our mesh writer into a temporary game folder
// and loaded through the registry, with the mesh services installed.
#include <string>

#include "ActorFixtures.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshTerrainServices.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace actor_test {

class StructureWorldTest : public ActorWorldTest {
 protected:
  StructureWorldTest() : cwd(dir.Path()) {
    InstallMeshInstanceServices();
    InstallMeshSurfaceServices();
    RegisterMeshLoader(*world->GetResourceRegistry());
  }

  // A square mesh at height 1; with a collision sphere node when radius > 0.
  static MeshFileSpec Square(const std::string& name, float sphereRadius) {
    MeshFileSpec meshSpec = instance_fixtures::Squares(name, {1.0f});
    if (sphereRadius > 0.0f) {
      MeshWriterNode sphere;
      sphere.type = 2;
      sphere.position = TVector(0.5f, 0.5f, 1.0f);
      sphere.data = instance_fixtures::FloatData(sphereRadius);
      meshSpec.nodes.push_back(sphere);
    }
    return meshSpec;
  }

  // The mesh's registry index.
  int32_t Register(const MeshFileSpec& meshSpec) {
    const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
    dir.Write(meshSpec.name + ".mesh", std::string(bytes.begin(), bytes.end()));
    return world->GetResourceRegistry()->GetIndex((meshSpec.name + ".mesh").c_str());
  }

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd;
};

}  // namespace actor_test
