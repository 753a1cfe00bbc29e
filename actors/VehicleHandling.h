#pragma once
// A vehicle's behaviour as data: the rigid-body model of its mesh, the
// handling block stored in the mesh (node type 51), the damage and inventory
// blocks, one wheel set-up per wheel sub-mesh and an optional linked model
// that describes a trailer. Built once per vehicle mesh by the registry and
// shared by every vehicle made from it.
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/Body.h"
#include "framework/ResourceRegistry.h"
#include "spatial/PhysicsModel.h"

class ByteReader;
class ByteWriter;
class CResourceRegistry;
class MeshData;

inline constexpr uint32_t kVehicleDamageNode = 52;
inline constexpr uint32_t kVehicleInventoryNode = 59;
inline constexpr uint32_t kHandlingBlockSize = 168;
inline constexpr uint32_t kInventoryBlockWords = 33;
inline constexpr uint32_t kDriveCurveSize = 8;
// The speed (m/s, 100 km/h) at which the steering rates reach their high values.
inline constexpr float kHighSteerSpeed = 27.77f;

enum VehicleDriveType : uint32_t {
  kFrontWheelDrive = 0,
  kRearWheelDrive = 1,
  kFourWheelDrive = 2,
  kAircraft = 3,
};

struct DriveCurvePoint {
  float Speed = 0.0f;  // wheel ground speed, m/s
  float Force = 0.0f;
};

struct DriveCurve {
  DriveCurve();
  // The drive force at the speed, interpolated between the points in use and
  // held at the first and last; never extrapolated.
  float Evaluate(float speed) const;
  // The points in use: the stored count kept within 1 to 8.
  uint32_t UsedPoints() const;

  uint32_t PointCount = 1;
  DriveCurvePoint Points[kDriveCurveSize];
};

struct VehicleHandling {
  // The stored block: at most 168 bytes over the defaults, so a short block
  // keeps the rest.
  void ReadBlock(const uint8_t* data, uint32_t size);
  void WriteBlock(ByteWriter& out) const;
  void ReadImage(ByteReader& in);

  float GetSteerRate(float speed) const;
  float GetReturnRate(float speed) const;

  uint32_t DriveType = kFrontWheelDrive;
  float MaxSteer = 0.78f;
  float SteerRateLow = 5.0f;
  float ReturnRateLow = 8.0f;
  float SteerRateHigh = 0.2f;
  float ReturnRateHigh = 0.2f;
  float Reserved24 = 0.4f;
  float RearSteerRatio = 0.0f;
  DriveCurve Curve;
  float BoostMax = 8.0f;
  float BoostStart = 4.0f;
  float BoostRecharge = 0.08f;
  float BoostDriveFactor = 2.5f;
  float BoostForce = 0.0f;
  float SkidTorque = 10000.0f;
  float DriveScale = 1.0f;
  float JumpSpeed = 10.0f;
  float ThrottleRamp = 1.0f;
  float AnalogSteerHigh = 0.02f;
  float AnalogSteerExponent = 1.0f;
  float SensitivityExponentLow = 1.0f;
  float SensitivityExponentHigh = 1.0f;
  float Reserved152 = 40.0f;
  float FuelStart = 50.0f;
  float FuelCapacity = 50.0f;
  float FuelUse = 1.0f;
};

// The damage block as a vehicle mesh stores it (node type 52, at most 32 bytes).
void ReadDamageBlock(DamageBlock& block, const uint8_t* data, uint32_t size);
void WriteDamageBlock(ByteWriter& out, const DamageBlock& block);

// The inventory block (node type 59, at most 132 bytes): the inventory value,
// then 32 words that only travel with it.
struct VehicleInventoryBlock {
  VehicleInventoryBlock();
  void ReadBlock(const uint8_t* data, uint32_t size);
  void WriteBlock(ByteWriter& out) const;
  void ReadImage(ByteReader& in);

  uint32_t Words[kInventoryBlockWords] = {};
  uint32_t InventoryValue() const { return Words[0]; }
};

class VehicleModel {
 public:
  VehicleModel() = default;
  ~VehicleModel();
  VehicleModel(const VehicleModel&) = delete;
  VehicleModel& operator=(const VehicleModel&) = delete;

  // Fills the model from the mesh, which the physics model then keeps;
  // false (the mesh not kept) when the physics model cannot be built.
  bool BuildFromMesh(MeshData* mesh);

  PhysicsModel Physics;
  VehicleHandling Handling;
  DamageBlock Damage;
  VehicleInventoryBlock Inventory;
  std::vector<WheelParams> Wheels;
  std::unique_ptr<VehicleModel> Linked;  // a trailer; its mesh is a child of this model's mesh
  // Where the trailer hangs: the place of the node that holds its mesh, in this model's frame.
  TVector LinkedHitch;
  // As a trailer, this model's own hitch (its node of type 50002) in its frame.
  TVector Hitch;

 private:
  // The linked meshes that are wheels, in linked-mesh order.
  static std::vector<uint32_t> WheelMeshes(const MeshData& mesh);
  void AddWheelSpheres(MeshData& mesh);
  void ReadWheels(MeshData& mesh);
  void BuildLinkedModel(MeshData& mesh);
};

// The registry's builder for meshes with a handling node.
void* BuildVehicleModelResource(void* mesh);
void DestroyVehicleModelResource(void* model);
// Installs the two above for kResourceVehicleModel.
bool RegisterVehicleModelBuilder(CResourceRegistry& registry);
