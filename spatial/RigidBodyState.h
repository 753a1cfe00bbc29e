#pragma once
// The dynamic state of one rigid body: pose, motion, mass properties, surface,
// the force and torque of the current step, the pose predicted for the swept
// collision test and an optional target pose received from elsewhere. Vectors
// are world space; metres, seconds, kilograms. Inertia tensors act on column
// vectors; the frame's rows are the body axes.
#include <cstdint>

#include "framework/Matrix.h"
#include "framework/Orientation.h"
#include "framework/Quaternion.h"
#include "framework/Vector.h"
#include "spatial/SurfaceMaterial.h"

struct MassProperties;

// What another party hands over of a pose and its motion.
struct RigidBodySnapshot {
  TVector Position;
  TVector Velocity;
  TQuaternion Orientation;
  TVector AngularMomentum;
};

struct RigidBodyState {
  RigidBodyState();

  void Init(const COrientation& frame, const TVector& velocity, const TVector& angularVelocity,
            const MassProperties& mass, const SurfaceMaterial& surface, uint8_t rotationLocked);
  void SetAnchorImpulse(float impulse);
  void SetFrame(const COrientation& frame);
  void SetAngularVelocity(const TVector& omega);
  // Motion now; the pose once the next step commits.
  void SetFromState(const RigidBodySnapshot& snapshot);
  void ClearAccumulators();
  void AddForce(const TVector& force);
  void AddTorque(const TVector& torque);
  void AddForceAtPoint(const TVector& force, const TVector& point);
  void GetPointVelocity(TVector& out, const TVector& point) const;
  TVector PointVelocity(const TVector& point) const;
  void AddVelocity(const TVector& dv);
  void AddAngularMomentum(const TVector& dL);
  void ApplyImpulse(const TVector& j);
  void ApplyImpulseAtPoint(const TVector& j, const TVector& point);
  // Changes velocities only: poses move through PredictFrame and CommitPredictedFrame.
  void Integrate(float dt);
  void PredictFrame(float dt);
  void CommitPredictedFrame();
  void ResetMotion();

  // The vector in body-axis components.
  TVector ToBodyAxes(const TVector& v) const;

  TVector Position;
  TVector Velocity;
  TQuaternion Orientation;
  TVector AngularMomentum;
  float Mass = 0.0f;
  float InverseMass = 0.0f;
  TMatrix BodyInertia;
  TMatrix BodyInverseInertia;
  SurfaceMaterial Surface;
  TVector AngularVelocity;
  COrientation Frame;
  TMatrix WorldInverseInertia;
  TVector ForceSum;
  TVector TorqueSum;
  COrientation PredictedFrame;
  COrientation TargetFrame;
  uint8_t HasTarget = 0;
  float AnchorImpulse = 0.0f;
  uint8_t Anchored = 0;  // immovable for other bodies until struck hard enough
  uint8_t RotationLocked = 0;
};

// The tensor T in world axes for the frame's rotation: R T R^T.
TMatrix TensorToWorld(const TMatrix& frameRotation, const TMatrix& tensor);
// T v for a column vector v.
TVector ApplyTensor(const TMatrix& tensor, const TVector& v);

// Collision impulses: world points, unit normals, scalar impulses returned.
float ImpulseAgainstStatic(const RigidBodyState& state, const TVector& point, const TVector& normal,
                           float restitution);
float ResolveAgainstStatic(RigidBodyState& state, const TVector& point, const TVector& normal,
                           const SurfaceMaterial& other);
float ImpulseBetweenBodies(const RigidBodyState& a, const RigidBodyState& b, const TVector& point,
                           const TVector& normal);
// The normal points from b towards a.
float ResolveBodyPair(RigidBodyState& a, RigidBodyState& b, const TVector& point, const TVector& normal);
// For a body that cannot rotate against several contact normals at once.
float ResolveCrease(RigidBodyState& state, const TVector* normals, uint32_t count, const SurfaceMaterial& other);
