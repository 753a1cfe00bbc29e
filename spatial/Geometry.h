#pragma once
// Free geometry helpers shared by the intersection tests, collision, meshes and
// the simulation. The 2D helpers use x and y only.
#include "framework/Box.h"
#include "framework/Matrix.h"
#include "framework/Vector.h"

// The line L + s D meets the plane through Q with normal N; false when parallel.
bool IntersectLinePlane(TVector Q, TVector N, TVector L, TVector D, TVector& out);
// a d - c b of the 2 x 2 matrix (a, b; c, d).
float Determinant2x2(float a, float b, float c, float d);
// T with (a_i.x, a_i.y, 1) T = b_i for i = 0, 1, 2.
void ComputeTriangleMapping(TMatrix& out, const TVector& a0, const TVector& a1, const TVector& a2,
                            const TVector& b0, const TVector& b1, const TVector& b2);
// Inverse of the matrix with rows p1 - p0, p2 - p0 and (p2 - p0) x (p1 - p0).
void ComputeTriangleInverseFrame(TMatrix& out, const TVector& p0, const TVector& p1, const TVector& p2);
// Inside or on an edge of the triangle, for either winding.
bool PointInTriangle(const TVector& p, const TVector& a, const TVector& b, const TVector& c, const TVector& n);

float ProjectPointOnLine2D(const TVector& a, const TVector& b, const TVector& p);
void ClosestPointOnLine2D(TVector& out, const TVector& a, const TVector& b, const TVector& p);
void ClosestPointOnSegment2D(TVector& out, const TVector& a, const TVector& b, const TVector& p);

// Parameter of p projected on the line a-b (0 at a, 1 at b); 0 when a = b.
float ProjectPointOnLine(const TVector& a, const TVector& b, const TVector& p);
// (d . v) / |d|^2; 0 for a zero d.
float ProjectOnDirection(const TVector& d, const TVector& v);
void ClosestPointOnLine(TVector& out, const TVector& a, const TVector& b, const TVector& p);
void ClosestPointOnSegment(TVector& out, const TVector& a, const TVector& b, const TVector& p);
// Angle in radians; 0 when either vector is zero.
float AngleBetween(const TVector& a, const TVector& b);
// Fraction along a-b at which a point moving from a enters the sphere (p, r),
// clamped to [0, 1]; FLT_MAX when it never comes within r.
float SegmentSphereEntry(const TVector& a, const TVector& b, const TVector& p, float r);

// Boxes overlap when they share at least a boundary point.
bool BoxesOverlap(const TBox& a, const TBox& b);
// Inside or on the boundary.
bool BoxContainsPoint(const TBox& box, const TVector& p);
bool BoxContainsBox(const TBox& outer, const TBox& inner);
// The box grown by amount on every side.
TBox GrownBox(const TBox& box, float amount);
// The segment a-b has a point inside the box or on its boundary.
bool SegmentTouchesBox(const TVector& a, const TVector& b, const TBox& box);
// Component i (0 x, 1 y, 2 z).
inline float Component(const TVector& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
