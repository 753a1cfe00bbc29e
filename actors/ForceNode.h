#pragma once
// The forces a vehicle's mesh nodes of type 106 apply besides its wheels:
// thrusters, rotors, wings, hover pads, dampers and control surfaces. Each
// node says which control value drives it and what force or torque it applies
// to the rigid body at its place.
#include <cstdint>

#include "framework/Vector.h"

class MeshNode;
struct RigidBodyState;

inline constexpr uint32_t kForceNodeType = 106;
inline constexpr uint32_t kForceNodeRecordSize = 32;
inline constexpr uint32_t kWingKind = 4;

struct ForceNodeRecord {
  // False (the record left as it was) for a node whose data is shorter than a record.
  bool Read(const MeshNode& node);

  float Strength = 0.0f;
  uint32_t Selector = 0;
  uint32_t Effect = 0;
  uint32_t WingKind = 0;
  float LowLimit = 0.0f;
  float HighLimit = 0.0f;
  float LiftBase = 0.0f;
  float FlapFactor = 0.0f;
};

// The vehicle's control values that force nodes read.
struct VehicleControls {
  float Throttle = 0.0f;
  float Side = 0.0f;
  float Vertical = 0.0f;
  float Roll = 0.0f;
  float Turn = 0.0f;
  float Tilt = 0.0f;
  bool Boost = false;
  bool Aux = false;
  float Health = 1.0f;  // 1 - damage / maxDamage
};

// What the node acts on: the body, the model's drive scale and gravity, the step.
struct ForceNodeTarget {
  RigidBodyState* Body = nullptr;
  float DriveScale = 1.0f;
  TVector Gravity;
  float Dt = 0.0f;
};

// The node's axes (the rows of its rotation) and position in the model frame.
struct ForceNodePlace {
  TVector Axes[3];
  TVector Position;
  static ForceNodePlace FromNode(const MeshNode& node);
};

// The drive value of the node; 0 skips it. axes are the node's axes in world space.
float ForceNodeDriveValue(const ForceNodeRecord& record, const VehicleControls& controls,
                          const RigidBodyState& body, const TVector axes[3]);
// Adds the node's force or torque to the body's accumulators.
void ApplyForceNode(const ForceNodeRecord& record, const ForceNodePlace& place, const VehicleControls& controls,
                    ForceNodeTarget& target);
