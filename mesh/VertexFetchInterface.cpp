/*
 * Answers position and normal queries for a mesh instance, either directly from the mesh's current
 * arrays or blended through the instance's bones. Each query fetches the mesh and skeleton anew,
 * so the fetchers hold no state beyond the instance reference. Normals are stored as 16-bit codes:
 * the rigid fetcher decodes them through the table, while the blended one passes the code on to
 * the skeleton.
 */
#include "mesh/VertexFetchInterface.h"

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/NormalTable.h"
#include "mesh/Skeleton.h"

namespace {

TVector TableNormal(uint16_t code) {
  const UnitNormal& unit = DecodeUnitNormal(code);
  return TVector(unit.x, unit.y, unit.z);
}

// Covers a mesh without a code array; the caller must have checked the index against the mesh's
// count.
uint16_t CodeAt(const uint16_t* codes, uint32_t index) {
  return codes != nullptr ? codes[index] : kInvalidNormalCode;
}

}  // namespace

void CRigidVertexFetchInterface::GetPosition(uint32_t vertex, TVector& out) {
  const MeshData* mesh = instance_.GetMesh();
  const TVector* positions = mesh != nullptr ? mesh->CurrentPositions() : nullptr;
  // A non-null positions pointer implies a non-null mesh, so the mesh may be read after the first
  // test.
  out = positions != nullptr && vertex < mesh->vertexCount ? positions[vertex] : TVector();
}

void CRigidVertexFetchInterface::GetCornerNormal(uint32_t lightNormal, TVector& out) {
  const MeshData* mesh = instance_.GetMesh();
  if (mesh == nullptr || lightNormal >= mesh->lightNormalCount) {
    out = TVector();
    return;
  }
  out = TableNormal(CodeAt(mesh->CurrentLightNormalCodes(), lightNormal));
}

void CRigidVertexFetchInterface::GetVertexNormal(uint32_t vertex, TVector& out) {
  const MeshData* mesh = instance_.GetMesh();
  if (mesh == nullptr || vertex >= mesh->vertexCount) {
    out = TVector();
    return;
  }
  out = TableNormal(CodeAt(mesh->CurrentVertexNormalCodes(), vertex));
}

void CBlendedVertexFetchInterface::GetPosition(uint32_t vertex, TVector& out) {
  const MeshData* mesh = instance_.GetMesh();
  const TVector* positions = mesh != nullptr ? mesh->CurrentPositions() : nullptr;
  const SkeletonData* skeleton = instance_.GetSkeleton();
  // Without a skeleton the unskinned position is still returned; the two normal queries below give
  // the zero vector in that case.
  if (positions == nullptr || vertex >= mesh->vertexCount || skeleton == nullptr) {
    out = positions != nullptr && vertex < mesh->vertexCount ? positions[vertex] : TVector();
    return;
  }
  skeleton->BlendVertex(vertex, instance_.GetBoneInstances(), positions, out);
}

void CBlendedVertexFetchInterface::GetCornerNormal(uint32_t lightNormal, TVector& out) {
  const MeshData* mesh = instance_.GetMesh();
  const SkeletonData* skeleton = instance_.GetSkeleton();
  // Both bounds are needed: the count covers the code array, the vector's size covers the
  // vertexIndex lookup below.
  if (mesh == nullptr || lightNormal >= mesh->lightNormalCount || lightNormal >= mesh->lightNormals.size() ||
      skeleton == nullptr) {
    out = TVector();
    return;
  }
  // Bones influence vertices, not corners, so the corner normal is blended with the influences of
  // the vertex it belongs to.
  const uint32_t vertex = mesh->lightNormals[lightNormal].vertexIndex;
  skeleton->BlendNormal(vertex, instance_.GetBoneInstances(), CodeAt(mesh->CurrentLightNormalCodes(), lightNormal),
                        out);
}

void CBlendedVertexFetchInterface::GetVertexNormal(uint32_t vertex, TVector& out) {
  const MeshData* mesh = instance_.GetMesh();
  const SkeletonData* skeleton = instance_.GetSkeleton();
  if (mesh == nullptr || vertex >= mesh->vertexCount || skeleton == nullptr) {
    out = TVector();
    return;
  }
  skeleton->BlendNormal(vertex, instance_.GetBoneInstances(), CodeAt(mesh->CurrentVertexNormalCodes(), vertex), out);
}
