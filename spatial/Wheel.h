#pragma once
// The wheel of a vehicle body: an active collision object whose tyre sphere is
// swept along the suspension line to find the ground, with a suspension
// stepped in closed form, a random bump height from the ground's roughness,
// tyre forces with grip and slide states, drive torque and wheel spin. Every
// force acts on the owning body's state.
#include <cstdint>

#include "spatial/ActiveCollisionObject.h"
#include "spatial/Force.h"
#include "spatial/PhysicsModel.h"
#include "spatial/RigidCollisionBody.h"

class CWheel : public CActiveCollisionObject, public CForce {
 public:
  CWheel();

  void Setup(CRigidCollisionBody* body, float extension, float extensionRate, const WheelParams& params);
  void ResetMotion(float extension, float extensionRate, float spin);
  void SetLocked(bool locked);

  TVector GetWorldPosition() const;
  TVector GetWorldDirection() const;
  TVector GetWorldCentre() const;
  TVector GetLocalCentre() const;
  TVector GetSuspensionOffset() const;
  TVector GetVelocity() const { return WheelVelocity; }
  float GetLoad() const;
  bool IsGrounded() const { return HitObject != nullptr; }

  void UpdateFrame();
  void UpdateBump(float dt);
  void UpdateSuspension(float dt);
  void ApplyTyreForces(float dt);
  void ApplyDriveForce(float torque, float dt);
  float GetRollingSpin() const;
  TVector GetContactPointVelocity() const;
  // The rolling direction at the contact: axle x normal, normalised.
  TVector GetTangent() const;

  bool TestIntersection(GenericIntersection& query) override;
  CollisionInfo* GetCollisionInfo(CCollisionObject* asker) override;
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override;
  void AcceptMove(CSpacialHeirarchy& hierarchy, GenericIntersection& query) override;
  // A new BeamInfo the caller deletes.
  GenericIntersection* GetSweptShape(float dt) override;
  virtual bool OnStaticContact(CollisionInfo& info, const HitRecord& hit);
  virtual bool OnBodyContact(CollisionInfo& info, const HitRecord& hit);
  void PlaceOnContact(const TVector& point, const TVector& normal, const SurfaceMaterial* surface);

  CRigidCollisionBody* Body = nullptr;
  COrientation WheelFrame;  // row 1: the axle
  float Extension = 0.0f;
  float ExtensionRate = 0.0f;
  float Radius = 0.0f;
  float Bump = 0.0f;
  float BumpTarget = 0.0f;
  float NextExtension = 0.0f;
  float NextExtensionRate = 0.0f;
  float Spin = 0.0f;
  float RollAngle = 0.0f;
  float SteerAngle = 0.0f;
  TVector SuspensionForce;
  TVector WheelVelocity;
  uint8_t Gripping = 0;
  uint8_t Locked = 0;
  const SurfaceMaterial* GroundSurface = nullptr;
  WheelParams Params;
  RigidBodyCollisionInfo Info;

 private:
  const SurfaceMaterial& Ground() const;
  TVector Axle() const { return WheelFrame.matrix.GetRow(1); }
  // Spin change of a torque over the step; none for a wheel without inertia.
  float SpinChange(float torque, float dt) const;
  void ApplySlidingForces(float dt, float n, const TVector& t, const TVector& s, float vs, float q);
};
