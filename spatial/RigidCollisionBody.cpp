/*
 * Steps a rigid body and answers its hits. A step gathers gravity, drag and ground friction as
 * forces in State, sweeps the body's spheres from the current frame to a predicted one, and adopts
 * the prediction when the move is accepted. Two copies of the model's sphere tree support this:
 * one sits at the current frame for intersection tests, the other is placed by the sweep and
 * swapped in afterwards. Collision responses change velocities and leave behind the contact body
 * and surface that the next friction step reads.
 */
#include "spatial/RigidCollisionBody.h"

#include <algorithm>
#include <cmath>

#include "spatial/GenericIntersection.h"
#include "spatial/PhysicsModel.h"
#include "spatial/SpatialServices.h"
#include "spatial/SphereTree.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

constexpr uint32_t kPushable = collision_flags::kPushable;
constexpr uint32_t kRigidBodyFlags = 0x8000 | 0x20000;
constexpr float kSlidingSpeed = 1.0f;
constexpr float kLiftingSpeed = 0.5f;
constexpr float kSmallSpin = 0.5f;
constexpr float kSpinDamping = -0.1f;
constexpr uint32_t kLeafColour = 0xFFFF0000u;
constexpr uint32_t kNormalColour = 0xFF00FF00u;
constexpr float kNormalArrowLength = 0.5f;

TVector Scaled(const TVector& a, const TVector& b) { return TVector(a.x * b.x, a.y * b.y, a.z * b.z); }

TBox MovedBox(const TBox& box, const TVector& offset) {
  TBox out = box;
  out.Translate(offset);
  return out;
}

// Recurses down to the childless nodes, which alone are drawn. Node centres are in the body's own
// coordinates, hence the transform by the frame.
void DrawLeaves(CSpatialRenderServices& render, CRenderContext& context, const SphereTreeNode& node,
                const COrientation& frame) {
  if (node.ChildCount == 0) {
    COrientation at = frame;
    at.position = frame.TransformPoint(node.Centre);
    render.DrawDebugSphere(context, at, node.Radius, kLeafColour);
    return;
  }
  for (uint32_t i = 0; i < node.ChildCount; ++i) DrawLeaves(render, context, *node.GetChild(i), frame);
}

}  // namespace

// ---- ContactReport ----

ContactReport& GetContactReport() {
  static ContactReport report;
  return report;
}

// Expects a unit normal. A velocity of (3, -4, 0) against the normal (0, 1, 0) gives a NormalSpeed
// of -4, negative on approach, and a TangentVelocity of (3, 0, 0).
void ContactReport::Fill(float impulse, const TVector& normal, const TVector& velocity) {
  Impulse = impulse;
  ImpactVelocity = velocity;
  ImpactNormal = normal;
  NormalSpeed = velocity.Dot(normal);
  TangentVelocity = velocity - normal * NormalSpeed;
}

// ---- CRigidCollisionBody ----

CRigidCollisionBody::CRigidCollisionBody() {
  SetCollisionFlags(true, true, true, true, true, false);
  SetQueryFlags(true, true, false, false, true);
  Flags |= kRigidBodyFlags;
  Info.Kind = kRigidBodyInfo;
  Info.Object = this;
  Info.Surface = &State.Surface;
}

// Defined here because unique_ptr needs the complete SphereTreeNode to delete it, and the class
// header just forward-declares that type.
CRigidCollisionBody::~CRigidCollisionBody() = default;

