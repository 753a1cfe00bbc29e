/*
 * Turns the typed nodes of a mesh into the mass, inertia, bounds and collision spheres of a rigid
 * body, and a wheel's sub-mesh into its parameters and rig. BuildFromMesh reads the environment
 * first, then the point masses, moves the mesh origin to their centre, and only then reads the
 * spheres, so these are relative to the centre of mass. Stored blocks are laid over an image of
 * the current values, which makes WriteBlock and ReadImage of a record depend on the same field
 * order. The registry functions at the end wrap building and deletion, and mesh access goes
 * through the installed mesh services.
 */
#include "spatial/PhysicsModel.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "framework/ResourceRegistry.h"
#include "spatial/PhysicsMeshServices.h"

namespace {

// Six samples at sqrt(3/5) of the radius have the inertia of a solid sphere.
constexpr float kSampleOffset = 0.7745966f;
// Each of the six samples carries a sixth of the mass. About any axis through the centre four of
// them count: 4/6 x 3/5 = 0.4, the factor of a solid sphere's m r^2.
constexpr float kSampleShare = 0.16666667f;

// The reads go into locals because C++ leaves the evaluation order of function arguments open,
// which could swap the components.
TVector ReadVector(ByteReader& in) {
  const float x = in.F32();
  const float y = in.F32();
  const float z = in.F32();
  return TVector(x, y, z);
}

void WriteVector(ByteWriter& out, const TVector& v) {
  out.F32(v.x);
  out.F32(v.y);
  out.F32(v.z);
}

// The stored block is copied over the image of the current values for as many
// bytes as it holds, then the image is read back whole.
template <typename Record>
void OverlayBlock(Record& record, const uint8_t* data, uint32_t size, uint32_t blockSize) {
  // A 40-byte environment block, for example, replaces gravity, both drags and RestSpeed, while
  // the remaining fields keep their current values. blockSize must equal what WriteBlock emits,
  // since it bounds the copy into that buffer.
  ByteWriter image;
  record.WriteBlock(image);
  std::vector<uint8_t> bytes = image.Buffer();
  const uint32_t n = size < blockSize ? size : blockSize;
  if (data != nullptr && n > 0) std::memcpy(bytes.data(), data, n);
  ByteReader in(bytes.data(), bytes.size());
  record.ReadImage(in);
}

// A float read from a name as a whole number; what no i32 holds gives -1.
int32_t Truncate(float value) {
  // NaN fails both comparisons and so gives -1 too. The test comes first because casting an
  // out-of-range float to an integer is undefined. 3.7 gives 3.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return -1;
  return static_cast<int32_t>(value);
}

// The leading floats of a node's data; missing or non-finite ones read as 0.
void ReadNodeFloats(const PhysicsMeshNode& node, float* out, int count, const char* what) {
  ByteReader in(node.Data, node.Data != nullptr ? node.Size : 0);
  for (int i = 0; i < count; ++i) {
    out[i] = in.F32();
    if (!std::isfinite(out[i])) out[i] = 0.0f;
  }
  if (!in.Ok()) DebugPrintf("PhysicsModel: %s node too short\n", what);
}

TBox CubeAboutOrigin(float halfSize) {
  TBox box;
  box.FromCenterRadius(TVector(0, 0, 0), halfSize);
  return box;
}

}  // namespace

// ---- stored records ----

void ReadSurfaceRecord(ByteReader& in, SurfaceMaterial& out) {
  // The order and widths must match WriteSurfaceRecord: seven floats and two 16-bit values, 32
  // bytes.
  out.StaticFriction = in.F32();
  out.KineticFriction = in.F32();
  out.Restitution = in.F32();
  out.FrictionWeight = in.F32();
  out.RestitutionWeight = in.F32();
  out.Roughness = in.F32();
  out.SurfaceParam7 = in.F32();
  out.Flags = in.U16();
  out.SurfaceId = in.U16();
}

void WriteSurfaceRecord(ByteWriter& out, const SurfaceMaterial& surface) {
  out.F32(surface.StaticFriction);
  out.F32(surface.KineticFriction);
  out.F32(surface.Restitution);
  out.F32(surface.FrictionWeight);
  out.F32(surface.RestitutionWeight);
  out.F32(surface.Roughness);
  out.F32(surface.SurfaceParam7);
  out.U16(surface.Flags);
  out.U16(surface.SurfaceId);
}

// ---- PhysicalEnvironment ----

