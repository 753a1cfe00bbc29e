/*
 * Makes triggers from level file records, mesh node texts and direct calls, owns them, and turns
 * them into one value per id. Each creation route ends in AddTrigger, which ties the trigger to
 * its manager. Update recomputes the triggers first and rebuilds the value table afterwards;
 * GetTriggerValue reads just that table, so a trigger made between updates adds nothing to its id
 * until the next one.
 */
#include "level/TriggerManager.h"

#include <strings.h>

#include <algorithm>
#include <string>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"

namespace {

uint32_t sharedTickCount = 0;

std::unique_ptr<CAttachTrigger> MakeAttachTrigger(const char* kind) {
  if (!kind) return nullptr;
  if (strcasecmp(kind, "script") == 0) return std::make_unique<CScriptTrigger>();
  if (strcasecmp(kind, "prox_cam") == 0) return std::make_unique<CCameraProximityTrigger>();
  if (strcasecmp(kind, "prox_avatar") == 0) return std::make_unique<CLocalAvatarProximityTrigger>();
  if (strcasecmp(kind, "prox_object") == 0) return std::make_unique<CObjectProximityTrigger>();
  if (strcasecmp(kind, "inverse") == 0) return std::make_unique<CInverseTrigger>();
  return nullptr;
}

// The parameter texts of a trigger node: a box, a radius, a count and the
// texts; false when the data does not hold them all.
bool ReadTriggerNodeTexts(const MeshNode& node, std::vector<std::string>& texts) {
  ByteReader reader(node.Data(), node.DataSize());
  // 28 bytes are the six box floats and the radius, 4 bytes each.
  reader.Skip(28);
  const uint32_t count = reader.U32();
  // A text takes at least one byte, so a count above the bytes left cannot be met and is refused
  // before the loop starts.
  if (!reader.Ok() || count > reader.Remaining()) return false;
  for (uint32_t i = 0; i < count && reader.Ok(); ++i) texts.push_back(reader.CString());
  return reader.Ok();
}

}  // namespace

bool ReadTriggerFileRecord(ByteReader& reader, TriggerFileRecord& out) {
  // Filled locally so that out stays untouched when the data runs out. A version 0 record takes 32
  // bytes (version, id, six floats); for other versions just the version word is consumed.
  TriggerFileRecord record;
  record.version = reader.U32();
  if (record.version == 0) {
    record.id = reader.U32();
    for (float& value : record.box) value = reader.F32();
  }
  if (!reader.Ok()) return false;
  out = record;
  return true;
}

CTriggerManager::~CTriggerManager() = default;

uint32_t CTriggerManager::GetSharedTickCount() { return sharedTickCount; }

void CTriggerManager::Update(float dt) {
  (void)dt;
  ++sharedTickCount;
  for (const auto& trigger : triggers_) {
    if (trigger->enabled == 0) continue;
    // A zero mask updates on every tick; otherwise the tick must share a bit with the mask. Mask 1
    // runs on odd ticks, while mask 4 runs on ticks 4 to 7 and 12 to 15, not on every fourth tick.
    if (trigger->updateMask != 0 && (sharedTickCount & trigger->updateMask) == 0) continue;
    trigger->Update();
  }
  // The old table stays readable during the first pass, so a value asked for there is last tick's.
  // Triggers skipped by their mask still give their value below; disabled ones drop out.
  values_.clear();
  for (const auto& trigger : triggers_) {
    if (trigger->enabled == 0) continue;
    const float v = trigger->GetValue();
    auto [entry, added] = values_.try_emplace(trigger->id, v);
    // Triggers may share an id, and the strongest wins: 0.2 and 0.7 give 0.7.
    if (!added) entry->second = std::max(entry->second, v);
  }
}

float CTriggerManager::GetTriggerValue(uint32_t id) const {
  if (id == kAlwaysOnTrigger) return 1.0f;
  const auto found = values_.find(id);
  return found == values_.end() ? 0.0f : found->second;
}

