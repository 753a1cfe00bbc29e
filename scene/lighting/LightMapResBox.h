#pragma once
// A region of a mesh, marked by a "resbox" box node, in which the lightmap
// bake samples at another spacing: a finer one where the player looks
// closely, a coarser one where nobody does. The boxes live only during a bake,
// filed in the scene's spatial index under their own query class.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class CSpacialHeirarchy;

inline constexpr uint32_t kLightMapResBoxQueryClass = 0x200000;

class CLightMapResBox : public CBoundedObject {
 public:
  CLightMapResBox() = default;
  // Reads the box (the node's first six floats, in the node's frame) and its
  // "priority" and "samplesize" properties; a sample size of 0 or less
  // becomes 1 and is reported.
  void Init(CMeshInstance* owner, uint32_t node);
  // Every corner of the face lies in the box (bounds included).
  bool ContainsFace(CMeshInstance* instance, uint32_t face) const;
  float GetPriority() const { return priority_; }
  float GetSampleSize() const { return sampleSize_; }

 private:
  TBox localBox_;
  float priority_ = 0.0f;
  float sampleSize_ = 1.0f;
  COrientation nodeFrame_;  // the node's world frame when the box was set up
};

// Makes and files in the index a box for every "resbox" box node of the
// instances' meshes; the caller removes them from the index when the bake
// is done.
std::vector<std::unique_ptr<CLightMapResBox>> FileResolutionBoxes(const std::vector<CMeshInstance*>& instances,
                                                                  CSpacialHeirarchy* index);
// The factor on the bake's sample spacing for one face: the sample size of
// the highest-priority resolution box in the index that holds the whole face
// (of equal priorities the first found), 1 without one.
float FaceSpacingFactor(CMeshInstance* instance, uint32_t face, CSpacialHeirarchy* index);
