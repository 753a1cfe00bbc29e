/*
 * Moves a collider made of one or more spheres by its velocity, without turning it. GetSweptShape
 * turns the spheres into beams, AcceptMove reads the resulting translation back from the first
 * beam, and contacts reported through OnCollision bend or reflect the velocity for the next sweep.
 * The local box is fitted to the spheres and mesh, and the world bounds follow from it whenever
 * the placement changes.
 */
#include "spatial/SphereCollisionObject.h"

#include <cmath>

#include "spatial/SpacialHeirarchy.h"
#include "spatial/SpatialServices.h"

using namespace collision_flags;

namespace {

// The sweep and placement queries are reused by every collider.
BeamArrayInfo& SweepQuery() {
  // Built once and shared, so a swept shape holds until the next collider asks for its own.
  static BeamArrayInfo query = [] {
    BeamArrayInfo q;
    q.Flags |= query_flags::kOwnedByMaker;
    return q;
  }();
  return query;
}

BeamArrayInfo& PlacementQuery() {
  // Kept apart from the sweep query because FillBeams only adds beam flags and reused beams keep
  // them; in one shared query kContactAtStart would stay on later sweeps.
  static BeamArrayInfo query = [] {
    BeamArrayInfo q;
    q.Flags |= query_flags::kOwnedByMaker | query_flags::kContactAtStart;
    return q;
  }();
  return query;
}

TVector CrossOf(const TVector& a, const TVector& b) {
  TVector out;
  a.Cross(b, out);
  return out;
}

}  // namespace

CSphereCollisionObject::CSphereCollisionObject() {
  Placement.SetIdentity();
  LocalBox.Zero();
}

void CSphereCollisionObject::Init(const COrientation& placement, const TVector& velocity, float sphereRadius,
                                  MeshData* mesh, float restitution, float friction, float maxSlope,
                                  float shapeRadius) {
  Placement = placement;
  Velocity = velocity;
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (mesh != nullptr && services != nullptr) {
    // The mesh comes before the radius and sphere set-up, since both read its collision nodes when
    // their radius argument is not positive.
    Mesh = services->Create(*mesh, placement);
    if (Mesh != nullptr) services->SetRelightRange(*Mesh, 0.033f, 1.0f, true);
  }
  SetShapeRadius(shapeRadius);
  BuildCollisionSpheres(sphereRadius, nullptr);
  Restitution = restitution;
  Friction = friction;
  MaxSlope = maxSlope;
  Info.Object = this;
  // A negative restitution acts as a mode switch: it turns one collision flag off here and sets
  // two further bits below.
  SetCollisionFlags(true, false, false, true, restitution >= 0.0f, true);
  SetQueryFlags(true, true, true, false, true);
  if (restitution < 0.0f) Flags |= 0x8000 | 0x20000;
}

void CSphereCollisionObject::SetShapeRadius(float value) {
  if (value > 0.0f) {
    ShapeRadius = value;
    return;
  }
  ShapeRadius = 0.0f;
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh == nullptr || services == nullptr) return;
  std::vector<MeshCollisionSphere> nodes;
  services->GetCollisionSpheres(*Mesh, nodes);
  // The fallback is the sum of the node radii, so nodes of 0.5 and 0.25 give 0.75. With no mesh it
  // stays zero.
  for (const MeshCollisionSphere& node : nodes) ShapeRadius += node.Radius;
}

void CSphereCollisionObject::BuildCollisionSpheres(float radius, CSpacialHeirarchy* hierarchy) {
  Spheres.clear();
  if (radius > 0.0f) {
    Spheres.push_back({TVector(0.0f, 0.0f, 0.0f), radius});
  } else if (CMeshInstanceServices* services = GetMeshInstanceServices(); services != nullptr && Mesh != nullptr) {
    std::vector<MeshCollisionSphere> nodes;
    services->GetCollisionSpheres(*Mesh, nodes);
    for (const MeshCollisionSphere& node : nodes) Spheres.push_back({node.Centre, node.Radius});
  }
  // The box is fitted before the bounds are updated, because UpdateBounds translates LocalBox.
  FitToMesh();
  UpdateBounds(hierarchy);
}

void CSphereCollisionObject::FitToMesh() {
  bool first = true;
  auto add = [&](const TVector& centre, float radius) {
    TBox cube;
    cube.FromCenterRadius(centre, radius);
    // The first cube replaces the old box instead of merging with it, so nothing of a former shape
    // survives. If nothing was added, the box collapses to zero at the end.
    if (first) {
      LocalBox = cube;
      first = false;
    } else {
      LocalBox.Merge(cube);
    }
  };
  for (const CollisionSphere& sphere : Spheres) add(sphere.Centre, sphere.Radius);
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh != nullptr && services != nullptr) {
    add(TVector(0.0f, 0.0f, 0.0f), services->GetMeshRadius(*Mesh) * services->GetWorldScale(*Mesh));
  }
  if (first) LocalBox.Zero();
}

