#include "mesh/MeshPickList.h"

#include <cfloat>

#include "mesh/MeshInstance.h"
#include "spatial/Geometry.h"
#include "spatial/GenericIntersection.h"

namespace {

// Slack around the box, so that rounding in the face test never finds a hit
// on a boundary face that the box test missed.
constexpr float kBoxSlack = 0.01f;

}  // namespace

void MeshPickList::Add(CMeshInstance& instance) {
  Entry entry;
  entry.instance = &instance;
  entry.hittable = instance.GetRayTestBox(entry.box);
  if (entry.hittable) entry.box = GrownBox(entry.box, kBoxSlack);
  entries_.push_back(entry);
}

bool MeshPickList::SegmentMayHit(const Entry& entry, const TVector& start, const TVector& end) const {
  const COrientation& world = entry.instance->GetWorld();
  return SegmentTouchesBox(world.InverseTransformPoint(start), world.InverseTransformPoint(end), entry.box);
}

int MeshPickList::Pick(const TVector& start, const TVector& end, uint32_t flags) const {
  int best = -1;
  float nearest = FLT_MAX;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (!entry.hittable || !SegmentMayHit(entry, start, end)) continue;
    RayInfo ray(start, end);
    ray.Flags |= flags;
    if (!entry.instance->IntersectRay(ray, false) || ray.Hit.HitFraction >= nearest) continue;
    nearest = ray.Hit.HitFraction;
    best = static_cast<int>(i);
  }
  return best;
}
