#pragma once
// What physics models and wheel rigs read of a loaded mesh, which the mesh
// code (built after the spatial code) provides. Without an installed
// implementation no physics model can be built from a mesh.
#include <cstdint>
#include <vector>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"

class MeshData;

// One mesh node: its frame in the mesh and its data block (valid while the
// mesh is unchanged).
struct PhysicsMeshNode {
  COrientation Frame;
  const uint8_t* Data = nullptr;
  uint32_t Size = 0;
};

class CPhysicsMeshServices {
 public:
  virtual ~CPhysicsMeshServices() = default;
  // The first node of the type; false when there is none.
  virtual bool FindNodeByType(const MeshData& mesh, uint32_t type, PhysicsMeshNode& out) = 0;
  // Appends every node of the type in node order.
  virtual void CollectNodesByType(const MeshData& mesh, uint32_t type, std::vector<PhysicsMeshNode>& out) = 0;
  // Bakes the transform with the identity rotation and this translation into
  // the mesh, so the point it names becomes the mesh origin.
  virtual void BakeTranslation(MeshData& mesh, const TVector& translation) = 0;
  virtual float GetRadius(const MeshData& mesh) = 0;
  virtual TBox GetBoundingBox(const MeshData& mesh) = 0;
  // Releases and deletes the mesh.
  virtual void Release(MeshData* mesh) = 0;

  // Linked sub-meshes, for the wheel rig.
  virtual MeshData* GetOwner(MeshData& mesh) = 0;  // null for a top-level mesh
  virtual uint32_t GetLinkedMeshCount(const MeshData& owner) = 0;
  virtual MeshData* GetLinkedMesh(MeshData& owner, uint32_t index) = 0;
  // The frame of the owner's node that places linked mesh index.
  virtual bool GetLinkedMeshFrame(const MeshData& owner, uint32_t index, COrientation& out) = 0;
  // The mesh's name text (never null).
  virtual const char* GetName(const MeshData& mesh) = 0;
};

// Not owned; pass null to uninstall.
void SetPhysicsMeshServices(CPhysicsMeshServices* services);
CPhysicsMeshServices* GetPhysicsMeshServices();
