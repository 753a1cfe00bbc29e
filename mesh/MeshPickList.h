#pragma once
// Picks the nearest of a fixed set of mesh instances along any number of
// rays, with the same answer as testing each instance's faces in turn, but
// each instance's posed geometry is boxed once and a ray that misses the box
// skips its faces. Holds while the instances keep their place, pose, frame
// and detail level, so a list lives for one batch of picks in one frame.
#include <cstdint>
#include <vector>

#include "framework/Box.h"
#include "framework/Vector.h"

class CMeshInstance;

class MeshPickList {
 public:
  // Entries keep the order they are added in.
  void Add(CMeshInstance& instance);
  // The entry whose faces (without linked children) the segment hits
  // nearest, the first of equal fractions; -1 for none. The ray carries the
  // given query flags.
  int Pick(const TVector& start, const TVector& end, uint32_t flags) const;

 private:
  struct Entry {
    CMeshInstance* instance = nullptr;
    TBox box;  // in the instance's own frame
    bool hittable = false;
  };
  bool SegmentMayHit(const Entry& entry, const TVector& start, const TVector& end) const;

  std::vector<Entry> entries_;
};