void CRigidCollisionBody::Setup(PhysicsModel* model, const COrientation& frame, const TVector& velocity,
                                const TVector& angularVelocity) {
  Model = model;
  if (model == nullptr) return;
  State.Init(frame, velocity, angularVelocity, model->MassProperties, model->Environment.BodySurface, 0);
  // Two separate copies, so that a sweep can place the predicted one while TestIntersection still
  // reads the current one.
  CurrentSpheres.reset(SphereTreeNode::CopyTransformed(model->Spheres, nullptr, nullptr));
  PredictedSpheres.reset(SphereTreeNode::CopyTransformed(model->Spheres, nullptr, nullptr));
  PlaceRoot(*CurrentSpheres, State.Frame, SphereStamp);
  // The model's box is translated but never rotated, so turning the body does not refit it.
  SetBounds(MovedBox(model->RotatedBounds, State.Frame.position));
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (model->Mesh != nullptr && services != nullptr) {
    if (Mesh != nullptr) services->Destroy(Mesh);
    Mesh = services->Create(*model->Mesh, State.Frame);
    if (Mesh != nullptr) services->SetRelightRange(*Mesh, 0.033f, 5.0f, true);
  }
  State.SetAnchorImpulse(model->Environment.AnchorImpulse);
  // kPushable is derived from State.Anchored, whatever the flag was before, so this stays after
  // the anchor impulse has been stored.
  Flags = State.Anchored ? (Flags & ~kPushable) : (Flags | kPushable);
  Info.Object = this;
  Info.Surface = &State.Surface;
}

SphereTreeNode* CRigidCollisionBody::GetModelSpheres() const { return Model != nullptr ? &Model->Spheres : nullptr; }

void CRigidCollisionBody::PlaceRoot(SphereTreeNode& copy, const COrientation& frame, uint32_t stamp) const {
  // Moves the root alone; child nodes keep their old centres. The same stamp later travels with
  // the tree in SphereTreeInstance. Model must not be null here.
  copy.Centre = frame.TransformPoint(Model->Spheres.Centre);
  copy.Stamp = stamp;
}

void CRigidCollisionBody::ApplyGravityAndDrag(float invDt) {
  if (Model == nullptr) return;
  const PhysicalEnvironment& environment = Model->Environment;
  State.AddForce(environment.Gravity * State.Mass);

  const float speed = State.Velocity.FastLength();
  if (speed > 0.0f) {
    // The per-axis coefficients apply in body axes but set just the size of the drag; its
    // direction is straight against the velocity.
    const float drag = Scaled(State.ToBodyAxes(State.Velocity), environment.LinearDrag).FastLength();
    // Caps the deceleration at what stops the body in one step, so drag cannot reverse it. At
    // speed 2 with invDt 30 the cap is 60, and a drag of 90 is cut to that.
    if (drag > speed * invDt)
      State.AddForce(State.Velocity * (-State.Mass * invDt));
    else
      State.AddForce(State.Velocity * (-(State.Mass * drag / speed)));
  }

  const float spin = State.AngularMomentum.FastLength();
  if (spin > 0.0f) {
    const float drag =
        Scaled(State.ToBodyAxes(State.AngularVelocity), environment.AngularDrag).FastLength() * State.Mass;
    // The same cap for rotation: the torque takes away at most the whole angular momentum within
    // one step.
    State.AddTorque(State.AngularMomentum * (-(std::min(drag, spin * invDt) / spin)));
  }
}

// Below sliding speed the tangential motion is removed: by an impulse while the
// body still moves off the surface, otherwise by stopping the body outright.
void CRigidCollisionBody::StopOrSlide(const TVector& tangential, float normalSpeed) {
  if (normalSpeed >= kLiftingSpeed) {
    // An impulse of -Mass times the tangential velocity changes the velocity by exactly that much,
    // leaving the motion along the normal.
    State.ApplyImpulse(tangential * -State.Mass);
  } else {
    State.Velocity = TVector(0, 0, 0);
    // Read back by ApplyGroundFriction to decide whether the gathered forces are dropped.
    Resting = 1;
  }
}

