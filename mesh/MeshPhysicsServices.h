#pragma once
// The mesh side of what physics models and wheel rigs read of a mesh.
#include "spatial/PhysicsMeshServices.h"

class CMeshPhysicsServices : public CPhysicsMeshServices {
 public:
  bool FindNodeByType(const MeshData& mesh, uint32_t type, PhysicsMeshNode& out) override;
  void CollectNodesByType(const MeshData& mesh, uint32_t type, std::vector<PhysicsMeshNode>& out) override;
  void BakeTranslation(MeshData& mesh, const TVector& translation) override;
  float GetRadius(const MeshData& mesh) override;
  TBox GetBoundingBox(const MeshData& mesh) override;
  void Release(MeshData* mesh) override;
  MeshData* GetOwner(MeshData& mesh) override;
  uint32_t GetLinkedMeshCount(const MeshData& owner) override;
  MeshData* GetLinkedMesh(MeshData& owner, uint32_t index) override;
  bool GetLinkedMeshFrame(const MeshData& owner, uint32_t index, COrientation& out) override;
  const char* GetName(const MeshData& mesh) override;
};

// Installs one process-wide instance with SetPhysicsMeshServices.
void InstallMeshPhysicsServices();
