// The per-frame walk of the visibility network: from the camera's region
// through the portals in view, with the occluders met on the way.
#include <algorithm>
#include <cmath>

#include "framework/Camera.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/VisibilityNetwork.h"

namespace {

// L + 0.25 (s1 + s2) of the absolute components, L the largest.
float SizeEstimate(const TVector& v) {
  float extents[3] = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
  std::sort(extents, extents + 3);
  // For (3, 4, 0) this gives 4 + 0.25 * 3 = 4.75 against a true length of 5, without a square
  // root.
  return extents[2] + 0.25f * (extents[0] + extents[1]);
}

uint8_t* PlaneCacheByte(CBoundedObject& object, int32_t colour) {
  return colour >= 0 && colour < 8 ? &object.PlaneCache[colour] : nullptr;
}

}  // namespace

// Children are named by index, not address, because pending_ can move its elements as it grows. A
// child must exist before its parent; FinishConditions turns the indices into pointers once the
// walk is over.
uint32_t CVisibilityNetwork::NewCondition(uint32_t kind, uint32_t childA, uint32_t childB, CPolyhedron* volume,
                                          uint32_t index, int32_t frame) {
  pending_.push_back({kind, index, childA, childB, volume, frame});
  return static_cast<uint32_t>(pending_.size() - 1);
}

int32_t CVisibilityNetwork::NewFrame(CPortal* entryPortal, int32_t parentFrame) {
  frames.emplace_back();
  frames.back().entryPortal = entryPortal;
  frames.back().parentFrame = parentFrame;
  return static_cast<int32_t>(frames.size() - 1);
}

// The query with a zero-size box only yields candidates, so the exact shape is tested as well. The
// highest nestOrder wins, compared as unsigned. The fallback needs a non-empty list, which
// ComputeVisibility checks first.
CVisRegion* CVisibilityNetwork::FindCameraRegion(const TVector& eye) {
  CVisRegion* best = nullptr;
  BoundedObjectList found;
  hierarchy->QueryRegion(TBox(eye, eye), &found, kRegionFlag, 0);
  for (CBoundedObject* object : found) {
    CVisRegion* region = dynamic_cast<CVisRegion*>(object);
    if (region == nullptr || !region->shape.ContainsPoint(eye)) continue;
    if (best == nullptr || static_cast<uint32_t>(region->nestOrder) > static_cast<uint32_t>(best->nestOrder))
      best = region;
  }
  return best != nullptr ? best : regions[0];
}

// The returned tree points into conditions and frames, so it holds only until the next call clears
// them. Null means no hierarchy, no region, or nothing of the camera's region inside the frustum.
VisibilityCondition* CVisibilityNetwork::ComputeVisibility(TCamera& camera) {
  result = nullptr;
  if (hierarchy == nullptr || regions.empty()) return nullptr;
  CVisRegion* region = FindCameraRegion(camera.frame.position);
  // Taken before the walk draws its own stamps, which are expected to be larger: a QueryStamp of
  // at least frameStamp then means touched in this frame.
  frameStamp = hierarchy->TakeQueryStamp();
  conditions.clear();
  pending_.clear();
  seenOccluders.clear();
  frames.clear();
  camera.BuildFrustum(false);

  NewFrame(nullptr, -1);
  frames[0].view = *camera.frustum;
  if (!frames[0].clip.CopyAndIntersect(region->shape, *camera.frustum) || frames[0].clip.faces.empty()) {
    frames.clear();
    return nullptr;
  }
  uint32_t root = Traverse(region, 0, camera);
  // Surviving occluders hide things in every region, so they are joined to the root once with And.
  // One without a volume hides nothing and is left out.
  for (COccluder* occluder : seenOccluders) {
    if (occluder->volume.faces.empty()) continue;
    const uint32_t hidden = NewCondition(kConditionNotInside, kNone, kNone, &occluder->volume,
                                         static_cast<uint32_t>(occluder->colour));
    root = NewCondition(kConditionAnd, root, hidden, nullptr, kConditionNoIndex);
  }
  FinishConditions();
  result = &conditions[root];
  return result;
}

void CVisibilityNetwork::FinishConditions() {
  conditions.resize(pending_.size());
  // The array has its final size before any address is taken. An index beyond it, the way an
  // absent child arrives, becomes null.
  const auto address = [&](uint32_t index) { return index < conditions.size() ? &conditions[index] : nullptr; };
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingCondition& p = pending_[i];
    CPolyhedron* volume = p.frame >= 0 ? &frames[static_cast<size_t>(p.frame)].clip : p.volume;
    conditions[i].Set(p.kind, address(p.childA), address(p.childB), volume, p.index);
  }
  pending_.clear();
}

