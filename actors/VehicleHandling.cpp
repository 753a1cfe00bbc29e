/*
 * Turns the blocks stored in a vehicle's mesh into a VehicleModel and answers speed-dependent
 * questions from them. Each stored block is laid over an image of the record's present values, so
 * short or absent data leaves those values standing. VehicleModel::BuildFromMesh runs the order:
 * blocks and hitch first, then wheel spheres added to the mesh, then the physics model, then the
 * wheels and a trailer, which is built by the same method one level down. The resource functions
 * at the end hand finished models to the registry as untyped pointers.
 */
#include "actors/VehicleHandling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/ResourceRegistry.h"
#include "mesh/MeshData.h"
#include "mesh/MeshNode.h"
#include "spatial/PhysicsMeshServices.h"

namespace {

constexpr uint32_t kLinkedModelMeshFlag = 0x10;
constexpr uint32_t kHitchNodeType = 50002;
// How far a wheel's collision sphere reaches past the tyre's half height.
constexpr float kWheelSphereMargin = 0.01f;

// A stored block over the record's defaults: the default image is written,
// its start overwritten by as many stored bytes as the block holds, and the
// image read back whole.
template <typename Record>
void OverlayStoredBlock(Record& record, const uint8_t* data, uint32_t size, uint32_t blockSize) {
  ByteWriter image;
  record.WriteBlock(image);
  std::vector<uint8_t> bytes = image.Buffer();
  // The smallest of the three sizes bounds the copy, so bytes past the block or past the image are
  // ignored. Example: a 40-byte handling block covers the drive type, seven floats, the point
  // count and the first point's speed, while that point's force keeps its 3000.
  const uint32_t n = std::min({size, blockSize, static_cast<uint32_t>(bytes.size())});
  if (data != nullptr && n > 0) std::memcpy(bytes.data(), data, n);
  ByteReader in(bytes.data(), bytes.size());
  record.ReadImage(in);
}

// The float fields of a handling block in stored order: seven before the
// drive curve, then the rest up to fuelUse.
constexpr size_t kFloatsBeforeCurve = 7;
// This order is the stored layout, shared by WriteBlock and ReadImage, so moving an entry changes
// the format for both. Index 7, BoostMax, is the first float after the curve. The pointers refer
// into h and are valid only while it lives.
std::array<float*, 24> HandlingFloats(VehicleHandling& h) {
  return {&h.MaxSteer,         &h.SteerRateLow,           &h.ReturnRateLow,          &h.SteerRateHigh,
          &h.ReturnRateHigh,   &h.Reserved24,             &h.RearSteerRatio,         &h.BoostMax,
          &h.BoostStart,       &h.BoostRecharge,          &h.BoostDriveFactor,       &h.BoostForce,
          &h.SkidTorque,       &h.DriveScale,             &h.JumpSpeed,              &h.ThrottleRamp,
          &h.AnalogSteerHigh,  &h.AnalogSteerExponent,    &h.SensitivityExponentLow, &h.SensitivityExponentHigh,
          &h.Reserved152,      &h.FuelStart,              &h.FuelCapacity,           &h.FuelUse};
}

const MeshNode* FindNode(const MeshData& mesh, uint32_t type) {
  const int32_t index = mesh.FindNodeByType(type);
  return index >= 0 ? mesh.GetNode(static_cast<uint32_t>(index)) : nullptr;
}

// Negative speeds count as 0 and speeds above kHighSteerSpeed as 1, so the rates never leave the
// span between their low and high values.
float SpeedShare(float speed) { return std::clamp(speed / kHighSteerSpeed, 0.0f, 1.0f); }

}  // namespace

// ---- DriveCurve ----

DriveCurve::DriveCurve() { Points[0] = DriveCurvePoint{0.0f, 3000.0f}; }

// A count of 0 gives 1 and a count of 20 gives 8, which keeps Points[count - 1] inside the array.
// PointCount itself stays as stored and is written back unchanged.
uint32_t DriveCurve::UsedPoints() const { return std::clamp<uint32_t>(PointCount, 1, kDriveCurveSize); }

float DriveCurve::Evaluate(float speed) const {
  const uint32_t count = UsedPoints();
  // The negated test also sends a NaN speed to the first point's force.
  if (!(speed > Points[0].Speed)) return Points[0].Force;
  const DriveCurvePoint& last = Points[count - 1];
  if (speed >= last.Speed) return last.Force;
  for (uint32_t i = 1; i < count; ++i) {
    // Stops at the first point above the speed, so its predecessor is not above it. Where two
    // points share a speed, the later one's force applies at exactly that speed.
    if (!(Points[i].Speed > speed)) continue;
    const DriveCurvePoint& a = Points[i - 1];
    const DriveCurvePoint& b = Points[i];
    const float span = b.Speed - a.Speed;
    // Example: between (0, 3000) and (10, 1000) a speed of 4 gives t = 0.4 and a force of 2200.
    const float t = span > 0.0f ? std::clamp((speed - a.Speed) / span, 0.0f, 1.0f) : 1.0f;
    return a.Force + (b.Force - a.Force) * t;
  }
  return last.Force;
}