void CRigidCollisionBody::ApplyGroundFriction(float dt) {
  Resting = 0;
  // Friction is judged from the forces gathered so far, so gravity and drag have to be added
  // before this call.
  const TVector force = State.ForceSum;
  if (HitObject != nullptr) {
    frictionNormal_ = Contact.HitNormal;
    frictionPoint_ = Contact.HitPoint;
  }
  const TVector& n = frictionNormal_;
  const TVector& p = frictionPoint_;
  auto pressing = [&] {
    // A force of (0, -10, 0) on the normal (0, 1, 0) presses with 10. A force pulling away gives
    // 0, which ends the friction step below.
    const float along = force.Dot(n);
    return along < 0.0f ? -along : 0.0f;
  };
  // A rotation-locked body gets friction only while it touches something. Another body gets one
  // further step after losing contact, using the stored normal and the last NormalForce; clearing
  // InContact ends it on the next call.
  if (State.RotationLocked) {
    if (HitObject == nullptr) return;
    NormalForce = pressing();
  } else if (HitObject != nullptr) {
    InContact = 1;
    NormalForce = pressing();
  } else {
    if (!InContact) return;
    InContact = 0;
  }
  if (NormalForce <= 0.0f) return;

  // Without a recorded contact surface the body's own material stands on both sides of the
  // combination.
  const SurfaceMaterial* ground = ContactSurface != nullptr ? ContactSurface : &State.Surface;
  const float staticFriction = SurfaceMaterial::CombineStaticFriction(ground, &State.Surface);
  const float kineticFriction = SurfaceMaterial::CombineKineticFriction(ground, &State.Surface);

  TVector u = State.Velocity;
  if (ContactBody != nullptr) u = u - ContactBody->State.PointVelocity(p);
  const float un = u.Dot(n);
  const TVector ut = u - n * un;
  // Adding the support force back strips the pressing part: (3, -10, 0) on an upward normal with
  // NormalForce 10 leaves (3, 0, 0).
  const TVector ft = force + n * NormalForce;
  const float utLength = ut.Length();
  const float ftLength = ft.Length();

  TVector friction(0, 0, 0);
  if (utLength >= kSlidingSpeed) {
    // Kinetic friction, but never more than the force that stops the slide
    // within this step (a force, so it scales with the mass).
    const float stopping = State.Mass * utLength / dt;
    friction = ut * (-(std::min(kineticFriction * NormalForce, stopping) / utLength));
  } else if (ftLength <= 0.0f) {
    // No tangential force is left to oppose, so friction stays zero. Catching this case first also
    // protects the division by ftLength below.
    StopOrSlide(ut, un);
  } else if (staticFriction * NormalForce <= ftLength) {
    // With NormalForce 10, static friction 0.5 and kinetic 0.3, a tangential force of 6 exceeds
    // the holding limit of 5 and meets a friction of 3. A force of 4 would be cancelled completely
    // in the last branch.
    friction = ft * (-(kineticFriction * NormalForce / ftLength));
  } else {
    StopOrSlide(ut, un);
    friction = ft * -1.0f;
  }

  TVector total = friction;
  // The support force is left out in the extra step after contact ends, because InContact is
  // already 0 by then.
  if (InContact) total.Add(n * NormalForce);
  // A resting body that cannot rotate drops every gathered force, gravity included, so it does not
  // creep.
  if (Resting && State.RotationLocked)
    State.ClearAccumulators();
  else
    State.AddForce(total);
  // The opposite reaction goes to the other body even when this one has cleared its own forces.
  if (ContactBody != nullptr) ContactBody->State.AddForce(total * -1.0f);

  const float spin = n.Dot(State.AngularMomentum);
  // Spin about the normal fades by a tenth per call, from 2 to 1.8, and is removed outright once
  // below 0.5.
  const float change = std::fabs(spin) < kSmallSpin ? -spin : spin * kSpinDamping;
  State.AddAngularMomentum(n * change);
}

bool CRigidCollisionBody::IsAtRest() const {
  if (Model == nullptr) return false;
  const PhysicalEnvironment& environment = Model->Environment;
  // Compares squares to avoid a root. The comparison is strict, so a RestSpeed of zero never
  // counts as rest.
  if (!(State.Velocity.Dot(State.Velocity) < environment.RestSpeed * environment.RestSpeed)) return false;
  const TVector spin = State.ToBodyAxes(State.AngularVelocity);
  const TVector& limit = environment.RestAngularSpeed;
  return std::fabs(spin.x) < limit.x && std::fabs(spin.y) < limit.y && std::fabs(spin.z) < limit.z;
}

