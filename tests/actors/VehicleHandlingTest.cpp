/*
 * Checks the data a vehicle model is built from: the stored handling, damage and inventory blocks,
 * the drive curve and the speed-dependent steering rates, and then the building of a model from a
 * mesh. The block tests write or lay out raw bytes and read them back, with short and overlong
 * input included. The last test assembles a car mesh by hand and follows its nodes into wheels and
 * collision spheres. That one depends on the mesh physics services, which must be installed before
 * the build and outlive the model.
 */
#include "actors/VehicleHandling.h"

#include <gtest/gtest.h>

#include "framework/ByteWriter.h"
#include "mesh/MeshData.h"
#include "mesh/MeshPhysicsServices.h"

namespace {

std::vector<uint8_t> Image(const VehicleHandling& handling) {
  ByteWriter out;
  handling.WriteBlock(out);
  return out.Buffer();
}

TEST(VehicleHandlingTest, TheStoredBlockIs168BytesWithItsFieldsInPlace) {
  VehicleHandling handling;
  handling.BoostMax = 9.5f;
  handling.FuelUse = 2.0f;
  const std::vector<uint8_t> bytes = Image(handling);
  ASSERT_EQ(bytes.size(), kHandlingBlockSize);
  float boostMax = 0.0f;
  float fuelUse = 0.0f;
  // The offsets are part of the stored format. FuelUse at 164 takes the last four bytes, 164 + 4 =
  // 168, so a field added or moved in front of it breaks existing data.
  std::memcpy(&boostMax, bytes.data() + 100, 4);
  std::memcpy(&fuelUse, bytes.data() + 164, 4);
  EXPECT_FLOAT_EQ(boostMax, 9.5f);
  EXPECT_FLOAT_EQ(fuelUse, 2.0f);
}

TEST(VehicleHandlingTest, ShortBlocksKeepTheRestAndLongOnesAreCut) {
  VehicleHandling stored;
  stored.DriveType = kAircraft;
  stored.MaxSteer = 0.5f;
  stored.FuelUse = 3.0f;
  std::vector<uint8_t> bytes = Image(stored);

  VehicleHandling shortRead;
  // Eight bytes cover just the first two four-byte fields, DriveType and MaxSteer. FuelUse lies
  // beyond them and keeps its default of 1.
  shortRead.ReadBlock(bytes.data(), 8);
  EXPECT_EQ(shortRead.DriveType, kAircraft);
  EXPECT_FLOAT_EQ(shortRead.MaxSteer, 0.5f);
  EXPECT_FLOAT_EQ(shortRead.FuelUse, 1.0f);

  // Adds 32 bytes of 0xFF after the 168 real ones; they must be ignored and not written past the
  // fields.
  bytes.resize(200, 0xFF);
  VehicleHandling longRead;
  longRead.ReadBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_FLOAT_EQ(longRead.FuelUse, 3.0f);

  VehicleHandling none;
  none.ReadBlock(nullptr, 0);
  EXPECT_FLOAT_EQ(none.SteerRateLow, 5.0f);
}

TEST(VehicleHandlingTest, DriveCurveHoldsItsEndsAndInterpolates) {
  DriveCurve flat;
  for (float speed : {-5.0f, 0.0f, 30.0f, 45.0f}) EXPECT_FLOAT_EQ(flat.Evaluate(speed), 3000.0f);

  DriveCurve curve;
  curve.PointCount = 3;
  curve.Points[0] = {5.0f, 1000.0f};
  curve.Points[1] = {10.0f, 2000.0f};
  curve.Points[2] = {20.0f, 0.0f};
  curve.Points[3] = {30.0f, 9999.0f};  // beyond the count: unused
  struct Case {
    float speed;
    float force;
  };
  // Between points the force follows a straight line: 7.5 is halfway from 5 to 10 and gives (1000
  // + 2000) / 2 = 1500. Below the first point and above the last used one the end value holds, so
  // 45 gives 0 and not 9999.
  const Case cases[] = {{-1.0f, 1000.0f}, {5.0f, 1000.0f}, {7.5f, 1500.0f}, {10.0f, 2000.0f},
                        {15.0f, 1000.0f}, {20.0f, 0.0f},   {45.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.speed), c.force) << c.speed;
}

TEST(VehicleHandlingTest, StoredPointCountsOutsideTheTableAreKeptInIt) {
  DriveCurve curve;
  // A count of 0 still yields the default curve's 3000 instead of reading no point at all.
  curve.PointCount = 0;
  EXPECT_FLOAT_EQ(curve.Evaluate(10.0f), 3000.0f);
  curve.PointCount = 1000;
  // With the count cut to the table size, entry 7 is the last in use, so a speed far above it
  // returns its force of 7.
  curve.Points[7] = {1.0f, 7.0f};
  EXPECT_EQ(curve.UsedPoints(), kDriveCurveSize);
  EXPECT_FLOAT_EQ(curve.Evaluate(50.0f), 7.0f);
}

TEST(VehicleHandlingTest, SteeringRatesScaleWithSpeed) {
  VehicleHandling handling;
  EXPECT_FLOAT_EQ(handling.GetSteerRate(0.0f), 5.0f);
  // Reversing counts as standing still here; the rate does not climb above its low-speed value.
  EXPECT_FLOAT_EQ(handling.GetSteerRate(-3.0f), 5.0f);
  EXPECT_FLOAT_EQ(handling.GetSteerRate(kHighSteerSpeed), 0.2f);
  EXPECT_FLOAT_EQ(handling.GetReturnRate(kHighSteerSpeed), 0.2f);
  // Halfway to the high speed the rate is the mean of its two ends: (8 + 0.2) / 2 = 4.1.
  EXPECT_FLOAT_EQ(handling.GetReturnRate(kHighSteerSpeed / 2), 4.1f);
  EXPECT_FLOAT_EQ(handling.GetSteerRate(100.0f), 0.2f);
}

TEST(VehicleHandlingTest, DamageAndInventoryBlocks) {
  DamageBlock block;
  const float stored[2] = {250.0f, 100.0f};
  ReadDamageBlock(block, reinterpret_cast<const uint8_t*>(stored), sizeof stored);
  EXPECT_FLOAT_EQ(block.MaxDamage, 250.0f);
  EXPECT_FLOAT_EQ(block.ImpactSpeedThreshold, 100.0f);
  // The fraction stays 0.01 and does not follow the stored maximum, which would give 1 / 250 =
  // 0.004.
  EXPECT_FLOAT_EQ(block.DamageToFraction, 0.01f);

  VehicleInventoryBlock inventory;
  EXPECT_EQ(inventory.InventoryValue(), 100u);
  const uint32_t words[1] = {7};
  // Three bytes replace the low part of the default 100, leaving 07 00 00 and the old high byte
  // 00, which reads as 7. The second word is not reached and stays 400.
  inventory.ReadBlock(reinterpret_cast<const uint8_t*>(words), 3);  // a torn word keeps its default high byte
  EXPECT_EQ(inventory.InventoryValue(), 7u);
  EXPECT_EQ(inventory.Words[1], 400u);
}

MeshNode NodeOfType(uint32_t type, const TVector& position) {
  MeshNode node;
  node.type = type;
  node.position = position;
  return node;
}

// A sub-mesh hung from a node of the body; a tyre from z -0.4 to 0.4 with its
// centre node (when given) at `centre`.
void HangSubMesh(MeshData& body, const std::string& name, const MeshNode& mount, const TVector* centre) {
  auto child = std::make_unique<MeshData>();
  child->name = name;
  child->owner = &body;
  child->box.min = TVector(-0.3f, -0.3f, -0.4f);
  child->box.max = TVector(0.3f, 0.3f, 0.4f);
  if (centre != nullptr) child->AddNode(NodeOfType(kWheelParamsNode, *centre), false, kMeshNone);
  // Records the index the mount is about to get, so it must come before AddNode. Entry i here
  // belongs to entry i of linkedMeshes.
  body.linkedMeshNodes.push_back(body.NodeCount());
  body.AddNode(mount, false, kMeshNone);
  body.linkedMeshes.push_back(std::move(child));
}

TEST(VehicleModelTest, EachWheelWithACentreGetsACollisionSphereAtItsMount) {
  InstallMeshPhysicsServices();
  auto body = std::make_unique<MeshData>();
  body->name = "car";
  body->AddNode(NodeOfType(kVehicleHandlingNode, TVector()), false, kMeshNone);
  const float roofRadius = 2.0f;
  MeshNode roof = NodeOfType(kCollisionSphereNode, TVector(0, 0, 3));
  roof.SetData(&roofRadius, sizeof roofRadius);
  body->AddNode(roof, false, kMeshNone);

  // The front mount is turned a quarter about z: its x axis points along +y.
  MeshNode front = NodeOfType(0, TVector(1, 1, 0));
  // Each row is one axis of the mount, so the sub-mesh's y axis ends up along -x.
  const float quarterTurn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  std::copy(std::begin(quarterTurn), std::end(quarterTurn), front.rotation);
  const TVector frontCentre(0, 0.1f, 0.2f);
  const TVector rearCentre(0, 0, 0);
  HangSubMesh(*body, "wheel_fl", front, &frontCentre);
  HangSubMesh(*body, "Wheel1", NodeOfType(0, TVector(5, 0, 0)), &rearCentre);  // the capital spells no wheel
  HangSubMesh(*body, "rear_wheel", NodeOfType(0, TVector(-1, 0, 0)), &rearCentre);
  HangSubMesh(*body, "wheel_bare", NodeOfType(0, TVector(-2, 0, 0)), nullptr);

  // The model hands its mesh back to the services as it goes, so it goes first.
  auto model = std::make_unique<VehicleModel>();
  // Ownership leaves the unique_ptr here, and the model is then responsible for the mesh.
  ASSERT_TRUE(model->BuildFromMesh(body.release()));
  // Names are matched with case but anywhere in the text: wheel_fl, rear_wheel and wheel_bare
  // count, Wheel1 does not.
  EXPECT_EQ(model->Wheels.size(), 3u) << "a wheel without its centre node still rolls";
  const SphereTreeNode& spheres = model->Physics.Spheres;
  ASSERT_EQ(spheres.ChildCount, 3u) << "the body's own sphere and one per wheel with a centre";
  struct Expected {
    TVector centre;
    float radius;
  };
  // The front centre (0, 0.1, 0.2) is turned by its mount to (-0.1, 0, 0.2) and added to (1, 1,
  // 0), giving (0.9, 1, 0.2). The wheel radius 0.41 is 0.01 more than the tyre box's reach of 0.4
  // along z.
  const Expected expected[] = {{{0, 0, 3}, roofRadius}, {{0.9f, 1, 0.2f}, 0.41f}, {{-1, 0, 0}, 0.41f}};
  for (uint32_t i = 0; i < 3; ++i) {
    const SphereTreeNode& sphere = *spheres.GetChild(i);
    EXPECT_FLOAT_EQ(sphere.Centre.x, expected[i].centre.x) << i;
    EXPECT_FLOAT_EQ(sphere.Centre.y, expected[i].centre.y) << i;
    EXPECT_FLOAT_EQ(sphere.Centre.z, expected[i].centre.z) << i;
    EXPECT_FLOAT_EQ(sphere.Radius, expected[i].radius) << i;
  }
  model.reset();
  SetPhysicsMeshServices(nullptr);
}

}  // namespace
