/*
 * Builds the graph of regions, portal links and occluders from the level's mesh nodes and gives
 * regions and occluders their plane cache colours. Build drives it in a fixed order: regions,
 * nesting, occluders, portals, overlap links, colours. FindRegions is the shared lookup that tells
 * which regions a shape touches, and the later steps lean on the parents and nestOrder that
 * BuildNesting leaves behind. The network owns the regions, links and occluders through its three
 * lists, while the pointers that regions hold to one another and to links are plain references.
 */
#include "spatial/VisibilityNetwork.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "framework/FileUtils.h"
#include "spatial/Octree.h"
#include "spatial/PriorityQueue.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/SpatialServices.h"

namespace {

constexpr uint32_t kPointListNode = 50007;

// One colour's use count in the greedy colouring.
class CQI : public CQueueableObject {
 public:
  // The least used colour comes first and ties go to the lower key, so counts 1, 0, 0 put colour 1
  // on top and the outcome does not depend on insertion order.
  bool Precedes(const CQueueableObject& other) const override {
    const CQI& item = static_cast<const CQI&>(other);
    return count < item.count || (count == item.count && key < item.key);
  }
  int32_t key = 0;
  int32_t count = 0;
};

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
void Erase(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// Tries a match at each position of the text, so "SubRegion" contains "region" from index 3. An
// empty word matches nothing. The casts to unsigned char matter because tolower is undefined for
// negative char values.
bool ContainsWordNoCase(const char* text, const char* word) {
  if (text == nullptr || word == nullptr || *word == '\0') return false;
  for (const char* at = text; *at != '\0'; ++at) {
    size_t i = 0;
    while (word[i] != '\0' && at[i] != '\0' &&
           std::tolower(static_cast<unsigned char>(at[i])) == std::tolower(static_cast<unsigned char>(word[i])))
      ++i;
    if (word[i] == '\0') return true;
  }
  return false;
}

CVisibilityNetwork::~CVisibilityNetwork() { Clear(); }

// The hierarchy must already be set. The new region belongs to the regions list, and Clear deletes
// it.
CVisRegion* CVisibilityNetwork::NewRegion(const CPolyhedron& shape) {
  CVisRegion* region = new CVisRegion();
  region->InitFromPolyhedron(shape);
  regions.push_back(region);
  hierarchy->SetObjectEnabled(region, false);
  return region;
}

void CVisibilityNetwork::Build(CSpacialHeirarchy* spatialHierarchy, const std::vector<CMeshInstance*>& meshInstances) {
  hierarchy = spatialHierarchy;
  OctreeNode* root = hierarchy != nullptr ? hierarchy->GetRoot() : nullptr;
  if (root == nullptr) return;
  TVector corners[8];
  for (int k = 0; k < 8; ++k) corners[k] = root->Box.GetCorner(k);
  CPolyhedron hull;
  if (!hull.BuildHull(corners, 8)) return;
  // The hull of the root box becomes the first region, ahead of those from the meshes, so the
  // colouring starts from it.
  NewRegion(hull);

  CMeshInstanceServices* services = GetMeshInstanceServices();
  // Runs the given action on each point-list node whose text contains the word and whose shape can
  // be built; other nodes are skipped. Without mesh services it does nothing, which leaves a
  // network of just the world region.
  const auto forEachNode = [&](const char* word, auto&& use) {
    if (services == nullptr) return;
    std::vector<int> nodes;
    for (CMeshInstance* instance : meshInstances) {
      if (instance == nullptr) continue;
      nodes.clear();
      services->CollectNodesByType(*instance, kPointListNode, nodes);
      for (const int node : nodes) {
        if (!ContainsWordNoCase(services->GetNodeText(*instance, node), word)) continue;
        CPolyhedron shape;
        if (shape.BuildFromMeshNode(*instance, node)) use(shape);
      }
    }
  };
  forEachNode("region", [&](const CPolyhedron& shape) { NewRegion(shape); });
  // Nesting has to come before occluders and portals: AttachOccluder climbs the parents lists, and
  // AddPortal compares nestOrder values.
  BuildNesting();
  forEachNode("occluder", [&](const CPolyhedron& shape) {
    COccluder* occluder = new COccluder();
    occluder->InitFromPolyhedron(shape);
    occluders.push_back(occluder);
  });
  for (COccluder* occluder : occluders) AttachOccluder(occluder);
  forEachNode("portal", [&](const CPolyhedron& shape) { AddPortal(shape); });
  for (size_t i = 0; i < regions.size(); ++i) LinkOverlappingRegions(regions[i]);
  // Colours come last because the colouring walks the finished links and the occluder lists of the
  // regions.
  AssignColours();
}

void CVisibilityNetwork::Clear() {
  for (COccluder* occluder : occluders) delete occluder;
  for (VisLink* link : links) delete link;
  for (CVisRegion* region : regions) {
    // A filed region leaves the hierarchy before it is deleted, or the hierarchy would keep a
    // pointer to freed memory.
    if (hierarchy != nullptr && (region->Flags & bounded_flags::kFiled) != 0) hierarchy->RemoveObject(region);
    delete region;
  }
  occluders.clear();
  links.clear();
  regions.clear();
  frames.clear();
  seenOccluders.clear();
  conditions.clear();
  pending_.clear();
  result = nullptr;
}

void CVisibilityNetwork::FindRegions(const CPolyhedron& polyhedron, std::vector<CVisRegion*>& outRegions,
                                     std::vector<CPolyhedron>* outOverlaps) {
  outRegions.clear();
  if (outOverlaps != nullptr) outOverlaps->clear();
  if (hierarchy == nullptr) return;
  BoundedObjectList found;
  // The query goes by the bounding box alone, so its results are only candidates; the exact shapes
  // are tested below.
  hierarchy->QueryRegion(polyhedron.box, &found, kRegionFlag, 0);
  for (CBoundedObject* object : found) {
    CVisRegion* region = dynamic_cast<CVisRegion*>(object);
    if (region == nullptr) continue;
    if (region->shape.ContainsAllVertices(polyhedron, 0.0f)) {
      size_t at = 0;
      // A larger nestOrder stays ahead: a container numbered 2 goes in front of one numbered 1.
      // The unsigned comparison ranks an unnumbered region, -1, above all numbered ones.
      while (at < outRegions.size() &&
             static_cast<uint32_t>(outRegions[at]->nestOrder) >= static_cast<uint32_t>(region->nestOrder))
        ++at;
      outRegions.insert(outRegions.begin() + static_cast<std::ptrdiff_t>(at), region);
      // The overlap goes in at the same position as its region, so index i means the same region
      // in both lists.
      if (outOverlaps != nullptr) outOverlaps->insert(outOverlaps->begin() + static_cast<std::ptrdiff_t>(at), region->shape);
      continue;
    }
    CPolyhedron overlap;
    // Regions whose boxes meet but whose shapes share no volume with faces are dropped here.
    if (!overlap.CopyAndIntersect(region->shape, polyhedron) || overlap.faces.empty()) continue;
    outRegions.push_back(region);
    if (outOverlaps != nullptr) outOverlaps->push_back(overlap);
  }
}

// Works in two passes. The first records every containment, direct or not, in children and
// parents. The second numbers regions from the outside in and prunes the indirect pairs on the
// way. If W holds A and B, and A holds B, then W gets 0 and drops B, A gets 1, and B, now with A
// as its only parent, gets 2.
void CVisibilityNetwork::BuildNesting() {
  BoundedObjectList found;
  for (CVisRegion* region : regions) {
    // The flag is taken off during the query so that the region does not find itself and become
    // its own child.
    region->Flags &= ~kRegionFlag;
    hierarchy->QueryRegion(region->Bounds, &found, kRegionFlag, 0);
    region->Flags |= kRegionFlag;
    for (CBoundedObject* object : found) {
      CVisRegion* inner = dynamic_cast<CVisRegion*>(object);
      if (inner == nullptr || !region->shape.ContainsAllVertices(inner->shape, 0.0f)) continue;
      region->children.push_back(inner);
      inner->parents.push_back(region);
    }
    found.clear();
  }
  std::deque<CVisRegion*> work;
  for (CVisRegion* region : regions) {
    if (region->parents.empty()) work.push_back(region);
  }
  int32_t counter = 0;
  while (!work.empty()) {
    CVisRegion* region = work.front();
    work.pop_front();
    region->nestOrder = counter++;
    // Keep only direct children: one that lies inside another child is that
    // child's, wherever it stands in the list.
    std::vector<CVisRegion*>& children = region->children;
    for (size_t i = 0; i < children.size(); ++i) {
      CVisRegion* child = children[i];
      for (size_t j = 0; j < children.size();) {
        if (j != i && Contains(child->children, children[j])) {
          Erase(children[j]->parents, region);
          children.erase(children.begin() + static_cast<std::ptrdiff_t>(j));
          // Removing an earlier entry shifts the current child down one place, so i follows it.
          if (j < i) --i;
        } else {
          ++j;
        }
      }
    }
    for (CVisRegion* child : children) {
      // A child waits until its last parent has been numbered, so nestOrder is larger inside than
      // outside, and the child enters the queue just once.
      const bool ready = std::all_of(child->parents.begin(), child->parents.end(),
                                     [](const CVisRegion* parent) { return parent->nestOrder != -1; });
      if (ready) work.push_back(child);
    }
  }
}

// Searching the inner region's list is enough, since a new link is entered on both sides. Further
// portals between the same two regions thus share one link.
VisLink* CVisibilityNetwork::FindOrMakeLink(CVisRegion* inner, CVisRegion* outer, bool sibling) {
  std::vector<VisLink*>& innerLinks = sibling ? inner->siblingLinks : inner->parentLinks;
  for (VisLink* link : innerLinks) {
    if (link->regionA == outer || link->regionB == outer) return link;
  }
  VisLink* link = new VisLink(inner, outer);
  innerLinks.push_back(link);
  (sibling ? outer->siblingLinks : outer->childLinks).push_back(link);
  links.push_back(link);
  return link;
}

// Sorts the regions a portal touches into at most two groups of nested regions; found must not be
// empty. An empty groupB on return means that all of them belong together.
bool CVisibilityNetwork::SplitPortalGroups(std::vector<CVisRegion*>& found, std::vector<CVisRegion*>& groupA,
                                           std::vector<CVisRegion*>& groupB) {
  groupA.assign(1, found[0]);
  groupB.clear();
  const auto related = [&](CVisRegion* region, const std::vector<CVisRegion*>& group) {
    return std::any_of(group.begin(), group.end(),
                       [&](CVisRegion* member) { return region->NestDistance(*member, *hierarchy) != 0; });
  };
  for (size_t i = 1; i < found.size(); ++i) {
    CVisRegion* region = found[i];
    const bool relatedA = related(region, groupA);
    const bool relatedB = related(region, groupB);
    // This region ties both groups together. With X in A and an unrelated Y in B, a Z related to
    // both leaves A as X, Y, Z and B empty.
    if (relatedA && relatedB) {
      groupA.insert(groupA.end(), groupB.begin(), groupB.end());
      groupB.clear();
      groupA.push_back(region);
    } else if (relatedA) {
      groupA.push_back(region);
    } else if (relatedB || groupB.empty()) {
      groupB.push_back(region);
    } else {
      DebugPrintf("CVisibilityNetwork: Portal Intersects Too Many Regions!\n");
      return false;
    }
  }
  return true;
}

bool CVisibilityNetwork::AddPortal(const CPolyhedron& portalShape) {
  std::vector<CVisRegion*> found;
  FindRegions(portalShape, found, nullptr);
  if (found.size() < 2) {
    DebugPrintf("CVisibilityNetwork: Portal Must Intersect 2 Regions!\n");
    return false;
  }
  std::vector<CVisRegion*> groupA, groupB;
  if (!SplitPortalGroups(found, groupA, groupB)) return false;
  const auto deepestFirst = [](const CVisRegion* a, const CVisRegion* b) { return a->nestOrder > b->nestOrder; };
  std::stable_sort(groupA.begin(), groupA.end(), deepestFirst);
  std::stable_sort(groupB.begin(), groupB.end(), deepestFirst);

  // Two groups mean the portal joins regions side by side, and the deepest of each group is
  // linked. With one group, which then holds at least two regions, it joins the two deepest, which
  // must be exactly one nest level apart.
  const bool sibling = !groupB.empty();
  CVisRegion* first = groupA[0];
  CVisRegion* second = sibling ? groupB[0] : groupA[1];
  if (!sibling && first->NestDistance(*second, *hierarchy) != -1) {
    DebugPrintf("CVisibilityNetwork: Portal Can not cross more than one Nest Level!\n");
    return false;
  }
  CVisRegion* inner = first->nestOrder >= second->nestOrder ? first : second;
  CVisRegion* outer = inner == first ? second : first;
  FindOrMakeLink(inner, outer, sibling)->AddPortal(portalShape);
  return true;
}

// Puts the occluder on the innermost regions it touches. For a room inside a house, with both
// found in that order, climbing from the room reaches the house and drops it, so only the room
// keeps the occluder.
void CVisibilityNetwork::AttachOccluder(COccluder* occluder) {
  std::vector<CVisRegion*> found;
  FindRegions(occluder->shape, found, nullptr);
  const uint32_t stamp = hierarchy->TakeQueryStamp();
  for (size_t i = 0; i < found.size(); ++i) {
    std::vector<CVisRegion*> stack(found[i]->parents.begin(), found[i]->parents.end());
    while (!stack.empty()) {
      CVisRegion* ancestor = stack.back();
      stack.pop_back();
      // The stamp is shared by all the climbs, so an ancestor reached along several paths is
      // handled once.
      if (ancestor->QueryStamp == stamp) continue;
      ancestor->QueryStamp = stamp;
      const auto later = std::find(found.begin() + static_cast<std::ptrdiff_t>(i) + 1, found.end(), ancestor);
      if (later != found.end()) found.erase(later);
      stack.insert(stack.end(), ancestor->parents.begin(), ancestor->parents.end());
    }
  }
  for (CVisRegion* region : found) region->occluders.push_back(occluder);
}

void CVisibilityNetwork::LinkOverlappingRegions(CVisRegion* region) {
  std::vector<CVisRegion*> found;
  std::vector<CPolyhedron> overlaps;
  FindRegions(region->shape, found, &overlaps);
  for (size_t i = 0; i < found.size(); ++i) {
    CVisRegion* other = found[i];
    // A region always overlaps itself; a link to itself would lead nowhere.
    if (other == region || region->NestDistance(*other, *hierarchy) != 0) continue;
    const bool linked = std::any_of(region->siblingLinks.begin(), region->siblingLinks.end(),
                                    [&](const VisLink* link) { return link->OtherRegion(region) == other; });
    if (!linked) continue;
    VisLink* link = new VisLink(region, other);
    // The volume shared by the two regions serves as the portal itself.
    link->AddPortal(overlaps[i]);
    region->siblingLinks.push_back(link);
    other->siblingLinks.push_back(link);
    links.push_back(link);
  }
}

// Greedy colouring with eight colours, walked breadth-first along the links. When more than eight
// volumes meet around a region, colours repeat, starting with the least used, and volumes of one
// colour share a plane cache byte.
void CVisibilityNetwork::AssignColours() {
  if (regions.empty()) return;
  CQI items[8];
  CPriorityQueue queue;
  for (int32_t k = 0; k < 8; ++k) {
    items[k].key = k;
    queue.Push(&items[k]);
  }
  const auto use = [&](int32_t colour) {
    ++items[colour].count;
    // The queue has to be told of each changed count, or its top would no longer be the least used
    // colour.
    queue.Update(&items[colour]);
  };
  const auto top = [&] { return static_cast<CQI*>(queue.Top())->key; };
  const uint32_t stamp = hierarchy->TakeQueryStamp();
  std::vector<VisLink*> regionLinks;
  // From the world region first; regions that no chain of links reaches from
  // it are coloured the same way from the first of them, since their colours
  // index the PlaneCache too.
  for (CVisRegion* start : regions) {
    if (start->QueryStamp == stamp) continue;
    std::deque<CVisRegion*> work{start};
    start->QueryStamp = stamp;
    while (!work.empty()) {
      CVisRegion* region = work.front();
      work.pop_front();
      // Counts start again for each region, as only its own neighbourhood matters.
      for (CQI& item : items) {
        item.count = 0;
        queue.Update(&item);
      }
      region->GatherLinks(regionLinks);
      for (const VisLink* link : regionLinks) {
        CVisRegion* other = link->OtherRegion(region);
        // Neighbours not yet coloured have no say; they will take this region's colour into
        // account when their turn comes.
        if (other->colour >= 0) use(other->colour);
        if (other->QueryStamp != stamp) {
          other->QueryStamp = stamp;
          work.push_back(other);
        }
      }
      // If coloured neighbours use 0 and 1, this region takes 2 and its first uncoloured occluder
      // takes 3.
      region->colour = top();
      use(region->colour);
      for (COccluder* occluder : region->occluders) {
        // An occluder shared with a region handled earlier keeps its colour, but still counts
        // against the occluders after it.
        if (occluder->colour == -1) occluder->colour = top();
        use(occluder->colour);
      }
    }
  }
  // An occluder that touches no region is never tested, but keeps a valid colour.
  for (COccluder* occluder : occluders) {
    if (occluder->colour == -1) occluder->colour = 0;
  }
}