PhysicalEnvironment::PhysicalEnvironment()
    : Gravity(0.0f, 0.0f, -9.8f),
      LinearDrag(0.1f, 0.1f, 0.1f),
      AngularDrag(0.1f, 0.1f, 0.1f),
      RestAngularSpeed(0.15f, 0.15f, 0.15f) {
  BodySurface.CopyFromTable(kSurfaceConcrete);
}

// Writes 60 bytes of vectors and floats plus the 32-byte surface, which is kEnvironmentBlockSize.
// A field added here needs the same place in ReadImage and a new size.
void PhysicalEnvironment::WriteBlock(ByteWriter& out) const {
  WriteVector(out, Gravity);
  WriteVector(out, LinearDrag);
  WriteVector(out, AngularDrag);
  out.F32(RestSpeed);
  WriteVector(out, RestAngularSpeed);
  out.F32(AnchorImpulse);
  out.F32(TotalMass);
  WriteSurfaceRecord(out, BodySurface);
}

void PhysicalEnvironment::ReadImage(ByteReader& in) {
  Gravity = ReadVector(in);
  LinearDrag = ReadVector(in);
  AngularDrag = ReadVector(in);
  RestSpeed = in.F32();
  RestAngularSpeed = ReadVector(in);
  AnchorImpulse = in.F32();
  TotalMass = in.F32();
  ReadSurfaceRecord(in, BodySurface);
}

void PhysicalEnvironment::ReadBlock(const uint8_t* data, uint32_t size) {
  OverlayBlock(*this, data, size, kEnvironmentBlockSize);
}

// ---- MassProperties ----

void MassProperties::Compute(TVector& centre, uint32_t count, const PointMass* masses) {
  centre = TVector(0, 0, 0);
  // No points give zero mass, identity tensors and FLT_MAX in place of an infinite inverse mass,
  // so no division by zero takes place.
  if (count == 0 || masses == nullptr) {
    Inertia.SetIdentity();
    InverseInertia.SetIdentity();
    Mass = 0.0f;
    InverseMass = FLT_MAX;
    return;
  }
  float sum = 0.0f;
  TVector weighted(0, 0, 0);
  for (uint32_t i = 0; i < count; ++i) {
    sum += masses[i].Mass;
    weighted.Add(masses[i].Position * masses[i].Mass);
  }
  // Weightless points have no centre: they count as no points at all.
  if (sum == 0.0f) {
    Compute(centre, 0, nullptr);
    return;
  }
  centre = weighted * (1.0f / sum);
  Mass = sum;
  InverseMass = 1.0f / sum;

  // Sums m (|r|^2 I - r r^T) over the samples, with r measured from the centre of mass. This
  // covers both the spread of the masses and their own radii, so no separate parallel-axis step is
  // needed.
  float tensor[9] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const float m = masses[i].Mass * kSampleShare;
    const float offset = kSampleOffset * masses[i].Radius;
    for (int axis = 0; axis < 3; ++axis) {
      for (float sign : {1.0f, -1.0f}) {
        TVector sample = masses[i].Position;
        (axis == 0 ? sample.x : (axis == 1 ? sample.y : sample.z)) += sign * offset;
        const TVector r = sample - centre;
        const float rr[3] = {r.x, r.y, r.z};
        const float length2 = r.Dot(r);
        for (int row = 0; row < 3; ++row)
          for (int column = 0; column < 3; ++column)
            tensor[3 * row + column] += m * ((row == column ? length2 : 0.0f) - rr[row] * rr[column]);
      }
    }
  }
  Inertia.SetValues(tensor[0], tensor[1], tensor[2], tensor[3], tensor[4], tensor[5], tensor[6], tensor[7],
                    tensor[8]);
  const float determinant = Inertia.Determinant();
  // The inverse is the adjugate divided by the determinant. A zero or NaN determinant takes the
  // other branch; a lone mass of radius 0 at the origin, for instance, has an all-zero tensor, and
  // its inverse is then stored as zero too.
  if (std::fabs(determinant) > 0.0f) {
    Inertia.Adjugate(InverseInertia);
    InverseInertia.Scale(1.0f / determinant, InverseInertia);
  } else {
    InverseInertia = Inertia;
  }
}

// ---- PhysicsModel ----

PhysicsModel::PhysicsModel() {
  Spheres.Centre = TVector(0, 0, 0);
  RotatedBounds.Zero();
  ModelBounds.Zero();
}