bool CRigidCollisionBody::IsSettled() const {
  if (State.Anchored) return true;
  if (HitObject == nullptr || !IsAtRest()) return false;
  // Asks the other body for IsAtRest rather than IsSettled, so two bodies in contact with each
  // other cannot recurse endlessly.
  return ContactBody == nullptr || ContactBody->IsAtRest();
}

GenericIntersection* CRigidCollisionBody::GetSweptShape(float dt) {
  // Shared by every rigid body: the returned shape holds until the next call on any of them.
  static BeamArrayInfo shape;
  shape.Beams.clear();
  shape.BeamBoxes.clear();
  shape.ResetResult();
  shape.Flags |= query_flags::kOwnedByMaker;
  // Must come before the beams and the predicted root are built, since both read PredictedFrame.
  State.PredictFrame(dt);
  ++SphereRevision;
  if (Model == nullptr) return &shape;
  if (PredictedSpheres != nullptr) PlaceRoot(*PredictedSpheres, State.PredictedFrame, SphereRevision);
  auto addBeam = [&](const SphereTreeNode& sphere) {
    BeamInfo beam;
    beam.Start = State.Frame.TransformPoint(sphere.Centre);
    beam.End = State.PredictedFrame.TransformPoint(sphere.Centre);
    beam.Radius = sphere.Radius;
    TBox box;
    beam.GetBoundingBox(box);
    shape.Beams.push_back(beam);
    shape.BeamBoxes.push_back(box);
  };
  const SphereTreeNode& root = Model->Spheres;
  // Sweeps the root's direct children, not the leaves: three children give three beams, and a
  // childless root gives one beam for itself. Beams and BeamBoxes stay parallel by index.
  if (root.ChildCount == 0) {
    addBeam(root);
  } else {
    for (uint32_t i = 0; i < root.ChildCount; ++i) addBeam(*root.GetChild(i));
  }
  return &shape;
}

void CRigidCollisionBody::TakePredictedSpheres() {
  // State.Frame must already equal the frame the predicted copy was placed with; both callers see
  // to that first. The old current copy becomes the one the next sweep overwrites.
  std::swap(CurrentSpheres, PredictedSpheres);
  SphereStamp = SphereRevision;
  if (Model != nullptr) SetBounds(MovedBox(Model->RotatedBounds, State.Frame.position));
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh != nullptr && services != nullptr) services->SetPlacement(*Mesh, State.Frame);
}

void CRigidCollisionBody::AcceptMove(CSpacialHeirarchy&, GenericIntersection&) {
  if (HitObject != nullptr) {
    const COrientation& from = State.Frame;
    const COrientation& to = State.PredictedFrame;
    // Carries the contact along with the body by way of body coordinates. This needs the old and
    // new frames together, so it precedes the commit.
    Contact.HitPoint = to.TransformPoint(from.InverseTransformPoint(Contact.HitPoint));
    Contact.HitNormal = to.TransformVector(from.InverseTransformVector(Contact.HitNormal));
  }
  State.CommitPredictedFrame();
  TakePredictedSpheres();
}

void CRigidCollisionBody::SetPose(const COrientation& frame, uint32_t) {
  State.SetFrame(frame);
  ++SphereRevision;
  if (Model != nullptr && PredictedSpheres != nullptr) PlaceRoot(*PredictedSpheres, State.Frame, SphereRevision);
  TakePredictedSpheres();
  // The recorded contact belonged to the old place and would otherwise feed friction at the new
  // one.
  HitObject = nullptr;
}

bool CRigidCollisionBody::TestIntersection(GenericIntersection& query) {
  // Once a mesh ray test is requested and a mesh exists, its answer is final; the spheres are not
  // tried as a fallback.
  if (Mesh != nullptr && query.Kind == kRayQuery && (query.Flags & query_flags::kMeshRayTest) != 0) {
    CMeshInstanceServices* services = GetMeshInstanceServices();
    auto* ray = dynamic_cast<RayInfo*>(&query);
    return services != nullptr && ray != nullptr && services->IntersectRay(*Mesh, *ray);
  }
  if (Model == nullptr || CurrentSpheres == nullptr) return false;
  SphereTreeInstance instance;
  instance.ModelRoot = &Model->Spheres;
  instance.Frame = State.Frame;
  instance.Stamp = SphereStamp;
  instance.WorldRoot = CurrentSpheres.get();
  return query.TraverseSphereTree(instance);
}

