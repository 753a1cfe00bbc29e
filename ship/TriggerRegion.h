#pragma once
// A box of a structure that plays a joint animation while people are near
// (a door that opens): every 32nd update it collects the characters around
// it, every 8th it decides whether one stands inside, and every update it
// starts the wanted sequence on its joints.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Box.h"
#include "framework/Orientation.h"

class CMeshInstance;
class CPlaceableObject;
struct AnimSequence;

class TriggerRegion {
 public:
  TriggerRegion();

  // The node's box under the mesh's world frame, and the joints named by the
  // node's properties that have the activate and deactivate sequences.
  void Setup(const TBox& nodeBox, const char* properties, CMeshInstance& mesh);
  void Update(CPlaceableObject& structure);

  const TBox& GetBox() const { return box_; }
  bool IsActive() const { return active_; }
  size_t GetJointCount() const { return joints_.size(); }
  const std::vector<uint32_t>& GetTracked() const { return tracked_; }

 private:
  struct Joint {
    CMeshInstance* instance = nullptr;  // a child of the structure's mesh
    const AnimSequence* activate = nullptr;
    const AnimSequence* deactivate = nullptr;
  };

  void CollectCharacters(const CPlaceableObject& structure);
  bool IsAnyoneInside(const CPlaceableObject& structure) const;
  bool BelongsToStructure(uint32_t usePointId, const CPlaceableObject& structure) const;

  TBox box_;
  std::vector<std::string> jointNames_;
  std::string activateName_;
  std::string deactivateName_;
  std::vector<Joint> joints_;
  std::vector<uint32_t> tracked_;
  int32_t counter_ = 0;
  bool active_ = false;
};