CTrigger* CTriggerManager::AddTrigger(std::unique_ptr<CTrigger> trigger) {
  trigger->SetManager(this);
  // The list may move its pointers as it grows, but the trigger stays where it is, so the returned
  // pointer holds until the trigger is cleared.
  triggers_.push_back(std::move(trigger));
  return triggers_.back().get();
}

CTrigger* CTriggerManager::CreateManualTrigger(uint32_t kind, uint32_t id, const float box[6]) {
  std::unique_ptr<CManualTrigger> trigger;
  if (kind == kManualProximityTrigger) {
    trigger = std::make_unique<CManualProximityTrigger>();
  } else if (kind == kManualBoxTrigger) {
    trigger = std::make_unique<CManualTrigger>();
  } else {
    return nullptr;
  }
  trigger->id = id;
  trigger->box.min.Set(box[0], box[1], box[2]);
  trigger->box.max.Set(box[3], box[4], box[5]);
  return AddTrigger(std::move(trigger));
}

CTrigger* CTriggerManager::AddWorldTrigger(uint32_t id) {
  auto trigger = std::make_unique<CGameWorldTrigger>();
  trigger->id = id;
  return AddTrigger(std::move(trigger));
}

size_t CTriggerManager::LoadTriggerFile(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  const uint32_t count = reader.U32();
  // Every record holds at least its version word.
  if (!reader.Ok() || count > reader.Remaining() / 4) {
    DebugPrintf("CTriggerManager: Damaged trigger file!\n");
    return 0;
  }
  // The check above bounds this allocation: with 40 bytes left, at most 10 records are accepted.
  // All are parsed before the first trigger is made, so a damaged image adds none.
  std::vector<TriggerFileRecord> records(count);
  for (TriggerFileRecord& record : records) {
    if (!ReadTriggerFileRecord(reader, record)) {
      DebugPrintf("CTriggerManager: Damaged trigger file!\n");
      return 0;
    }
  }
  size_t made = 0;
  for (const TriggerFileRecord& record : records) {
    if (record.version == 0 && CreateManualTrigger(kManualProximityTrigger, record.id, record.box)) ++made;
  }
  return made;
}

void CTriggerManager::ClearTriggers() {
  triggers_.clear();
  values_.clear();
}

CTrigger* CreateAttachTrigger(CTriggerManager& manager, CMeshInstance* instance, uint32_t node, const char* text) {
  if (!text) return nullptr;
  const uint32_t id = TruncateToWord(GetFloat(text, "id"));
  std::unique_ptr<CAttachTrigger> trigger = MakeAttachTrigger(GetString(text, "type"));
  if (!trigger) return nullptr;
  trigger->id = id;
  trigger->SetManager(&manager);
  trigger->BindNode(instance, node);
  // Manager and node are set before the parameters are read, so the reading can use both. A
  // refused trigger is destroyed here, before the manager has listed it.
  if (!trigger->ReadParams(text)) return nullptr;
  return manager.AddTrigger(std::move(trigger));
}

void CreateAttachTriggersFromNode(CTriggerManager& manager, CMeshInstance* instance, uint32_t node,
                                  std::vector<CTrigger*>* made) {
  const MeshData* mesh = instance ? instance->GetMesh() : nullptr;
  const MeshNode* meshNode = mesh ? mesh->GetNode(node) : nullptr;
  if (!meshNode) return;
  std::vector<std::string> texts;
  if (!ReadTriggerNodeTexts(*meshNode, texts)) {
    DebugPrintf("CTriggerManager: Damaged trigger node %u in %s!\n", node, mesh->fileName.c_str());
    return;
  }
  for (const std::string& text : texts) {
    // A refused text is skipped and the later ones are still tried.
    CTrigger* trigger = CreateAttachTrigger(manager, instance, node, text.c_str());
    if (trigger && made) made->push_back(trigger);
  }
}
