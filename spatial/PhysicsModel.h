#pragma once
// The physics description of a rigid body, read from its mesh: point masses
// give mass, centre of mass and inertia, spheres the collision shape, and a
// physical-environment node (type 50) gravity, drag, rest thresholds and the
// body's surface. Wheels read their parameter block (node type 53) and rig
// from their sub-mesh.
#include <cstdint>
#include <vector>

#include "framework/Box.h"
#include "framework/Matrix.h"
#include "framework/Vector.h"
#include "spatial/SphereTree.h"
#include "spatial/SurfaceMaterial.h"

class ByteReader;
class ByteWriter;
class CResourceRegistry;
class MeshData;

inline constexpr uint32_t kPointMassNode = 1;
inline constexpr uint32_t kCollisionSphereNode = 2;
inline constexpr uint32_t kEnvironmentNode = 50;
inline constexpr uint32_t kWheelParamsNode = 53;
// Stored sizes of the environment and wheel-parameter blocks.
inline constexpr uint32_t kEnvironmentBlockSize = 92;
inline constexpr uint32_t kWheelBlockSize = 84;

struct PhysicalEnvironment {
  PhysicalEnvironment();

  // Reads the stored block: the node's bytes (at most the block's size) over
  // the start of the defaults' image, so a short block keeps the rest.
  void ReadBlock(const uint8_t* data, uint32_t size);
  void WriteBlock(ByteWriter& out) const;
  // Reads a whole block image.
  void ReadImage(ByteReader& in);

  TVector Gravity;
  TVector LinearDrag;   // per body axis
  TVector AngularDrag;  // per body axis
  float RestSpeed = 0.5f;
  TVector RestAngularSpeed;  // per body axis
  float AnchorImpulse = 0.0f;  // above 0: starts anchored until struck this hard
  float TotalMass = -1.0f;     // above 0: the point masses are scaled to sum to it
  SurfaceMaterial BodySurface;
};

struct PointMass {
  TVector Position;
  float Radius = 0.0f;  // a solid sphere of this radius
  float Mass = 0.0f;
};

struct MassProperties {
  // Fills the record from the point masses and gives their centre of mass.
  void Compute(TVector& centre, uint32_t count, const PointMass* masses);

  float Mass = 0.0f;
  float InverseMass = 0.0f;
  TMatrix Inertia;  // about the centre of mass, body axes
  TMatrix InverseInertia;
};

class PhysicsModel {
 public:
  PhysicsModel();
  ~PhysicsModel();
  PhysicsModel(const PhysicsModel&) = delete;
  PhysicsModel& operator=(const PhysicsModel&) = delete;

  // Fills the model from the mesh and keeps it; the mesh is re-centred on the
  // centre of mass. False (the mesh not kept) without mesh services.
  bool BuildFromMesh(MeshData* mesh);

  MeshData* Mesh = nullptr;  // owned
  SphereTreeNode Spheres;    // children: the collision spheres
  TBox RotatedBounds;        // holds the model in every orientation
  TBox ModelBounds;
  ::MassProperties MassProperties;
  PhysicalEnvironment Environment;
};

struct WheelParams {
  WheelParams();

  // Fills the node indices, the stored block and the derived geometry from
  // the wheel's sub-mesh; true.
  bool FindRigNodes(MeshData* wheelMesh);
  void ReadBlock(const uint8_t* data, uint32_t size);
  void WriteBlock(ByteWriter& out) const;
  void ReadImage(ByteReader& in);

  float Damping = 5000.0f;
  float Stiffness = 20000.0f;
  float WheelMass = 10.0f;
  float LoadShare = 0.25f;
  SurfaceMaterial TyreSurface;
  SurfaceMaterial SlideSurface;
  uint8_t Flag0 = 1;
  uint8_t Flag1 = 1;
  int32_t WheelNode = -1;
  int32_t SuspensionNode = -1;
  int32_t AxleNode = -1;
  int32_t DrivetrainNode = -1;
  TVector MountPoint;
  TVector SuspensionDirection;
  float SuspensionLength = 0.0f;
  float WheelRadius = 0.0f;
  float WheelInertia = 0.0f;
};

// Stored surface records (32 bytes).
void ReadSurfaceRecord(ByteReader& in, SurfaceMaterial& out);
void WriteSurfaceRecord(ByteWriter& out, const SurfaceMaterial& surface);

// The registry's builder for meshes with an environment node: a new model
// that keeps the mesh, or null (the mesh stays the registry's).
void* BuildPhysicsModelResource(void* mesh);
void DestroyPhysicsModelResource(void* model);
// Installs the two above for kResourcePhysicsModel.
bool RegisterPhysicsModelBuilder(CResourceRegistry& registry);