void CRigidCollisionBody::RenderVisible(CRenderContext& context) {
  CSpatialRenderServices* render = GetSpatialRenderServices();
  if (render == nullptr) return;
  if (Mesh != nullptr) {
    CCollisionObject::RenderVisible(context);
    return;
  }
  const uint32_t key = render->CurrentPassKey(context);
  for (LinkRecord* record = LinkChain; record != nullptr; record = record->Next) record->Key = key;
  if (Model != nullptr) DrawLeaves(*render, context, Model->Spheres, State.Frame);
  if (HitObject != nullptr)
    render->DrawDebugArrow(context, Contact.HitPoint, Contact.HitNormal, kNormalArrowLength, kNormalColour);
}

CollisionInfo* CRigidCollisionBody::GetCollisionInfo(CCollisionObject*) { return &Info; }

// Both response methods send their ContactReport through this same virtual method. A report
// matches neither kind and returns false, so it does not start another response.
bool CRigidCollisionBody::OnCollision(CollisionInfo* record, const HitRecord& hit) {
  if (record == nullptr) return false;
  if (record->Kind == kStaticPrimitiveInfo) {
    RespondToStatic(*record, hit);
    return true;
  }
  if (record->Kind == kRigidBodyInfo) {
    RespondToBody(*record, hit);
    return true;
  }
  return false;
}

void CRigidCollisionBody::RespondToStatic(CollisionInfo& info, const HitRecord& hit) {
  ContactBody = nullptr;
  // The cast relies on the Kind check in OnCollision; pass static primitive records only.
  ContactSurface = static_cast<StaticCollisionInfo&>(info).Surface;
  // Saved before the impulse changes it, because the report describes the speed at impact.
  const TVector velocity = State.Velocity;
  float impulse;
  if (HitNormals.size() > 1 && State.RotationLocked)
    impulse = ResolveCrease(State, HitNormals.data(), static_cast<uint32_t>(HitNormals.size()), State.Surface);
  else
    impulse = ResolveAgainstStatic(State, hit.HitPoint, hit.HitNormal, State.Surface);
  ContactReport& report = GetContactReport();
  report.Fill(impulse, hit.HitNormal, velocity);
  OnCollision(&report, hit);
  if (info.Object != nullptr) {
    // The other party sees the impact from its own side. NormalSpeed still holds, since the two
    // sign changes cancel in the dot product.
    report.ImpactVelocity = report.ImpactVelocity * -1.0f;
    report.ImpactNormal = report.ImpactNormal * -1.0f;
    info.Object->OnCollision(&report, hit);
  }
}

void CRigidCollisionBody::RespondToBody(CollisionInfo& info, const HitRecord& hit) {
  auto* other = dynamic_cast<CRigidCollisionBody*>(info.Object);
  // The cast also yields null for a record without an object; such records and the body itself get
  // no impulse.
  if (other == nullptr || other == this) return;
  const TVector velocity = State.Velocity - other->State.Velocity;
  const float impulse = ResolveBodyPair(State, other->State, hit.HitPoint, hit.HitNormal);
  ContactReport& report = GetContactReport();
  report.Fill(impulse, hit.HitNormal, velocity);
  ContactBody = other;
  ContactSurface = &other->State.Surface;
  // The report is a single shared record still needed after this call, so a handler must not set
  // off another response from inside it.
  OnCollision(&report, hit);
  report.ImpactVelocity = report.ImpactVelocity * -1.0f;
  report.ImpactNormal = report.ImpactNormal * -1.0f;
  other->OnCollision(&report, hit);
  if (!other->State.Anchored) other->Flags |= kPushable;
}