void CSphereCollisionObject::UpdateBounds(CSpacialHeirarchy*) {
  TBox box = LocalBox;
  box.Translate(Placement.GetPosition());
  SetBounds(box);
}

void CSphereCollisionObject::ReplaceMesh(MeshData* mesh, CSpacialHeirarchy* hierarchy, bool relight) {
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh != nullptr && services != nullptr) services->Destroy(Mesh);
  // Cleared at once, so a null mesh or a failed creation leaves no pointer to the destroyed
  // instance. The collision spheres are kept; just the box is refitted.
  Mesh = nullptr;
  if (mesh != nullptr && services != nullptr) {
    Mesh = services->Create(*mesh, Placement);
    if (Mesh != nullptr) services->SetRelightInterval(*Mesh, relight, 0.05f, 1.0f, true);
  }
  FitToMesh();
  UpdateBounds(hierarchy);
}

void CSphereCollisionObject::SetPlacement(const COrientation& placement) {
  Placement = placement;
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh != nullptr && services != nullptr) services->SetPlacement(*Mesh, Placement);
  // Forgets the old contact, whose normal ApplyAcceleration would otherwise still treat as the
  // ground.
  HitObject = nullptr;
  UpdateBounds(GetCurrentHierarchy());
}

void CSphereCollisionObject::FillBeams(BeamArrayInfo& beams, const COrientation& frame, const TVector& move,
                                       float radiusScale, uint32_t extraBeamFlags) const {
  beams.Beams.resize(Spheres.size());
  // Boxes and beams are parallel arrays. A zero move gives beams of no length, which TestPlacement
  // uses to test a standing shape.
  beams.BeamBoxes.resize(Spheres.size());
  for (size_t i = 0; i < Spheres.size(); ++i) {
    BeamInfo& beam = beams.Beams[i];
    beam.Start = frame.TransformPoint(Spheres[i].Centre);
    beam.End = beam.Start + move;
    beam.Radius = Spheres[i].Radius * radiusScale;
    beam.Flags |= extraBeamFlags;
    beam.GetBoundingBox(beams.BeamBoxes[i]);
  }
}

GenericIntersection* CSphereCollisionObject::GetSweptShape(float time) {
  TVector move = Velocity * time;
  // Ease a collider pressed repeatedly against one obstacle away from it.
  for (size_t i = 1; i < HitObjects.size() && i < HitNormals.size(); ++i) {
    // Each repeat of the first obstacle adds 0.01 along its own normal, independent of time: three
    // hits on one object add two such pushes.
    if (HitObjects[i] == HitObjects[0]) move.Add(HitNormals[i] * 0.01f);
  }
  BeamArrayInfo& sweep = SweepQuery();
  FillBeams(sweep, Placement, move, 1.0f, 0);
  return &sweep;
}

void CSphereCollisionObject::AcceptMove(CSpacialHeirarchy& hierarchy, GenericIntersection& query) {
  auto* beams = dynamic_cast<BeamArrayInfo*>(&query);
  if (beams == nullptr || beams->Beams.empty() || Spheres.empty()) return;
  // Every beam shares the same move, so the first is enough. End is read as it now stands, so a
  // beam that was cut short moves the collider just that far.
  Placement.GetPosition().Add(beams->Beams[0].End - SphereWorldCentre(0));
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh != nullptr && services != nullptr) services->SetPlacement(*Mesh, Placement);
  UpdateBounds(&hierarchy);
}

bool CSphereCollisionObject::TestIntersection(GenericIntersection& query) {
  CMeshInstanceServices* services = GetMeshInstanceServices();
  if (Mesh != nullptr && services != nullptr && query.Kind == kRayQuery &&
      (query.Flags & query_flags::kMeshRayTest) != 0) {
    return services->IntersectRay(*Mesh, static_cast<RayInfo&>(query));
  }
  HitRecord best;
  bool hit = false, haveBest = false;
  for (size_t i = 0; i < Spheres.size(); ++i) {
    if (!query.IntersectSphere(SphereWorldCentre(i), Spheres[i].Radius)) continue;
    // Each sphere test may overwrite the query's hit, so the nearest is kept aside and written
    // back after the loop.
    hit = true;
    if (query.Hit.HitFraction < best.HitFraction) {
      best = query.Hit;
      haveBest = true;
    }
  }
  if (haveBest) query.Hit = best;
  return hit;
}

