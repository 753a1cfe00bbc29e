/*
 * Gives regions, occluders and portals their shapes and boxes, builds their per-frame volumes and
 * measures nesting between regions. TakeShape is the common setup: regions and occluders get a
 * slightly enlarged box, portals the exact one. NestDistance needs nestOrder numbered beforehand
 * and marks visited regions with a stamp from the hierarchy's query counter.
 */
#include "spatial/OcclusionPolyhedron.h"

#include <algorithm>
#include <cmath>

#include "framework/Camera.h"
#include "framework/DebugSwitches.h"
#include "spatial/SpacialHeirarchy.h"

namespace {
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
}

// The largest side weighs most: a 10 x 4 x 2 box gives 0.01 + 0.0015 = 0.0115.
float VolumeBoxMargin(const TBox& box) {
  const TVector size = box.GetSize();
  float extents[3] = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  std::sort(extents, extents + 3);
  return extents[2] * 0.001f + (extents[0] + extents[1]) * 0.00025f;
}

void COcclusionPolyhedron::RenderVisible(CRenderContext& context) {
  if (EngineDiagSwitch != 0) volume.DrawEdges(context, kOpaqueWhite);
}

bool COcclusionPolyhedron::BuildVolume(const TCamera& camera) { return volume.BuildOccluderVolume(camera, shape); }

void COcclusionPolyhedron::TakeShape(const CPolyhedron& source, bool grow) {
  shape = source;
  Bounds = shape.box;
  if (grow) {
    const float margin = VolumeBoxMargin(shape.box);
    Bounds.Expand(TVector(margin, margin, margin));
  }
}

void CVisRegion::InitFromPolyhedron(const CPolyhedron& source) {
  TakeShape(source, true);
  Flags |= kRegionFlag;
  nestOrder = -1;
}

void COccluder::InitFromPolyhedron(const CPolyhedron& source) {
  TakeShape(source, true);
  Flags |= kOccluderFlags;
}

CPortal::CPortal(VisLink* owner, const CPolyhedron& source) : link(owner) {
  TakeShape(source, false);
  colour = -1;
}

void CVisRegion::GatherLinks(std::vector<VisLink*>& out) const {
  out.clear();
  out.insert(out.end(), siblingLinks.begin(), siblingLinks.end());
  out.insert(out.end(), childLinks.begin(), childLinks.end());
  out.insert(out.end(), parentLinks.begin(), parentLinks.end());
}

// Walks parents or children only, as the sign of the nestOrder difference tells. Two regions with
// equal numbers, including two still at -1, give 0 at once.
int32_t CVisRegion::NestDistance(const CVisRegion& other, CSpacialHeirarchy& hierarchy) {
  if (other.nestOrder == nestOrder) return 0;
  const uint32_t stamp = hierarchy.TakeQueryStamp();
  const bool upwards = other.nestOrder < nestOrder;
  struct Step {
    CVisRegion* region;
    int32_t distance;
  };
  std::vector<Step> stack{{this, 0}};
  QueryStamp = stamp;
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    if (step.region == &other) return step.distance;
    for (CVisRegion* next : upwards ? step.region->parents : step.region->children) {
      if (next->QueryStamp == stamp) continue;
      // Numbers fall towards containers and rise towards contents, so a region already past the
      // target's number cannot lead to it.
      if (upwards ? next->nestOrder < other.nestOrder : next->nestOrder > other.nestOrder) continue;
      next->QueryStamp = stamp;
      stack.push_back({next, step.distance + (upwards ? -1 : 1)});
    }
  }
  return 0;
}

// The link owns its portals; each CPortal points back to it through link, so none may be used
// after this.
VisLink::~VisLink() {
  for (CPortal* portal : portals) delete portal;
}

void VisLink::AddPortal(const CPolyhedron& source) { portals.push_back(new CPortal(this, source)); }
