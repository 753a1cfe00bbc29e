#pragma once
// The level's graph of nested regions joined by portals, with occluders on the
// regions, and the per-frame walk that turns it into a visibility condition.
#include <cstdint>
#include <vector>

#include "spatial/OcclusionPolyhedron.h"
#include "spatial/VisibilityCondition.h"

class CMeshInstance;
class CSpacialHeirarchy;
class TCamera;

// One portal crossing of this frame's walk.
struct VisFrame {
  // The camera's view narrowed by every portal on the way here.
  CPolyhedron view;
  // view within the shape of the region entered through this frame.
  CPolyhedron clip;
  CPortal* entryPortal = nullptr;
  int32_t parentFrame = -1;
};

class CVisibilityNetwork {
 public:
  CVisibilityNetwork() = default;
  ~CVisibilityNetwork();
  CVisibilityNetwork(const CVisibilityNetwork&) = delete;
  CVisibilityNetwork& operator=(const CVisibilityNetwork&) = delete;

  // From the region, occluder and portal nodes of the level's terrain meshes.
  void Build(CSpacialHeirarchy* spatialHierarchy, const std::vector<CMeshInstance*>& meshInstances);
  // Deletes everything the network made and takes the regions out of the
  // hierarchy, so it must run while the hierarchy still exists.
  void Clear();

  void BuildNesting();
  // Regions the polyhedron touches, innermost containing ones first, with the
  // overlap volumes when outOverlaps is given.
  void FindRegions(const CPolyhedron& polyhedron, std::vector<CVisRegion*>& outRegions,
                   std::vector<CPolyhedron>* outOverlaps);
  bool AddPortal(const CPolyhedron& portalShape);
  void AttachOccluder(COccluder* occluder);
  void LinkOverlappingRegions(CVisRegion* region);
  void AssignColours();

  // The root of this frame's condition tree (also kept in result), or null
  // when the camera's region and view do not meet.
  VisibilityCondition* ComputeVisibility(TCamera& camera);

  CSpacialHeirarchy* hierarchy = nullptr;
  uint32_t frameStamp = 0;
  std::vector<CVisRegion*> regions;
  std::vector<VisLink*> links;
  std::vector<COccluder*> occluders;
  std::vector<VisibilityCondition> conditions;
  std::vector<COccluder*> seenOccluders;
  std::vector<VisFrame> frames;
  VisibilityCondition* result = nullptr;

 private:
  // A record of the tree being built: children by index, and for the view
  // records the frame whose clip volume they test.
  struct PendingCondition {
    uint32_t kind;
    uint32_t index;
    uint32_t childA;
    uint32_t childB;
    CPolyhedron* volume;
    int32_t frame;
  };
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  CVisRegion* NewRegion(const CPolyhedron& shape);
  VisLink* FindOrMakeLink(CVisRegion* inner, CVisRegion* outer, bool sibling);
  bool SplitPortalGroups(std::vector<CVisRegion*>& found, std::vector<CVisRegion*>& groupA,
                         std::vector<CVisRegion*>& groupB);

  uint32_t Traverse(CVisRegion* region, int32_t frameIndex, const TCamera& camera);
  bool IsVisibleInFrame(COcclusionPolyhedron& object, int32_t frameIndex, COcclusionPolyhedron* const* listA,
                        size_t countA, COcclusionPolyhedron* const* listB, size_t countB, float scale);
  // The frame made by crossing the portal into the region, or -1 when nothing
  // of the region is seen through it.
  int32_t CrossPortal(CPortal* portal, int32_t frameIndex, CVisRegion* into, const TCamera& camera);
  void SortAndCullOccluders(size_t first, const TCamera& camera);
  uint32_t NewCondition(uint32_t kind, uint32_t childA, uint32_t childB, CPolyhedron* volume, uint32_t index,
                        int32_t frame = -1);
  int32_t NewFrame(CPortal* entryPortal, int32_t parentFrame);
  // Turns the pending records into the conditions with addresses.
  void FinishConditions();
  CVisRegion* FindCameraRegion(const TVector& eye);

  std::vector<PendingCondition> pending_;
};

// Case-insensitive search for the word anywhere in the text.
bool ContainsWordNoCase(const char* text, const char* word);
