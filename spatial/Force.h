#pragma once
// Force objects: each adds its forces to rigid bodies once per physics step,
// before the bodies integrate. Their creator owns them and the bodies, and
// deletes them before the bodies.
#include "framework/Matrix.h"
#include "framework/Vector.h"

class CRenderContext;
struct RigidBodyState;

class CForce {
 public:
  virtual ~CForce() = default;
  virtual void Apply() {}
  virtual void DebugDraw(CRenderContext&) {}
};

class CConstantForce : public CForce {
 public:
  void Apply() override;

  RigidBodyState* Target = nullptr;
  TVector Force;
  TVector Torque;
};

// A damped spring between two attachment points; a missing body leaves its
// end fixed at the world point given for it.
class CSpringForce : public CForce {
 public:
  void Apply() override;
  void DebugDraw(CRenderContext& context) override;
  TVector GetWorldPointA() const;
  TVector GetWorldPointB() const;

  RigidBodyState* BodyA = nullptr;
  RigidBodyState* BodyB = nullptr;
  TVector LocalA;
  TVector LocalB;
  float SpringConstant = 0.0f;
  float DampingConstant = 0.0f;
  float RestLength = 0.0f;
};

// Holds two body points together: the force that makes both accelerate alike.
class CBodyPairPointConstraint : public CForce {
 public:
  void Apply() override;

  RigidBodyState* BodyA = nullptr;
  RigidBodyState* BodyB = nullptr;
  TVector LocalA;
  TVector LocalB;
};

// How the point's acceleration changes per unit force applied at it.
TMatrix GetPointResponse(RigidBodyState& state, const TVector& point);
// The point's acceleration under the forces gathered so far.
TVector GetPointAcceleration(RigidBodyState& state, const TVector& point);
