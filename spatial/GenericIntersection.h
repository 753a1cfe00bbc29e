#pragma once
// Intersection queries: one geometric question (a segment, a swept sphere, a
// set of swept spheres, a swept volume) with one hit record. Objects are handed
// the query and call its primitive tests; every successful test overwrites the
// hit record. The tests do not compare with an earlier hit: a caller looking
// for the nearest contact keeps its own best copy, and replaces it only on a
// strictly smaller fraction, so the first candidate wins ties.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"

class CPolyhedron;
struct SphereTreeNode;

namespace query_flags {
inline constexpr uint32_t kFillDetails = 0x1;
inline constexpr uint32_t kContactAtStart = 0x8;
inline constexpr uint32_t kStopAtFirstLeaf = 0x10;
inline constexpr uint32_t kMeshRayTest = 0x20;
inline constexpr uint32_t kStartInsideTriangle = 0x40;
inline constexpr uint32_t kOwnedByMaker = 0x80000000u;
}  // namespace query_flags

enum QueryKind : uint32_t {
  kGenericQuery = 0,
  kRayQuery = 1,
  kBeamQuery = 2,
  kBeamArrayQuery = 4,
  kPolyhedronQuery = 5,
};

struct HitRecord {
  TVector HitPoint;
  float HitFraction = FLT_MAX;  // FLT_MAX: no hit
  float SurfaceU = 0.0f;
  float SurfaceV = 0.0f;
  TVector HitNormal;
  uint32_t HitObject = 0;
  int32_t PrimitiveIndex = -1;
  uint8_t SurfaceBytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};

  // The reset values; HitPoint and HitNormal keep theirs.
  void Reset();
};

// A model-space sphere tree, the frame that places it, the stamp of that frame
// and the world-space copy whose centres follow the stamp.
struct SphereTreeInstance {
  const SphereTreeNode* ModelRoot = nullptr;
  COrientation Frame;
  uint32_t Stamp = 0;
  SphereTreeNode* WorldRoot = nullptr;
};

class GenericIntersection {
 public:
  GenericIntersection() = default;
  virtual ~GenericIntersection() = default;
  GenericIntersection(const GenericIntersection&) = default;
  GenericIntersection& operator=(const GenericIntersection&) = default;

  virtual void GetBoundingBox(TBox& out) const;
  virtual void GetDirection(TVector& out) const;
  virtual bool IntersectBox(const TBox& box) = 0;
  // box, when given, is the polygon's precomputed box (read by beam arrays).
  virtual bool IntersectPolygon(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& normal,
                                bool quad, uint32_t spare, const TBox* box = nullptr) = 0;
  virtual bool IntersectPolygon2Sided(const TVector& p0, const TVector& p1, const TVector& p2,
                                      const TVector& normal, bool quad, uint32_t spare,
                                      const TBox* box = nullptr) = 0;
  virtual bool IntersectSphere(const TVector& centre, float radius) = 0;
  virtual bool IntersectPolyhedron(const CPolyhedron* volume, const COrientation& frame);

  // Breadth-first walk of a sphere tree: inner nodes are only overlap-tested,
  // the nearest leaf contact ends up in the hit record.
  bool TraverseSphereTree(SphereTreeInstance& instance);

  void ResetResult() { Hit.Reset(); }
  void CopyResult(const GenericIntersection& other) { Hit = other.Hit; }

  uint32_t Kind = kGenericQuery;
  uint32_t Flags = query_flags::kFillDetails;
  HitRecord Hit;
};

class RayInfo : public GenericIntersection {
 public:
  RayInfo() { Kind = kRayQuery; }
  RayInfo(const TVector& start, const TVector& end) : RayInfo() {
    Start = start;
    End = end;
  }

  void GetBoundingBox(TBox& out) const override;
  void GetDirection(TVector& out) const override;
  bool IntersectBox(const TBox& box) override;
  bool IntersectPolygon(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& normal, bool quad,
                        uint32_t spare, const TBox* box = nullptr) override;
  bool IntersectPolygon2Sided(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& normal,
                              bool quad, uint32_t spare, const TBox* box = nullptr) override;
  bool IntersectSphere(const TVector& centre, float radius) override;

  TVector Start;
  TVector End;
};

class BeamInfo : public RayInfo {
 public:
  BeamInfo() { Kind = kBeamQuery; }

