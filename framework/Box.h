#pragma once
// Axis-aligned box. Not kept normalised: a box whose minimum lies above its
// maximum is a legal value (it is how an empty box that points can grow starts).
#include "framework/Vector.h"

class COrientation;

struct TBox {
  TVector min;
  TVector max;

  TBox() = default;
  TBox(const TVector& minCorner, const TVector& maxCorner) : min(minCorner), max(maxCorner) {}

  void Zero() {
    min.Set(0.0f, 0.0f, 0.0f);
    max.Set(0.0f, 0.0f, 0.0f);
  }
  void Assign(const TBox& other) { *this = other; }

  // Maximum minus minimum per axis; the centre is min + size * 0.5.
  TVector GetSize() const { return max - min; }
  // Product of the extents, not checked for an inverted box.
  float Volume() const;
  // Bit 0 takes max x, bit 1 max y, bit 2 max z; a clear bit takes the minimum.
  TVector GetCorner(int bits) const;

  void FromPoints(const TVector& a, const TVector& b);
  void FromCenterRadius(const TVector& centre, float radius);
  void FromTriangle(const TVector& a, const TVector& b, const TVector& c);

  void AddPoint(const TVector& p);
  void Merge(const TBox& other);
  // This box becomes the box enclosing a and b (either may be this box).
  void Union(const TBox& a, const TBox& b);
  // Volume of the union with other minus this box's own volume.
  float UnionVolumeIncrease(const TBox& other) const;
  // The overlap goes to out whatever the result; true only for a positive
  // extent on all three axes (touching boxes do not intersect).
  bool Intersect(const TBox& other, TBox& out) const;

  // Wraps p periodically into the box, axis by axis (see WrapToRange).
  void WrapPoint(const TVector& p, TVector& out) const;
  float DistanceToNearestFace(const TVector& p) const;

  void Translate(const TVector& offset);
  void Expand(const TVector& amount);
  void ScaleAboutCenter(const TVector& factor);
  // The box enclosing the eight corners after frame.TransformPoint.
  void Transformed(const COrientation& frame, TBox& out) const;
};