void CSphereCollisionObject::RenderVisible(CRenderContext& context) {
  CMeshInstanceServices* meshServices = GetMeshInstanceServices();
  if (Mesh != nullptr && meshServices != nullptr) meshServices->SetPlacement(*Mesh, Placement);
  CCollisionObject::RenderVisible(context);
  CSpatialRenderServices* render = GetSpatialRenderServices();
  if (render == nullptr || !IsSpatialDebugKeyDown('C')) return;
  for (size_t i = 0; i < Spheres.size(); ++i) {
    COrientation frame = Placement;
    frame.GetPosition() = SphereWorldCentre(i);
    render->DrawDebugSphere(context, frame, Spheres[i].Radius, 0xFFFF0000u);
  }
}

// A ghost hands out no record, and OnCollision answers a null record with false.
CollisionInfo* CSphereCollisionObject::GetCollisionInfo(CCollisionObject*) { return IsGhost() ? nullptr : &Info; }

bool CSphereCollisionObject::OnCollision(CollisionInfo* record, const HitRecord& hit) {
  // An installed handler takes over the whole decision; the default response is then skipped.
  if (Handler != nullptr) return Handler->OnCollision(record, hit);
  if (record == nullptr || record->Kind < kStaticPrimitiveInfo || record->Kind > kSphereColliderInfo) return false;
  OnShapeContact(record, hit);
  return true;
}

void CSphereCollisionObject::OnShapeContact(CollisionInfo*, const HitRecord& hit) {
  if (!IsGhost()) RespondToContact(hit);
}

void CSphereCollisionObject::RespondToContact(const HitRecord& hit) {
  const size_t count = HitNormals.size();
  // Example: normals (1, 0, 0) and (-0.6, 0.8, 0) have a dot product of -0.6 and a crease along z,
  // so the velocity (2, -3, 4) keeps just (0, 0, 4).
  if (count > 1 && HitNormals[count - 1].Dot(HitNormals[0]) < 0.0f) {
    // Wedged between opposing surfaces: keep the motion along their crease.
    const TVector& first = HitNormals[0];
    const TVector& last = HitNormals[count - 1];
    TVector crease = CrossOf(first, last);
    crease.Normalize();
    TVector v = crease * crease.Dot(Velocity);
    for (size_t i = 1; i + 1 < count; ++i) {
      // If a normal between the first and last also opposes the crease motion, no way out is left
      // and the collider stops.
      if (HitNormals[i].Dot(v) < 0.0f) v.Set(0.0f, 0.0f, 0.0f);
    }
    const TVector out = first + last;
    float length = out.Length();
    // Exactly opposite normals sum to zero; the substitute length avoids a division by zero and
    // the push outwards vanishes.
    if (length == 0.0f) length = 1.0f;
    Velocity = v + out * (0.005f / length);
    return;
  }
  ReflectVelocity(hit);
}

void CSphereCollisionObject::ReflectVelocity(const HitRecord& hit) {
  const TVector& n = hit.HitNormal;
  // With velocity (3, -4, 0), normal (0, 1, 0), friction 0.5 and restitution 0.5, w is -4.
  // Friction halves the tangential 3 to 1.5, and adding 4 * 1.5 along the normal turns -4 into 2.
  const float w = -std::fabs(Velocity.Dot(n));
  Velocity = Velocity - (Velocity - n * w) * Friction;
  Velocity = Velocity + n * (std::fabs(w) * (Restitution + 1.0f));
}

void CSphereCollisionObject::ApplyAcceleration(const TVector& d, float a, float t) {
  if (HitObject != nullptr) {
    const TVector& n = Contact.HitNormal;
    const float q = -n.Dot(d);
    // For unit vectors q is the cosine of the slope angle, so the left side is its tangent: q =
    // 0.8 gives 0.6 / 0.8 = 0.75. The upper bound on q excludes a head-on surface, where there is
    // no slope direction to normalize.
    if (q > 0.0f && q < 1.0f && std::sqrt(1.0f - q * q) / q < MaxSlope) {
      // A gentle slope: only the part pressing into the surface applies.
      TVector along = CrossOf(CrossOf(n, d), n);
      along.Normalize();
      Velocity.Add((d - along * d.Dot(along)) * (a * t));
      return;
    }
  }
  Velocity.Add(d * (a * t));
}

bool CSphereCollisionObject::TestPlacement(const COrientation& placement, CSpacialHeirarchy& hierarchy) {
  BeamArrayInfo& query = PlacementQuery();
  // True means the place is occupied. The radii grow by one percent, so near touches count too.
  // The collider's own Placement is not changed, but the hierarchy's Results are refilled.
  FillBeams(query, placement, TVector(0.0f, 0.0f, 0.0f), 1.01f, query_flags::kContactAtStart);
  const uint32_t solidBit = Flags & kSolid;
  // kSolid is off just for the search; the saved bit ensures that a collider without it does not
  // come back solid.
  Flags &= ~kSolid;
  const bool overlap = hierarchy.FindNearestHit(query, nullptr, 0x8044, true);
  Flags |= solidBit;
  return overlap;
}