// ---- VehicleHandling ----

void VehicleHandling::ReadBlock(const uint8_t* data, uint32_t size) {
  OverlayStoredBlock(*this, data, size, kHandlingBlockSize);
}

void VehicleHandling::WriteBlock(ByteWriter& out) const {
  // HandlingFloats needs a non-const record; the copy lets this const method share its field
  // order.
  VehicleHandling copy = *this;
  const auto fields = HandlingFloats(copy);
  out.U32(DriveType);
  for (size_t i = 0; i < kFloatsBeforeCurve; ++i) out.F32(*fields[i]);
  out.U32(Curve.PointCount);
  for (const DriveCurvePoint& point : Curve.Points) {
    out.F32(point.Speed);
    out.F32(point.Force);
  }
  for (size_t i = kFloatsBeforeCurve; i < fields.size(); ++i) out.F32(*fields[i]);
}

void VehicleHandling::ReadImage(ByteReader& in) {
  VehicleHandling read;
  const auto fields = HandlingFloats(read);
  read.DriveType = in.U32();
  for (size_t i = 0; i < kFloatsBeforeCurve; ++i) *fields[i] = in.F32();
  read.Curve.PointCount = in.U32();
  for (DriveCurvePoint& point : read.Curve.Points) {
    point.Speed = in.F32();
    point.Force = in.F32();
  }
  for (size_t i = kFloatsBeforeCurve; i < fields.size(); ++i) *fields[i] = in.F32();
  // Values are gathered in a separate record and taken over only after a complete read, so a
  // failed one changes nothing.
  if (in.Ok()) *this = read;
}

float VehicleHandling::GetSteerRate(float speed) const {
  // With the defaults, 13.885 m/s is a share of 0.5 and gives a rate of 2.6, halfway between 5.0
  // and 0.2.
  return std::lerp(SteerRateLow, SteerRateHigh, SpeedShare(speed));
}

float VehicleHandling::GetReturnRate(float speed) const {
  return std::lerp(ReturnRateLow, ReturnRateHigh, SpeedShare(speed));
}

// ---- damage and inventory blocks ----

namespace {

// The damage block as a record of the overlay.
struct StoredDamageBlock {
  // A reference, so ReadImage changes the caller's block directly.
  DamageBlock& block;
  void WriteBlock(ByteWriter& out) const { WriteDamageBlock(out, block); }
  void ReadImage(ByteReader& in) {
    DamageBlock read;
    // The order must match the array in WriteDamageBlock, since the image written there is read
    // back here.
    float* fields[] = {&read.MaxDamage,          &read.ImpactSpeedThreshold,    &read.ReservedA,
                       &read.ReservedB,          &read.ImpactDamageFactor,      &read.ContactImpulseThreshold,
                       &read.ContactDamageFactor, &read.DamageToFraction};
    for (float* field : fields) *field = in.F32();
    if (in.Ok()) block = read;
  }
};

}  // namespace

void WriteDamageBlock(ByteWriter& out, const DamageBlock& block) {
  const float fields[] = {block.MaxDamage,          block.ImpactSpeedThreshold,    block.ReservedA,
                          block.ReservedB,          block.ImpactDamageFactor,      block.ContactImpulseThreshold,
                          block.ContactDamageFactor, block.DamageToFraction};
  for (float field : fields) out.F32(field);
}

void ReadDamageBlock(DamageBlock& block, const uint8_t* data, uint32_t size) {
  StoredDamageBlock stored{block};
  OverlayStoredBlock(stored, data, size, kDamageBlockSize);
}

// These starting values survive where the stored block does not reach: a 4-byte block replaces
// only Words[0], the inventory value.
VehicleInventoryBlock::VehicleInventoryBlock() {
  Words[0] = 100;
  Words[1] = 400;
  Words[2] = 16;
}

void VehicleInventoryBlock::ReadBlock(const uint8_t* data, uint32_t size) {
  OverlayStoredBlock(*this, data, size, kInventoryBlockWords * 4);
}

void VehicleInventoryBlock::WriteBlock(ByteWriter& out) const {
  for (uint32_t word : Words) out.U32(word);
}

void VehicleInventoryBlock::ReadImage(ByteReader& in) {
  uint32_t read[kInventoryBlockWords];
  for (uint32_t& word : read) word = in.U32();
  if (in.Ok()) std::copy(std::begin(read), std::end(read), Words);
}

// ---- VehicleModel ----

VehicleModel::~VehicleModel() {
  // The trailer's mesh is one of this model's sub-meshes, which this model's
  // mesh frees with itself.
  if (Linked) Linked->Physics.Mesh = nullptr;
  // The trailer's own destructor does the same for a trailer linked to it in turn.
  Linked.reset();
}

