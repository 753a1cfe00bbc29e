/*
 * Gives the physics code its view of mesh data: nodes as frame plus blob, bounds, linked meshes
 * and release. Nodes are converted by two shared helpers, and the one static service object holds
 * no mesh itself, so each call works only on the mesh passed in.
 */
#include "mesh/MeshPhysicsServices.h"

#include <cstring>

#include "mesh/MeshData.h"

namespace {

COrientation FrameOf(const MeshNode& node) {
  COrientation frame;
  // rotation is a member array, so sizeof covers all nine floats, 36 bytes.
  std::memcpy(frame.GetMatrix().m, node.rotation, sizeof node.rotation);
  frame.GetPosition() = node.position;
  return frame;
}

PhysicsMeshNode ToPhysicsNode(const MeshNode& node) {
  PhysicsMeshNode out;
  out.Frame = FrameOf(node);
  // Data points into the node's blob and is valid only while the mesh keeps that blob unchanged.
  out.Data = node.Data();
  out.Size = node.DataSize();
  return out;
}

}  // namespace

// Leaves out untouched when no node has the type.
bool CMeshPhysicsServices::FindNodeByType(const MeshData& mesh, uint32_t type, PhysicsMeshNode& out) {
  const int32_t index = mesh.FindNodeByType(type);
  if (index < 0) return false;
  out = ToPhysicsNode(mesh.nodes[index]);
  return true;
}

void CMeshPhysicsServices::CollectNodesByType(const MeshData& mesh, uint32_t type, std::vector<PhysicsMeshNode>& out) {
  for (const MeshNode& node : mesh.nodes) {
    if (node.type == type) out.push_back(ToPhysicsNode(node));
  }
}

void CMeshPhysicsServices::BakeTranslation(MeshData& mesh, const TVector& translation) {
  COrientation frame;
  frame.GetPosition() = translation;
  mesh.BakeTransform(frame);
}

float CMeshPhysicsServices::GetRadius(const MeshData& mesh) { return mesh.radius; }

TBox CMeshPhysicsServices::GetBoundingBox(const MeshData& mesh) { return mesh.box; }

// Frees the object as well as its contents, so the pointer is dead afterwards; null is ignored.
void CMeshPhysicsServices::Release(MeshData* mesh) {
  if (!mesh) return;
  mesh->Release();
  delete mesh;
}

MeshData* CMeshPhysicsServices::GetOwner(MeshData& mesh) { return mesh.owner; }

uint32_t CMeshPhysicsServices::GetLinkedMeshCount(const MeshData& owner) { return owner.LinkedMeshCount(); }

MeshData* CMeshPhysicsServices::GetLinkedMesh(MeshData& owner, uint32_t index) {
  return index < owner.linkedMeshes.size() ? owner.linkedMeshes[index].get() : nullptr;
}

// Linked mesh number index is placed by the node that linkedMeshNodes[index] names. On false, out
// is unchanged.
bool CMeshPhysicsServices::GetLinkedMeshFrame(const MeshData& owner, uint32_t index, COrientation& out) {
  if (index >= owner.linkedMeshNodes.size()) return false;
  const MeshNode* node = owner.GetNode(owner.linkedMeshNodes[index]);
  if (!node) return false;
  out = FrameOf(*node);
  return true;
}

const char* CMeshPhysicsServices::GetName(const MeshData& mesh) { return mesh.name.c_str(); }

void InstallMeshPhysicsServices() {
  // Static, because the installed pointer is used after this function returns.
  static CMeshPhysicsServices services;
  SetPhysicsMeshServices(&services);
}
