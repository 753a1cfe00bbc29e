/*
 * Keeps each spline in a shared registry from construction to destruction, and fills, moves and
 * bounds its control points. Load takes the bounds stored in the record, while Transform
 * recomputes them from the moved points. Code that edits Points directly has to call UpdateBounds
 * itself.
 */
#include "level/BezierSpline.h"

#include <algorithm>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/Orientation.h"

namespace {
constexpr uint32_t kSplineQueryFlags = 0x200 | 0x1000000;

std::vector<CBezierSpline*>& Registry() {
  // A function-local static is built on first use, so splines constructed during static
  // initialisation can register too.
  static std::vector<CBezierSpline*> splines;
  return splines;
}

TVector ReadVector(ByteReader& in) {
  TVector v;
  // Separate statements fix the read order; as arguments of one call the reads could be evaluated
  // in any order.
  v.x = in.F32();
  v.y = in.F32();
  v.z = in.F32();
  return v;
}
}  // namespace

const std::vector<CBezierSpline*>& SplineRegistry() { return Registry(); }

CBezierSpline::CBezierSpline() {
  Flags |= kSplineQueryFlags;
  Registry().push_back(this);
}

CBezierSpline::~CBezierSpline() {
  auto& splines = Registry();
  auto found = std::find(splines.begin(), splines.end(), this);
  if (found != splines.end()) splines.erase(found);
}

bool CBezierSpline::Load(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const int32_t id = in.I32();
  const uint8_t flag = in.U8();
  const uint32_t value = in.U32();
  TBox box;
  box.min = ReadVector(in);
  box.max = ReadVector(in);
  const uint32_t count = in.U32();
  // Checked before the vector is sized, and in 64 bits: 107374183 points of 40 bytes would wrap to
  // 24 in 32 bits and pass.
  if (!in.Ok() || uint64_t{count} * kSplinePointSize > in.Remaining()) {
    DebugPrintf("CBezierSpline: spline record is truncated\n");
    return false;
  }
  std::vector<SplinePoint> points(count);
  for (SplinePoint& point : points) {
    point.Position = ReadVector(in);
    point.FirstHandle = ReadVector(in);
    point.SecondHandle = ReadVector(in);
    point.Extra = in.U32();
  }
  Id = id;
  Flag = flag;
  Value = value;
  SetBounds(box);
  Points = std::move(points);
  return true;
}

void CBezierSpline::Transform(const COrientation& frame) {
  for (SplinePoint& point : Points) {
    point.Position = frame.TransformPoint(point.Position);
    point.FirstHandle = frame.TransformPoint(point.FirstHandle);
    point.SecondHandle = frame.TransformPoint(point.SecondHandle);
  }
  UpdateBounds();
}

void CBezierSpline::UpdateBounds() {
  TBox box;
  box.Zero();
  if (!Points.empty()) {
    // Starts from a real point; growing the zeroed box would always pull the origin in. Including
    // the handles encloses the whole curve, because a Bezier segment stays inside the hull of its
    // control points.
    box.FromCenterRadius(Points.front().Position, 0.0f);
    for (const SplinePoint& point : Points) {
      box.AddPoint(point.Position);
      box.AddPoint(point.SecondHandle);
      box.AddPoint(point.FirstHandle);
    }
  }
  SetBounds(box);
}
