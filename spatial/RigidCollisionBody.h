#pragma once
// An active collision object that moves as a rigid body: its state steps
// under gravity, drag and ground friction, its collision spheres are swept
// through the world by move-and-collide, and hits are answered with impulses
// against static geometry or other bodies. The physics model is shared and
// not owned.
#include <cstdint>
#include <memory>

#include "spatial/ActiveCollisionObject.h"
#include "spatial/RigidBodyState.h"

class PhysicsModel;
struct SphereTreeNode;
struct SurfaceMaterial;

inline constexpr uint32_t kContactReportInfo = 4;

struct RigidBodyCollisionInfo : CollisionInfo {
  const SurfaceMaterial* Surface = nullptr;
};

// What a collision response tells both parties; one record for the program,
// valid only during the calls that receive it.
struct ContactReport : CollisionInfo {
  ContactReport() { Kind = kContactReportInfo; }
  void Fill(float impulse, const TVector& normal, const TVector& velocity);

  float Impulse = 0.0f;
  TVector ImpactVelocity;
  TVector ImpactNormal;
  float NormalSpeed = 0.0f;
  TVector TangentVelocity;
};

ContactReport& GetContactReport();

class CRigidCollisionBody : public CActiveCollisionObject {
 public:
  CRigidCollisionBody();
  ~CRigidCollisionBody() override;

  void Setup(PhysicsModel* model, const COrientation& frame, const TVector& velocity,
             const TVector& angularVelocity);
  SphereTreeNode* GetModelSpheres() const;

  // The owner's step, unless anchored: gravity and drag (with 1/dt), ground
  // friction, integration; always the clearing of the accumulators.
  void ApplyGravityAndDrag(float invDt);
  void ApplyGroundFriction(float dt);
  bool IsAtRest() const;
  bool IsSettled() const;

  bool TestIntersection(GenericIntersection& query) override;
  void RenderVisible(CRenderContext& context) override;
  CollisionInfo* GetCollisionInfo(CCollisionObject* asker) override;
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override;
  void AcceptMove(CSpacialHeirarchy& hierarchy, GenericIntersection& query) override;
  // The one swept shape shared by every rigid body (flag bit 31 set).
  GenericIntersection* GetSweptShape(float dt) override;
  // Places the body without a sweep.
  virtual void SetPose(const COrientation& frame, uint32_t ignored);

  void RespondToStatic(CollisionInfo& info, const HitRecord& hit);
  void RespondToBody(CollisionInfo& info, const HitRecord& hit);

  RigidBodyState State;
  PhysicsModel* Model = nullptr;
  uint32_t SphereStamp = 1;
  std::unique_ptr<SphereTreeNode> CurrentSpheres;  // placed with Frame
  uint32_t SphereRevision = 2;
  std::unique_ptr<SphereTreeNode> PredictedSpheres;  // placed with PredictedFrame
  uint8_t InContact = 0;
  uint8_t Resting = 0;
  float NormalForce = 0.0f;
  CRigidCollisionBody* ContactBody = nullptr;
  const SurfaceMaterial* ContactSurface = nullptr;
  RigidBodyCollisionInfo Info;

 private:
  void PlaceRoot(SphereTreeNode& copy, const COrientation& frame, uint32_t stamp) const;
  // Swaps in the predicted copy, refreshes the box and the mesh frame.
  void TakePredictedSpheres();
  void StopOrSlide(const TVector& tangential, float normalSpeed);

  // The contact the friction step keeps for one step after the contact ends.
  TVector frictionNormal_;
  TVector frictionPoint_;
};