bool VehicleModel::BuildFromMesh(MeshData* mesh) {
  if (mesh == nullptr) return false;
  if (const MeshNode* node = FindNode(*mesh, kVehicleHandlingNode)) Handling.ReadBlock(node->Data(), node->DataSize());
  if (const MeshNode* node = FindNode(*mesh, kVehicleDamageNode)) ReadDamageBlock(Damage, node->Data(), node->DataSize());
  if (const MeshNode* node = FindNode(*mesh, kVehicleInventoryNode))
    Inventory.ReadBlock(node->Data(), node->DataSize());
  if (const MeshNode* node = FindNode(*mesh, kHitchNodeType)) Hitch = node->position;
  // The spheres go in first so that the physics model collides with the wheels.
  AddWheelSpheres(*mesh);
  // Wheels and trailer follow only on success, so a failed build leaves Wheels empty and Linked
  // null on a new model.
  if (!Physics.BuildFromMesh(mesh)) return false;
  ReadWheels(*mesh);
  BuildLinkedModel(*mesh);
  return true;
}

std::vector<uint32_t> VehicleModel::WheelMeshes(const MeshData& mesh) {
  std::vector<uint32_t> wheels;
  for (uint32_t i = 0; i < mesh.linkedMeshes.size(); ++i) {
    const MeshData* child = mesh.GetLinkedMesh(i);
    // The match is case-sensitive and finds the word anywhere in the name: "wheel_fl" counts,
    // "Wheel_fl" does not. Only indices of non-null children are returned, which is why the
    // callers use them unchecked.
    if (child != nullptr && child->name.find("wheel") != std::string::npos) wheels.push_back(i);
  }
  return wheels;
}

void VehicleModel::AddWheelSpheres(MeshData& mesh) {
  CPhysicsMeshServices* services = GetPhysicsMeshServices();
  if (services == nullptr) return;
  for (uint32_t i : WheelMeshes(mesh)) {
    MeshData& wheel = *mesh.GetLinkedMesh(i);
    PhysicsMeshNode centre;
    COrientation mount;
    // A wheel without its centre node has no place for a sphere; it still rolls on its rig.
    if (!services->FindNodeByType(wheel, kWheelParamsNode, centre) || !services->GetLinkedMeshFrame(mesh, i, mount))
      continue;
    const TBox box = services->GetBoundingBox(wheel);
    // Half the height of the wheel's box plus the margin: a tyre 0.6 high gets a radius of 0.31.
    const float radius = (box.max.z - box.min.z) * 0.5f + kWheelSphereMargin;
    MeshNode sphere;
    sphere.type = kCollisionSphereNode;
    // The centre is given in the wheel's frame; the mount carries it into the vehicle's, where the
    // sphere node lives.
    sphere.position = mount.TransformPoint(centre.Frame.GetPosition());
    sphere.SetData(&radius, sizeof radius);
    mesh.AddNode(sphere, false, kMeshNone);
  }
}

void VehicleModel::ReadWheels(MeshData& mesh) {
  for (uint32_t i : WheelMeshes(mesh)) {
    MeshData* child = mesh.GetLinkedMesh(i);
    // A wheel without a parameter node still gets an entry with default values, so Wheels stays in
    // step with WheelMeshes. The reference holds only until the next emplace_back.
    WheelParams& wheel = Wheels.emplace_back();
    if (const MeshNode* node = FindNode(*child, kWheelParamsNode)) wheel.ReadBlock(node->Data(), node->DataSize());
    wheel.FindRigNodes(child);
  }
}

void VehicleModel::BuildLinkedModel(MeshData& mesh) {
  for (uint32_t i = 0; i < mesh.linkedMeshes.size(); ++i) {
    MeshData* child = mesh.GetLinkedMesh(i);
    // The first child with a handling node is taken as the trailer; the search ends there even if
    // its build fails.
    if (child == nullptr || FindNode(*child, kVehicleHandlingNode) == nullptr) continue;
    // Set before the build, so that the flag is already in place while the trailer's physics model
    // is made.
    child->flags |= kLinkedModelMeshFlag;
    auto linked = std::make_unique<VehicleModel>();
    if (!linked->BuildFromMesh(child)) return;
    Linked = std::move(linked);
    // linkedMeshNodes runs parallel to linkedMeshes. Without an entry or node for this child,
    // LinkedHitch keeps its initial value.
    const MeshNode* holder = i < mesh.linkedMeshNodes.size() ? mesh.GetNode(mesh.linkedMeshNodes[i]) : nullptr;
    if (holder != nullptr) LinkedHitch = holder->position;
    return;
  }
}

void* BuildVehicleModelResource(void* mesh) {
  auto model = std::make_unique<VehicleModel>();
  if (!model->BuildFromMesh(static_cast<MeshData*>(mesh))) return nullptr;
  // Ownership passes to the caller, to be ended by DestroyVehicleModelResource; on the failure
  // path above, the unique_ptr frees the model.
  return model.release();
}

// The pointer must come from BuildVehicleModelResource, as the cast cannot check its type; null is
// harmless.
void DestroyVehicleModelResource(void* model) { delete static_cast<VehicleModel*>(model); }

bool RegisterVehicleModelBuilder(CResourceRegistry& registry) {
  return registry.SetMeshModelBuilder(kResourceVehicleModel, BuildVehicleModelResource, DestroyVehicleModelResource);
}