  void GetBoundingBox(TBox& out) const override;
  bool IntersectBox(const TBox& box) override;
  bool IntersectPolygon(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& normal, bool quad,
                        uint32_t spare, const TBox* box = nullptr) override;
  bool IntersectPolygon2Sided(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& normal,
                              bool quad, uint32_t spare, const TBox* box = nullptr) override;
  bool IntersectSphere(const TVector& centre, float radius) override;

  float Radius = 0.0f;

 private:
  bool IsLongMove() const;
  void TestFace(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n, HitRecord& best);
  void TestEdge(const TVector& a, const TVector& b, int edge, HitRecord& best, int& winner, float& edgeParameter);
  void TestVertex(const TVector& v, int vertex, HitRecord& best, int& winner);
};

// The primitive a beam array hands to each of its beams.
class BeamIntersectedObject {
 public:
  virtual ~BeamIntersectedObject() = default;
  virtual bool IntersectBeam(BeamInfo& beam) const = 0;
};

class BeamBoxIntersector : public BeamIntersectedObject {
 public:
  explicit BeamBoxIntersector(const TBox& box) : box_(box) {}
  bool IntersectBeam(BeamInfo& beam) const override { return beam.IntersectBox(box_); }

 private:
  TBox box_;
};

class BeamPolyIntersector : public BeamIntersectedObject {
 public:
  BeamPolyIntersector(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& n)
      : p0_(p0), p1_(p1), p2_(p2), n_(n) {}
  bool IntersectBeam(BeamInfo& beam) const override { return beam.IntersectPolygon(p0_, p1_, p2_, n_, false, 0); }

 protected:
  TVector p0_, p1_, p2_, n_;
};

class BeamPoly2SidedIntersector : public BeamPolyIntersector {
 public:
  using BeamPolyIntersector::BeamPolyIntersector;
  bool IntersectBeam(BeamInfo& beam) const override {
    return beam.IntersectPolygon2Sided(p0_, p1_, p2_, n_, false, 0);
  }
};

class BeamSphereIntersector : public BeamIntersectedObject {
 public:
  BeamSphereIntersector(const TVector& centre, float radius) : centre_(centre), radius_(radius) {}
  bool IntersectBeam(BeamInfo& beam) const override { return beam.IntersectSphere(centre_, radius_); }

 private:
  TVector centre_;
  float radius_;
};

// Several swept spheres moving together; the user fills both vectors.
class BeamArrayInfo : public GenericIntersection {
 public:
  BeamArrayInfo() { Kind = kBeamArrayQuery; }

  void GetBoundingBox(TBox& out) const override;
  void GetDirection(TVector& out) const override;
  bool IntersectBox(const TBox& box) override;
  bool IntersectPolygon(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& normal, bool quad,
                        uint32_t spare, const TBox* box = nullptr) override;
  bool IntersectPolygon2Sided(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& normal,
                              bool quad, uint32_t spare, const TBox* box = nullptr) override;
  bool IntersectSphere(const TVector& centre, float radius) override;

  std::vector<BeamInfo> Beams;
  std::vector<TBox> BeamBoxes;

 private:
  // Runs the primitive through every beam whose box overlaps primitiveBox.
  bool Dispatch(const BeamIntersectedObject& primitive, const TBox& primitiveBox);
};

// The sweep of a collision volume between two frames.
class CPolyhedronInfo : public GenericIntersection {
 public:
  CPolyhedronInfo() { Kind = kPolyhedronQuery; }

  void GetBoundingBox(TBox& out) const override;
  void GetDirection(TVector& out) const override;
  bool IntersectBox(const TBox&) override { return false; }
  bool IntersectPolygon(const TVector&, const TVector&, const TVector&, const TVector&, bool, uint32_t,
                        const TBox* = nullptr) override {
    return false;
  }
  bool IntersectPolygon2Sided(const TVector&, const TVector&, const TVector&, const TVector&, bool, uint32_t,
                              const TBox* = nullptr) override {
    return false;
  }
  bool IntersectSphere(const TVector&, float) override { return false; }
  bool IntersectPolyhedron(const CPolyhedron*, const COrientation&) override { return true; }

  const CPolyhedron* Volume = nullptr;
  const COrientation* StartFrame = nullptr;
  const COrientation* EndFrame = nullptr;
};
