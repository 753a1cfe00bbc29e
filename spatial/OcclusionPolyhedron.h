#pragma once
// The volumes of the visibility network: regions (rooms, interiors, the
// outdoors), the portals that join them and the occluders that hide what lies
// behind them. Each keeps its world-space shape and a per-frame volume derived
// from the camera.
#include <cstdint>
#include <vector>

#include "spatial/BoundedObject.h"
#include "spatial/Polyhedron.h"

class CSpacialHeirarchy;
class TCamera;
class COccluder;
class CPortal;
class CVisRegion;
struct VisLink;

// The flag bit that region searches ask for, and the occluders' extra bit.
constexpr uint32_t kRegionFlag = 0x40000;
constexpr uint32_t kOccluderFlags = 0x40000 | 0x200;

class COcclusionPolyhedron : public CBoundedObject {
 public:
  // While engine debugging is on, the edges of the volume in opaque white.
  void RenderVisible(CRenderContext& context) override;
  // The region the shape hides from the camera (for a portal: the space seen
  // through it), into volume; empty when there is none this frame.
  bool BuildVolume(const TCamera& camera);

  CPolyhedron shape;
  CPolyhedron volume;
  // 0-7 once coloured; -1 before and for portals.
  int32_t colour = -1;

 protected:
  // Copies the shape and takes its box, grown by the size tolerance when grow.
  void TakeShape(const CPolyhedron& source, bool grow);
};

class CVisRegion : public COcclusionPolyhedron {
 public:
  void InitFromPolyhedron(const CPolyhedron& source);
  // Nesting levels from this region down to the other (negative up); 0 when
  // the two are not nested.
  int32_t NestDistance(const CVisRegion& other, CSpacialHeirarchy& hierarchy);
  // Sibling, child and parent links, in that order.
  void GatherLinks(std::vector<VisLink*>& out) const;

  std::vector<VisLink*> siblingLinks;
  std::vector<COccluder*> occluders;
  // Breadth-first nesting position, containing regions first; -1 unnumbered.
  int32_t nestOrder = -1;
  std::vector<CVisRegion*> children;
  std::vector<CVisRegion*> parents;
  std::vector<VisLink*> childLinks;
  std::vector<VisLink*> parentLinks;
};

class COccluder : public COcclusionPolyhedron {
 public:
  void InitFromPolyhedron(const CPolyhedron& source);
  // Apparent size over distance in the current frame.
  float priority = 0.0f;
};

class CPortal : public COcclusionPolyhedron {
 public:
  CPortal(VisLink* owner, const CPolyhedron& source);
  VisLink* link;
};

struct VisLink {
  VisLink(CVisRegion* a, CVisRegion* b) : regionA(a), regionB(b) {}
  ~VisLink();
  VisLink(const VisLink&) = delete;
  VisLink& operator=(const VisLink&) = delete;

  void AddPortal(const CPolyhedron& source);
  CVisRegion* OtherRegion(const CVisRegion* from) const { return regionA == from ? regionB : regionA; }

  // Owned.
  std::vector<CPortal*> portals;
  // The region with the larger nestOrder when the link was made.
  CVisRegion* regionA;
  CVisRegion* regionB;
};

// Size tolerance of a volume's box: L x 0.001 + (s1 + s2) x 0.00025.
float VolumeBoxMargin(const TBox& box);