PhysicsModel::~PhysicsModel() {
  if (Mesh != nullptr) {
    // The mesh can only be released through the services, so they must stay installed until the
    // models are gone.
    if (CPhysicsMeshServices* services = GetPhysicsMeshServices()) services->Release(Mesh);
    Mesh = nullptr;
  }
  Spheres.FreeChildren();
}

bool PhysicsModel::BuildFromMesh(MeshData* mesh) {
  CPhysicsMeshServices* services = GetPhysicsMeshServices();
  if (services == nullptr || mesh == nullptr) {
    DebugPrintf("PhysicsModel: no mesh to build from\n");
    return false;
  }
  // Ownership passes here, after the checks, so on false the destructor finds no mesh and the
  // caller still has it.
  Mesh = mesh;
  PhysicsMeshNode environment;
  if (services->FindNodeByType(*mesh, kEnvironmentNode, environment))
    Environment.ReadBlock(environment.Data, environment.Size);

  std::vector<PhysicsMeshNode> nodes;
  services->CollectNodesByType(*mesh, kPointMassNode, nodes);
  std::vector<PointMass> masses(nodes.size());
  float sum = 0.0f;
  for (size_t i = 0; i < nodes.size(); ++i) {
    masses[i].Position = nodes[i].Frame.position;
    float values[2];
    ReadNodeFloats(nodes[i], values, 2, "point-mass");
    masses[i].Mass = values[0];
    masses[i].Radius = values[1];
    sum += masses[i].Mass;
  }
  // Scaling keeps the proportions: masses 2 and 3 with a TotalMass of 100 become 40 and 60. The
  // default of -1 leaves them as read.
  if (Environment.TotalMass > 0.0f && sum != 0.0f) {
    const float scale = Environment.TotalMass / sum;
    for (PointMass& mass : masses) mass.Mass *= scale;
  }
  TVector centre;
  MassProperties.Compute(centre, static_cast<uint32_t>(masses.size()), masses.data());
  // Changes the mesh, so node data collected before it must not be used afterwards; the sphere
  // nodes are collected anew below.
  services->BakeTranslation(*mesh, centre);

  nodes.clear();
  services->CollectNodesByType(*mesh, kCollisionSphereNode, nodes);
  // Starting from a zero-size cube keeps the centre of mass inside ModelBounds even without
  // spheres.
  ModelBounds = CubeAboutOrigin(0.0f);
  Spheres.AllocateChildren(static_cast<uint32_t>(nodes.size()));
  for (size_t i = 0; i < nodes.size(); ++i) {
    float radius = 0.0f;
    ReadNodeFloats(nodes[i], &radius, 1, "collision-sphere");
    const TVector& p = nodes[i].Frame.position;
    SphereTreeNode* child = Spheres.GetChild(static_cast<uint32_t>(i));
    child->SetSphere(p.x, p.y, p.z, radius);
    TBox cube;
    cube.FromCenterRadius(p, radius);
    ModelBounds.Merge(cube);
  }
  Spheres.FitToChildren();
  // Rotation about the origin keeps the distance of the sphere centre, so a centre 3 away with
  // radius 2 never reaches past 5, the half size of the cube.
  RotatedBounds = CubeAboutOrigin(Spheres.Centre.Length() + Spheres.Radius);
  RotatedBounds.Merge(CubeAboutOrigin(services->GetRadius(*mesh)));
  ModelBounds.Merge(services->GetBoundingBox(*mesh));
  return true;
}

// ---- WheelParams ----

WheelParams::WheelParams() {
  TyreSurface.CopyFromTable(kSurfaceDefaultWheel);
  SlideSurface.CopyFromTable(kSurfaceDefaultWheel);
  // Sliding starts with 1.5 times the wheel surface's kinetic friction; a stored block long enough
  // to reach this field replaces it.
  SlideSurface.KineticFriction *= 1.5f;
}

void WheelParams::WriteBlock(ByteWriter& out) const {
  out.F32(Damping);
  out.F32(Stiffness);
  out.F32(WheelMass);
  out.F32(LoadShare);
  WriteSurfaceRecord(out, TyreSurface);
  WriteSurfaceRecord(out, SlideSurface);
  out.U8(Flag0);
  out.U8(Flag1);
  // Two filler bytes bring the block to 84 bytes; ReadImage leaves them unread.
  out.U16(0);
}

