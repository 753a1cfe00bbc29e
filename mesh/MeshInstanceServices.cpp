/*
 * Answers the spatial code's questions about mesh instances by forwarding them to CMeshInstance or
 * its MeshData. One adapter object without data of its own, a function-local static, serves the
 * whole program, and the install function hands its address to the spatial code. Lookups by node
 * index go through a shared range check, and mesh lookups on an instance without a mesh give
 * empty, zero, false or identity results.
 */
#include "mesh/MeshInstanceServices.h"

#include <cstring>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "mesh/MeshSection.h"

namespace {

constexpr uint32_t kCollisionSphereNode = 2;

// Null for no mesh or an index outside 0 .. NodeCount() - 1. The sign is tested before the cast,
// since -1 as uint32_t would be 4294967295. The result points into the mesh's node array.
const MeshNode* NodeOf(const CMeshInstance& instance, int nodeIndex) {
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr || nodeIndex < 0 || static_cast<uint32_t>(nodeIndex) >= mesh->NodeCount()) return nullptr;
  return &mesh->nodes[static_cast<size_t>(nodeIndex)];
}

class MeshInstanceServiceAdapter : public CMeshInstanceServices {
 public:
  const char* GetName(const CMeshInstance& instance) override {
    const char* name = instance.GetName();
    return name != nullptr ? name : "";
  }

  void Destroy(CMeshInstance* instance) override { delete instance; }

  // The caller holds the only pointer to the new instance and ends its life through Destroy, whose
  // delete matches this new.
  CMeshInstance* Create(MeshData& mesh, const COrientation& placement) override {
    auto* instance = new CMeshInstance();
    instance->Init(&mesh, &placement, nullptr);
    return instance;
  }

  void SetPlacement(CMeshInstance& instance, const COrientation& placement) override {
    instance.SetLocalMatrix(placement, true);
  }

  bool IntersectRay(CMeshInstance& instance, RayInfo& query) override { return instance.IntersectRay(query, true); }

  float GetMeshRadius(const CMeshInstance& instance) override {
    return instance.GetMesh() != nullptr ? instance.GetMesh()->radius : 0.0f;
  }

  float GetWorldScale(const CMeshInstance& instance) override {
    // Reading the scale brings the lazily kept world matrix up to date.
    return const_cast<CMeshInstance&>(instance).GetWorldScale();
  }

  // Appends without clearing out. Centres are node positions as the mesh stores them, with no
  // instance transform applied.
  void GetCollisionSpheres(const CMeshInstance& instance, std::vector<MeshCollisionSphere>& out) override {
    const MeshData* mesh = instance.GetMesh();
    if (mesh == nullptr) return;
    for (const MeshNode& node : mesh->nodes) {
      if (node.type != kCollisionSphereNode) continue;
      MeshCollisionSphere sphere;
      sphere.Centre = node.position;
      // The radius is the first four bytes of the node's blob, copied bytewise because the blob is
      // a plain byte array.
      if (node.DataSize() >= sizeof(float)) std::memcpy(&sphere.Radius, node.Data(), sizeof(float));
      out.push_back(sphere);
    }
  }

  void SetRelightRange(CMeshInstance& instance, float low, float high, bool recursive) override {
    instance.SetRelightRange(low, high, recursive);
  }

  void SetRelightInterval(CMeshInstance& instance, bool relight, float interval, float scale,
                          bool recursive) override {
    instance.SetRelightInterval(relight, interval, scale, recursive);
  }

  // On false, data and size keep the caller's values; on true, data points into the node's own
  // blob.
  bool GetNodeData(const CMeshInstance& instance, int nodeIndex, const uint8_t*& data, size_t& size) override {
    const MeshNode* node = NodeOf(instance, nodeIndex);
    if (node == nullptr || node->data.empty()) return false;
    data = node->Data();
    size = node->DataSize();
    return true;
  }

  // Appends indices in ascending order: node types 2, 5, 2 asked for type 2 give 0 and 2.
  void CollectNodesByType(const CMeshInstance& instance, uint32_t type, std::vector<int>& out) override {
    const MeshData* mesh = instance.GetMesh();
    if (mesh == nullptr) return;
    for (uint32_t k = 0; k < mesh->NodeCount(); ++k) {
      if (mesh->nodes[k].type == type) out.push_back(static_cast<int>(k));
    }
  }

  // A node's text starts where its type puts it (after the point list's
  // count and offset on a region, occluder or portal node); "" when none.
  const char* GetNodeText(const CMeshInstance& instance, int nodeIndex) override {
    // NodeOf serves only as the range check here, because the mesh call takes an unsigned index.
    const MeshData* mesh = NodeOf(instance, nodeIndex) != nullptr ? instance.GetMesh() : nullptr;
    const char* text = mesh != nullptr ? mesh->GetNodeText(static_cast<uint32_t>(nodeIndex)) : nullptr;
    return text != nullptr ? text : "";
  }

  COrientation GetNodeWorldFrame(CMeshInstance& instance, int nodeIndex) override {
    COrientation frame;
    // Identity is the answer for an index that names no node.
    frame.SetIdentity();
    if (NodeOf(instance, nodeIndex) != nullptr) instance.GetNodeWorldMatrix(static_cast<uint32_t>(nodeIndex), frame);
    return frame;
  }
};

}  // namespace

CMeshInstanceServices& GetMeshInstanceServiceAdapter() {
  static MeshInstanceServiceAdapter adapter;
  return adapter;
}

void InstallMeshInstanceServices() {
  SetMeshInstanceServices(&GetMeshInstanceServiceAdapter());
  GetMeshSectionHooks().listsOf = [](CMeshInstance& instance) { return &instance.GetSectionLists(); };
}