// Visible means that the box is not wholly outside the frame's clip and not wholly inside any one
// hider. Hiders are tested singly, so an object covered only by two of them together still counts
// as visible.
bool CVisibilityNetwork::IsVisibleInFrame(COcclusionPolyhedron& object, int32_t frameIndex,
                                          COcclusionPolyhedron* const* listA, size_t countA,
                                          COcclusionPolyhedron* const* listB, size_t countB, float scale) {
  TBox box = object.Bounds;
  box.ScaleAboutCenter(TVector(scale, scale, scale));
  if (frames[static_cast<size_t>(frameIndex)].clip.ClassifyBox(box, false, nullptr) == -1) return false;
  const auto hides = [&](COcclusionPolyhedron* hider) {
    return hider->volume.ClassifyBox(box, true, PlaneCacheByte(object, hider->colour)) == 1;
  };
  for (size_t i = 0; i < countA; ++i) {
    if (hides(listA[i])) return false;
  }
  for (size_t i = 0; i < countB; ++i) {
    if (hides(listB[i])) return false;
  }
  return true;
}

void CVisibilityNetwork::SortAndCullOccluders(size_t first, const TCamera& camera) {
  const TVector eye = camera.frame.position;
  for (size_t i = first; i < seenOccluders.size(); ++i) {
    COccluder* occluder = seenOccluders[i];
    const float size = SizeEstimate(occluder->Bounds.GetSize());
    float distance = 1.0f;
    if (!camera.orthographic) {
      const TVector centre = occluder->Bounds.min + occluder->Bounds.GetSize() * 0.5f;
      // An occluder of size 4 whose centre is an estimated 10 away gets 10 - 2 = 8 and priority
      // 0.5. The floor of 1 keeps the divisor positive when the eye is near or within the box.
      distance = std::max(1.0f, SizeEstimate(centre - eye) - 0.5f * size);
    }
    occluder->priority = size / distance;
  }
  std::stable_sort(seenOccluders.begin() + static_cast<std::ptrdiff_t>(first), seenOccluders.end(),
                   [](const COccluder* a, const COccluder* b) { return a->priority > b->priority; });
  for (size_t i = first; i < seenOccluders.size(); ++i) {
    COccluder* occluder = seenOccluders[i];
    // Volumes are built in priority order, so an occluder erased by a stronger one costs no build
    // here. Erasing starts behind i, which keeps the index valid. An erased occluder keeps its
    // stamp, so Traverse does not take it up again this frame.
    occluder->BuildVolume(camera);
    if (occluder->volume.faces.empty()) continue;
    const auto hidden = [&](COccluder* later) { return occluder->volume.ClassifyBox(later->Bounds, true, nullptr) == 1; };
    seenOccluders.erase(std::remove_if(seenOccluders.begin() + static_cast<std::ptrdiff_t>(i) + 1, seenOccluders.end(), hidden),
                        seenOccluders.end());
  }
}

int32_t CVisibilityNetwork::CrossPortal(CPortal* portal, int32_t frameIndex, CVisRegion* into, const TCamera& camera) {
  // Crossing a portal again further down the same chain narrows nothing and
  // would walk a loop of regions for ever.
  for (int32_t f = frameIndex; f >= 0; f = frames[static_cast<size_t>(f)].parentFrame) {
    if (frames[static_cast<size_t>(f)].entryPortal == portal) return -1;
  }
  if (portal->QueryStamp != frameStamp) {
    portal->QueryStamp = frameStamp;
    portal->BuildVolume(camera);
  }
  const int32_t g = NewFrame(portal, frameIndex);
  // These references must be taken after NewFrame, which can move the vector's elements.
  VisFrame& frame = frames[static_cast<size_t>(g)];
  const VisFrame& parent = frames[static_cast<size_t>(frameIndex)];
  // The view gathers the narrowing of the portals crossed so far and is passed on; the clip is
  // that view cut to the region entered. A portal without a volume narrows nothing.
  if (!portal->volume.faces.empty()) {
    frame.view.CopyAndIntersect(parent.view, portal->volume);
  } else {
    frame.view = parent.view;
  }
  if (!frame.view.faces.empty()) frame.clip.CopyAndIntersect(frame.view, into->shape);
  return frame.clip.faces.empty() ? -1 : g;
}