void WheelParams::ReadImage(ByteReader& in) {
  Damping = in.F32();
  Stiffness = in.F32();
  WheelMass = in.F32();
  LoadShare = in.F32();
  ReadSurfaceRecord(in, TyreSurface);
  ReadSurfaceRecord(in, SlideSurface);
  Flag0 = in.U8();
  Flag1 = in.U8();
}

void WheelParams::ReadBlock(const uint8_t* data, uint32_t size) { OverlayBlock(*this, data, size, kWheelBlockSize); }

bool WheelParams::FindRigNodes(MeshData* wheelMesh) {
  // -1 marks a part that was not found. The indices are reset first so that a repeated call keeps
  // none from an earlier rig.
  WheelNode = SuspensionNode = AxleNode = DrivetrainNode = -1;
  CPhysicsMeshServices* services = GetPhysicsMeshServices();
  if (services == nullptr || wheelMesh == nullptr) return true;
  // Rig parts belong together by number: the wheel numbered 2 takes the suspension, axle and
  // drivetrain numbered 2 among the owner's linked meshes.
  const int32_t number = Truncate(GetFloat(services->GetName(*wheelMesh), "wheel"));
  MeshData* owner = services->GetOwner(*wheelMesh);
  const uint32_t linked = owner != nullptr ? services->GetLinkedMeshCount(*owner) : 0;
  for (uint32_t i = 0; i < linked; ++i) {
    MeshData* sub = services->GetLinkedMesh(*owner, i);
    if (sub == nullptr) continue;
    const auto index = static_cast<int32_t>(i);
    if (sub == wheelMesh) {
      WheelNode = index;
      continue;
    }
    const char* name = services->GetName(*sub);
    auto matches = [&](const char* key) { return Truncate(GetFloat(name, key)) == number; };
    // The first key present decides the kind, even when its number differs. If several parts
    // match, the last one wins.
    if (HasKey(name, "suspension")) {
      if (matches("suspension")) SuspensionNode = index;
    } else if (HasKey(name, "axle")) {
      if (matches("axle")) AxleNode = index;
    } else if (HasKey(name, "drivetrain")) {
      if (matches("drivetrain")) DrivetrainNode = index;
    }
  }

  PhysicsMeshNode block;
  const bool hasBlock = services->FindNodeByType(*wheelMesh, kWheelParamsNode, block);
  // Must come before the inertia below, which uses the WheelMass that the block may set.
  if (hasBlock) ReadBlock(block.Data, block.Size);

  COrientation placement;
  if (owner != nullptr && WheelNode >= 0 &&
      services->GetLinkedMeshFrame(*owner, static_cast<uint32_t>(WheelNode), placement)) {
    MountPoint = placement.position;
    if (hasBlock) {
      // The block's position marks the end of the travel, carried into the owner's frame. With an
      // unrotated wheel and the block at (0, 0, -0.3), the length is 0.3 and the direction (0, 0,
      // -1).
      const TVector travel = placement.TransformPoint(block.Frame.position) - MountPoint;
      SuspensionLength = travel.Length();
      // A block at the mount point itself gives no direction to travel in.
      SuspensionDirection = SuspensionLength != 0.0f ? travel * (1.0f / SuspensionLength) : TVector(0, 0, 0);
    }
  }
  const TBox box = services->GetBoundingBox(*wheelMesh);
  // The radius is half the height of the box in z, and the inertia is that of a solid disc about
  // its axle: mass 10 and height 0.6 give radius 0.3 and inertia 0.45.
  WheelRadius = (box.max.z - box.min.z) * 0.5f;
  WheelInertia = 0.5f * WheelMass * WheelRadius * WheelRadius;
  return true;
}

// ---- registry ----

void* BuildPhysicsModelResource(void* mesh) {
  auto* model = new PhysicsModel();
  if (!model->BuildFromMesh(static_cast<MeshData*>(mesh))) {
    // Deleting the failed model leaves the mesh alone, because its Mesh is still null.
    delete model;
    return nullptr;
  }
  return model;
}

// The cast back to the real type is needed for the destructor to run, which also releases the
// mesh.
void DestroyPhysicsModelResource(void* model) { delete static_cast<PhysicsModel*>(model); }

bool RegisterPhysicsModelBuilder(CResourceRegistry& registry) {
  return registry.SetMeshModelBuilder(kResourcePhysicsModel, BuildPhysicsModelResource, DestroyPhysicsModelResource);
}
