#pragma once
// A curve of control points with absolute handles, placed in a level by a mesh
// node. Every live spline is listed in a program-wide registry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Vector.h"
#include "spatial/BoundedObject.h"

class COrientation;

struct SplinePoint {
  TVector Position;
  TVector FirstHandle;
  TVector SecondHandle;
  uint32_t Extra = 0;  // kept as stored
};

inline constexpr size_t kSplineHeaderSize = 37;
inline constexpr size_t kSplinePointSize = 40;

class CBezierSpline : public CBoundedObject {
 public:
  CBezierSpline();
  ~CBezierSpline() override;

  // Reads the spline record of a mesh node; a record shorter than its point
  // count says is refused (false) and the spline is left as it was.
  bool Load(const uint8_t* data, size_t size);
  void Transform(const COrientation& frame);
  void UpdateBounds();

  int32_t Id = -1;
  uint8_t Flag = 0;
  uint32_t Value = 0;
  std::vector<SplinePoint> Points;
};

// The live splines in creation order.
const std::vector<CBezierSpline*>& SplineRegistry();