// Handles one region as seen through one chain of portals, so a region can be visited several
// times with different frames. Returns the index of its condition.
uint32_t CVisibilityNetwork::Traverse(CVisRegion* region, int32_t frameIndex, const TCamera& camera) {
  const uint32_t stamp = hierarchy->TakeQueryStamp();
  region->QueryStamp = stamp;
  const size_t knownOccluders = seenOccluders.size();
  // A snapshot, because occluders added in the loop have no volume for this frame until
  // SortAndCullOccluders builds it and must not hide others before that.
  const std::vector<COcclusionPolyhedron*> known(seenOccluders.begin(), seenOccluders.end());
  for (COccluder* occluder : region->occluders) {
    if (occluder->QueryStamp >= frameStamp) continue;
    // An occluder that fails the test stays unstamped, so another chain may still accept it.
    if (IsVisibleInFrame(*occluder, frameIndex, known.data(), known.size(), nullptr, 0, 1.0f)) {
      seenOccluders.push_back(occluder);
      occluder->QueryStamp = stamp;
    }
  }
  SortAndCullOccluders(knownOccluders, camera);

  CPortal* entry = frames[static_cast<size_t>(frameIndex)].entryPortal;
  const CVisRegion* cameFrom = entry != nullptr ? entry->link->OtherRegion(region) : nullptr;
  std::vector<COcclusionPolyhedron*> seen(seenOccluders.begin(), seenOccluders.end());
  std::vector<COcclusionPolyhedron*> visibleChildren;
  for (CVisRegion* child : region->children) {
    if (child == cameFrom) continue;
    if (!IsVisibleInFrame(*child, frameIndex, seen.data(), seen.size(), nullptr, 0, 1.0f)) continue;
    if (child->QueryStamp < frameStamp) child->BuildVolume(camera);
    child->QueryStamp = stamp;
    visibleChildren.push_back(child);
  }

  // Growing the box by 1 percent, a side of 2 becoming 2.02, errs towards visible in both the clip
  // and the hider tests.
  const auto portalVisible = [&](CPortal* portal) {
    return portal != entry && IsVisibleInFrame(*portal, frameIndex, seen.data(), seen.size(), visibleChildren.data(),
                                               visibleChildren.size(), 1.01f);
  };
  // Both lists are complete before the first recursion: a nested Traverse may restamp these
  // regions, and the stamp test on child links would then fail.
  std::vector<CPortal*> down, across;
  for (VisLink* link : region->childLinks) {
    if (link->regionA->QueryStamp != stamp || link->regionB->QueryStamp != stamp) continue;
    const CVisRegion* child = link->OtherRegion(region);
    for (CPortal* portal : link->portals) {
      if (!portalVisible(portal)) continue;
      // A portal deep inside the child's own shadow shows nothing more; a
      // child without a volume this frame hides nothing.
      const bool buried = !child->volume.faces.empty() &&
                          child->volume.ContainsAllVertices(portal->shape, VolumeBoxMargin(portal->Bounds));
      if (!buried) down.push_back(portal);
    }
  }
  for (const std::vector<VisLink*>* list : {&region->parentLinks, &region->siblingLinks}) {
    for (VisLink* link : *list) {
      for (CPortal* portal : link->portals) {
        if (portalVisible(portal)) across.push_back(portal);
      }
    }
  }

  uint32_t cond = NewCondition(kConditionNotOutside, kNone, kNone, nullptr, static_cast<uint32_t>(region->colour),
                               frameIndex);
  for (CPortal* portal : across) {
    CVisRegion* next = portal->link->OtherRegion(region);
    const int32_t g = CrossPortal(portal, frameIndex, next, camera);
    if (g >= 0) cond = NewCondition(kConditionOr, cond, Traverse(next, g, camera), nullptr, kConditionNoIndex);
  }
  uint32_t children = kNone;
  for (COcclusionPolyhedron* child : visibleChildren) {
    if (child->volume.faces.empty()) continue;
    const uint32_t hidden = NewCondition(kConditionNotInside, kNone, kNone, &child->volume,
                                         static_cast<uint32_t>(child->colour));
    children = children == kNone ? hidden : NewCondition(kConditionAnd, children, hidden, nullptr, kConditionNoIndex);
  }
  uint32_t inside = kNone;
  for (CPortal* portal : down) {
    CVisRegion* next = portal->link->OtherRegion(region);
    const int32_t g = CrossPortal(portal, frameIndex, next, camera);
    if (g < 0) continue;
    const uint32_t term = Traverse(next, g, camera);
    inside = inside == kNone ? term : NewCondition(kConditionOr, inside, term, nullptr, kConditionNoIndex);
  }
  if (children == kNone) return cond;
  if (inside != kNone) children = NewCondition(kConditionOr, children, inside, nullptr, kConditionNoIndex);
  // With one portal across and one child with a portal down, this reads (here or across) and
  // (outside the child or seen through its portal).
  return NewCondition(kConditionAnd, cond, children, nullptr, kConditionNoIndex);
}
