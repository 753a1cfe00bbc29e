#pragma once
// The moving collider of characters, structures and pickups: spheres fixed in
// a local frame, a velocity and the surface reaction values that decide how it
// bounces, slides and climbs. All spheres sweep together as one beam array.
#include <cstdint>
#include <vector>

#include "framework/Orientation.h"
#include "spatial/ActiveCollisionObject.h"

class MeshData;

struct CollisionSphere {
  TVector Centre;  // in the local frame
  float Radius = 0.0f;
};

class CSphereCollisionObject : public CActiveCollisionObject {
 public:
  CSphereCollisionObject();

  // Does not file the collider: its owner enables it in the octree.
  void Init(const COrientation& placement, const TVector& velocity, float sphereRadius, MeshData* mesh,
            float restitution, float friction, float maxSlope, float shapeRadius);
  void SetShapeRadius(float value);
  // One sphere of a positive radius at the origin, else one per collision node
  // of the mesh.
  void BuildCollisionSpheres(float radius, CSpacialHeirarchy* hierarchy);
  bool HasCollisionSpheres() const { return !Spheres.empty(); }
  void ReplaceMesh(MeshData* mesh, CSpacialHeirarchy* hierarchy, bool relight);
  // Teleports the collider.
  void SetPlacement(const COrientation& placement);
  float GetSphereRadius(size_t i) const { return Spheres[i].Radius; }
  void ApplyAcceleration(const TVector& direction, float magnitude, float time);
  // Whether the collider would overlap a solid object placed at the frame.
  bool TestPlacement(const COrientation& placement, CSpacialHeirarchy& hierarchy);

  bool TestIntersection(GenericIntersection& query) override;
  void RenderVisible(CRenderContext& context) override;
  CollisionInfo* GetCollisionInfo(CCollisionObject* asker) override;
  bool OnCollision(CollisionInfo* record, const HitRecord& hit) override;
  void AcceptMove(CSpacialHeirarchy& hierarchy, GenericIntersection& query) override;
  GenericIntersection* GetSweptShape(float time) override;
  // Contact with a record of kind 1, 2 or 3.
  virtual void OnShapeContact(CollisionInfo* record, const HitRecord& hit);
  virtual void UpdateBounds(CSpacialHeirarchy* hierarchy);
  virtual void FitToMesh();

  bool IsGhost() const { return Restitution < 0.0f; }
  TVector SphereWorldCentre(size_t i) const { return Placement.TransformPoint(Spheres[i].Centre); }

  // The collider's collision-info record: kind 3, the collider itself.
  CollisionInfo Info{kSphereColliderInfo, nullptr};
  CCollisionObject* Handler = nullptr;
  COrientation Placement;
  TVector Velocity;
  float ShapeRadius = 0.0f;
  TBox LocalBox;
  std::vector<CollisionSphere> Spheres;
  float Restitution = 0.0f;
  float Friction = 0.0f;
  float MaxSlope = 0.0f;

 private:
  void RespondToContact(const HitRecord& hit);
  void ReflectVelocity(const HitRecord& hit);
  void FillBeams(BeamArrayInfo& beams, const COrientation& frame, const TVector& move, float radiusScale,
                 uint32_t extraBeamFlags) const;
};
