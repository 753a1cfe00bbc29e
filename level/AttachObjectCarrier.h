#pragma once
// The owner of the effects attached to an object's mesh: it loads them from
// the mesh instance once, and its object updates and draws them with itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "level/AttachObject.h"

class CMeshInstance;
class CRenderContext;

class CAttachObjectCarrier {
 public:
  CAttachObjectCarrier() = default;
  virtual ~CAttachObjectCarrier();
  CAttachObjectCarrier(const CAttachObjectCarrier&) = delete;
  CAttachObjectCarrier& operator=(const CAttachObjectCarrier&) = delete;

  // 1.0 for event 0, 0.0 for others; carriers with events of their own answer them.
  virtual float GetEventValue(uint32_t event) const { return event == 0 ? 1.0f : 0.0f; }

  // Appends the effects of the instance and, recursively, its linked children:
  // its attach-effect nodes in node order, then its animation sound triggers.
  void LoadAttachEffects(CMeshInstance* instance);
  // The effects of one attach-effect node (type 62).
  void LoadAttachNode(CMeshInstance* instance, uint32_t node);
  void LoadSoundTriggers(CMeshInstance* instance);
  void ClearAttachObjects() { attachObjects_.clear(); }

  void UpdateAttachObjects(float dt);
  void RenderAttachObjects(CRenderContext& context);
  void AddAttachObject(std::unique_ptr<CAttachObject> object) { attachObjects_.push_back(std::move(object)); }
  const std::vector<std::unique_ptr<CAttachObject>>& GetAttachObjects() const { return attachObjects_; }

 private:
  std::vector<std::unique_ptr<CAttachObject>> attachObjects_;
};
