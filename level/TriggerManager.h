#pragma once
// The level's owner of every trigger: updates them once per tick and gathers
// their values into a table by id, which effects, cut scenes and game code
// read through GetTriggerValue.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/GameObject.h"
#include "level/Trigger.h"

class CLevelObjectHost;
class CMeshInstance;

// The trigger that is always on.
inline constexpr uint32_t kAlwaysOnTrigger = 0xFFFFFFFFu;
inline constexpr uint32_t kTriggerNodeType = 61;

enum ManualTriggerKind : uint32_t { kManualProximityTrigger = 0, kManualBoxTrigger = 1 };

// One record of a level's "_triggers.bin": a version word, then in version 0
// the trigger id and its box.
struct TriggerFileRecord {
  uint32_t version = 0;
  uint32_t id = 0;
  float box[6] = {};
};

// Reads one record; false (the reader failed) when it runs past the data.
bool ReadTriggerFileRecord(ByteReader& reader, TriggerFileRecord& out);

class CTriggerManager : public CGameObject {
 public:
  // The host is the level the triggers belong to; null gives triggers that see
  // no cameras, avatar, octree or world values.
  explicit CTriggerManager(CLevelObjectHost* host = nullptr) : host_(host) {}
  ~CTriggerManager() override;

  // Recomputes every enabled trigger and rebuilds the value table (the step
  // is not used: one call is one tick).
  void Update(float dt) override;
  float GetTriggerValue(uint32_t id) const;

  // Takes the trigger and appends it.
  CTrigger* AddTrigger(std::unique_ptr<CTrigger> trigger);
  CTrigger* CreateManualTrigger(uint32_t kind, uint32_t id, const float box[6]);
  CTrigger* AddWorldTrigger(uint32_t id);
  // A whole "_triggers.bin" image: a record count, then the records. Every
  // version-0 record becomes a manual proximity trigger; a truncated image is
  // refused whole. Answers the number of triggers made.
  size_t LoadTriggerFile(const uint8_t* data, size_t size);
  void ClearTriggers();

  const std::vector<std::unique_ptr<CTrigger>>& GetTriggers() const { return triggers_; }
  CLevelObjectHost* GetHost() const { return host_; }
  void SetHost(CLevelObjectHost* host) { host_ = host; }

  // Manager updates since program start, shared by every manager.
  static uint32_t GetSharedTickCount();

 private:
  CLevelObjectHost* host_;
  std::vector<std::unique_ptr<CTrigger>> triggers_;
  std::unordered_map<uint32_t, float> values_;
};

// Reads "id" and "type" and makes that kind for the node; null for an unknown
// kind or refused parameters.
CTrigger* CreateAttachTrigger(CTriggerManager& manager, CMeshInstance* instance, uint32_t node, const char* text);
// Every trigger of a trigger node (type 61), in the order of its texts; each
// one made is appended to made when given. A node whose data is damaged makes
// no trigger.
void CreateAttachTriggersFromNode(CTriggerManager& manager, CMeshInstance* instance, uint32_t node,
                                  std::vector<CTrigger*>* made);
