/*
 * Answers the physics code's mesh queries from plain in-memory records. A test fills a
 * FakePhysicsMesh and passes it on through AsMesh as a MeshData, and the services turn that handle
 * back with AsFake. The services object installs itself on construction and removes itself on
 * destruction, so it must be alive whenever the code under test asks for a mesh. The pointers
 * between meshes own nothing: the test keeps the meshes alive.
 */
#pragma once
// Meshes as the physics code sees them: typed nodes with frames and data
// blocks, a name, a box and linked sub-meshes placed by owner nodes.
#include <cstring>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "spatial/PhysicsMeshServices.h"

namespace physics_fakes {

struct FakeNode {
  uint32_t type = 0;
  COrientation frame;
  std::vector<uint8_t> data;
};

struct FakePhysicsMesh {
  std::string name;
  std::vector<FakeNode> nodes;
  TBox box;
  float radius = 0.0f;
  TVector baked;
  int bakes = 0;
  FakePhysicsMesh* owner = nullptr;
  std::vector<FakePhysicsMesh*> linked;
  std::vector<COrientation> linkFrames;
  int* releases = nullptr;

  void AddNode(uint32_t type, const TVector& position, const std::vector<float>& floats) {
    FakeNode node;
    node.type = type;
    node.frame.position = position;
    node.data.resize(floats.size() * 4);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!floats.empty()) std::memcpy(node.data.data(), floats.data(), node.data.size());
    nodes.push_back(node);
  }
  void AddBlock(uint32_t type, const TVector& position, const ByteWriter& block) {
    FakeNode node;
    node.type = type;
    node.frame.position = position;
    node.data = block.Buffer();
    nodes.push_back(node);
  }
};

inline MeshData* AsMesh(FakePhysicsMesh& mesh) { return reinterpret_cast<MeshData*>(&mesh); }
// Valid only for a handle made by AsMesh. It also drops const, so callers reach the mutable
// record.
inline FakePhysicsMesh& AsFake(const MeshData& mesh) {
  return *reinterpret_cast<FakePhysicsMesh*>(const_cast<MeshData*>(&mesh));
}

class FakePhysicsServices : public CPhysicsMeshServices {
 public:
  FakePhysicsServices() { SetPhysicsMeshServices(this); }
  ~FakePhysicsServices() override { SetPhysicsMeshServices(nullptr); }

  bool FindNodeByType(const MeshData& mesh, uint32_t type, PhysicsMeshNode& out) override {
    std::vector<PhysicsMeshNode> all;
    CollectNodesByType(mesh, type, all);
    if (all.empty()) return false;
    out = all[0];
    return true;
  }
  // Appends to out without clearing it. Each view points into the node's own buffer, so it is good
  // only while the mesh's nodes stay unchanged.
  void CollectNodesByType(const MeshData& mesh, uint32_t type, std::vector<PhysicsMeshNode>& out) override {
    for (const FakeNode& node : AsFake(mesh).nodes) {
      if (node.type != type) continue;
      PhysicsMeshNode view;
      view.Frame = node.frame;
      view.Data = node.data.empty() ? nullptr : node.data.data();
      view.Size = static_cast<uint32_t>(node.data.size());
      out.push_back(view);
    }
  }
  // Moves node positions only and leaves box and radius alone: with a translation of 3, a node at
  // x = 4 ends at x = 1.
  void BakeTranslation(MeshData& mesh, const TVector& translation) override {
    FakePhysicsMesh& fake = AsFake(mesh);
    fake.baked = translation;
    ++fake.bakes;
    for (FakeNode& node : fake.nodes) node.frame.position = node.frame.position - translation;
  }
  float GetRadius(const MeshData& mesh) override { return AsFake(mesh).radius; }
  TBox GetBoundingBox(const MeshData& mesh) override { return AsFake(mesh).box; }
  // Only counts, so the test can go on using a mesh after its release.
  void Release(MeshData* mesh) override {
    if (AsFake(*mesh).releases != nullptr) ++*AsFake(*mesh).releases;
  }
  MeshData* GetOwner(MeshData& mesh) override {
    FakePhysicsMesh* owner = AsFake(mesh).owner;
    return owner != nullptr ? AsMesh(*owner) : nullptr;
  }
  uint32_t GetLinkedMeshCount(const MeshData& owner) override {
    return static_cast<uint32_t>(AsFake(owner).linked.size());
  }
  MeshData* GetLinkedMesh(MeshData& owner, uint32_t index) override { return AsMesh(*AsFake(owner).linked[index]); }
  // linkFrames may be shorter than linked; past its end out stays untouched.
  bool GetLinkedMeshFrame(const MeshData& owner, uint32_t index, COrientation& out) override {
    if (index >= AsFake(owner).linkFrames.size()) return false;
    out = AsFake(owner).linkFrames[index];
    return true;
  }
  const char* GetName(const MeshData& mesh) override { return AsFake(mesh).name.c_str(); }
};

}  // namespace physics_fakes
