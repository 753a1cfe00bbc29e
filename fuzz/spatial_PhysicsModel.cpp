// Feeds arbitrary mesh nodes to the physics-model builder and the wheel rig:
// point masses, collision spheres, environment and wheel-parameter blocks of
// any length. Input: records of u8 node kind, u8 data size, three f32 of
// position, then the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "spatial/PhysicsMeshServices.h"
#include "spatial/PhysicsModel.h"

namespace {

// Builds a body mesh and a wheel mesh from the input's records and gives them to the physics code
// through the CPhysicsMeshServices interface. A Mesh travels as a MeshData pointer, and Services
// casts it back when it is asked for nodes, owners or linked meshes. The services are registered
// before anything is built. Whatever the nodes hold, both the model build and the search for the
// wheel's rig must succeed.
struct Node {
  uint32_t type;
  COrientation frame;
  std::vector<uint8_t> data;
};

struct Mesh {
  std::vector<Node> nodes;
  std::string name;
  Mesh* owner = nullptr;
  std::vector<Mesh*> linked;
};

// Only pointers made by Real may arrive here: a genuine MeshData would be read with the layout of
// a Mesh.
Mesh& Fake(const MeshData& mesh) { return *reinterpret_cast<Mesh*>(const_cast<MeshData*>(&mesh)); }
MeshData* Real(Mesh& mesh) { return reinterpret_cast<MeshData*>(&mesh); }

class Services : public CPhysicsMeshServices {
 public:
  bool FindNodeByType(const MeshData& mesh, uint32_t type, PhysicsMeshNode& out) override {
    std::vector<PhysicsMeshNode> all;
    CollectNodesByType(mesh, type, all);
    if (all.empty()) return false;
    out = all[0];
    return true;
  }
  void CollectNodesByType(const MeshData& mesh, uint32_t type, std::vector<PhysicsMeshNode>& out) override {
    for (const Node& node : Fake(mesh).nodes) {
      if (node.type != type) continue;
      PhysicsMeshNode view;
      view.Frame = node.frame;
      // The view borrows the node's bytes, so it holds only while the mesh's node list stays
      // unchanged.
      view.Data = node.data.empty() ? nullptr : node.data.data();
      view.Size = static_cast<uint32_t>(node.data.size());
      out.push_back(view);
    }
  }
  // Changes the mesh itself, so later lookups return the shifted positions: a node at x = 5 with
  // t.x = 2 ends at 3.
  void BakeTranslation(MeshData& mesh, const TVector& t) override {
    for (Node& node : Fake(mesh).nodes) node.frame.position = node.frame.position - t;
  }
  float GetRadius(const MeshData&) override { return 1.0f; }
  TBox GetBoundingBox(const MeshData&) override { return TBox(TVector(-1, -1, -1), TVector(1, 1, 1)); }
  // Nothing to free, since the meshes are locals of the entry function.
  void Release(MeshData*) override {}
  MeshData* GetOwner(MeshData& mesh) override { return Fake(mesh).owner ? Real(*Fake(mesh).owner) : nullptr; }
  uint32_t GetLinkedMeshCount(const MeshData& owner) override {
    return static_cast<uint32_t>(Fake(owner).linked.size());
  }
  MeshData* GetLinkedMesh(MeshData& owner, uint32_t i) override { return Real(*Fake(owner).linked[i]); }
  bool GetLinkedMeshFrame(const MeshData&, uint32_t, COrientation& out) override {
    out.SetIdentity();
    return true;
  }
  const char* GetName(const MeshData& mesh) override { return Fake(mesh).name.c_str(); }
};

constexpr uint32_t kTypes[4] = {kPointMassNode, kCollisionSphereNode, kEnvironmentNode, kWheelParamsNode};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Services services;
  SetPhysicsMeshServices(&services);
  Mesh body;
  Mesh wheel;
  wheel.name = "wheel=1";
  wheel.owner = &body;
  Mesh suspension;
  suspension.name = "suspension=1";
  body.linked = {&wheel, &suspension};
  ByteReader in(data, size);
  while (in.Remaining() > 0) {
    Node node;
    const uint8_t kind = in.U8();
    const uint8_t length = in.U8();
    // The low two bits choose the type and the top bit chooses the mesh: 0x81 is a collision
    // sphere on the wheel, as 129 % 4 is 1.
    node.type = kTypes[kind % 4];
    node.frame.position.x = in.F32();
    node.frame.position.y = in.F32();
    node.frame.position.z = in.F32();
    // A record that claims 200 bytes with 50 left takes those 50, so a cut-off last record is
    // still used.
    const size_t n = length < in.Remaining() ? length : in.Remaining();
    const uint8_t* bytes = in.Take(n);
    if (!in.Ok()) break;
    if (bytes != nullptr) node.data.assign(bytes, bytes + n);
    ((kind & 0x80) != 0 ? wheel : body).nodes.push_back(node);
  }
  {
    PhysicsModel model;
    if (!model.BuildFromMesh(Real(body))) std::abort();
    // Detaches the local body first, so that the model's destructor finds no mesh to act on.
    model.Mesh = nullptr;
  }
  WheelParams params;
  if (!params.FindRigNodes(Real(wheel))) std::abort();
  // The wheel was put first in body.linked, hence index 0.
  if (params.WheelNode != 0) std::abort();
  return 0;
}
