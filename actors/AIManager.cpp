/*
 * Holds a level's script kinds, predicates, spawn entries and waiting script records, and moves
 * spawns and waiting scripts forward at a fixed interval. LoadScripts has the spawn kind fill the
 * spawn table from text, so SetSpawnKind must come first; BuildSpawnEntries then makes one entry
 * per record. Those entries point into the table, which is why Reset drops both together. Tick
 * spawns from entries whose predicate holds and runs waiting records whose trigger has reached 1.
 * Separately, ReadScriptsFile turns a binary file into records that StartScript can run or queue.
 */
#include "actors/AIManager.h"

#include <cstring>
#include <strings.h>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/GameObject.h"
#include "framework/GameWorld.h"
#include "level/3DPath.h"
#include "level/LevelObjectHost.h"
#include "level/ParamManager.h"
#include "level/TriggerManager.h"
#include "platform/Path.h"

namespace {

CAIManager* g_aiManager = nullptr;

constexpr float kTickInterval = 0.25f;
constexpr uint32_t kNoTrigger = 0xFFFFFFFFu;

AIScriptParam ReadParam(ByteReader& in) {
  AIScriptParam param;
  // A nonzero leading word gives a default parameter with nothing more read. The order below is
  // that of the file, where extra comes before the text, unlike in the struct.
  if (in.U16() != 0) return param;
  param.kind = in.U32();
  for (uint32_t& value : param.values) value = in.U32();
  param.extra = in.U32();
  param.text = in.CString();
  return param;
}

AIScriptAction ReadAction(ByteReader& in) {
  AIScriptAction action;
  if (in.U32() != 0) return action;
  action.main = ReadParam(in);
  const uint32_t count = in.U32();
  // The count comes from the data, so the reader's state is tested too: a huge count over
  // truncated data stops at the first failed read.
  for (uint32_t i = 0; i < count && in.Ok(); ++i) action.arguments.push_back(ReadParam(in));
  return action;
}

AITriggerRule ReadRule(ByteReader& in) {
  AITriggerRule rule;
  if (in.U32() != 0) return rule;
  rule.predicateId = in.U32();
  rule.priority = in.I32();
  const uint32_t count = in.U32();
  for (uint32_t i = 0; i < count && in.Ok(); ++i) rule.actions.push_back(ReadAction(in));
  return rule;
}

void ReadBody(ByteReader& in, std::vector<AITriggerRule>& rules) {
  if (in.U32() != 0) return;
  const uint32_t count = in.U32();
  for (uint32_t i = 0; i < count && in.Ok(); ++i) rules.push_back(ReadRule(in));
}

AIScriptRecord ReadScript(ByteReader& in) {
  AIScriptRecord record;
  const uint32_t version = in.U32();
  // A version of 3 or more gives a default record: enabled, without rules, trigger 0.
  if (version >= 3) return record;
  // Version 0 has neither word1 nor a name, version 1 adds the name, and version 2 puts word1
  // before it. A version 1 record therefore keeps the default word1 of 2.
  if (version == 2) record.word1 = in.U32();
  if (version >= 1) record.name = in.CString();
  record.word2 = in.U32();
  record.word3 = in.U32();
  record.triggerId = in.U32();
  record.word4 = in.U32();
  record.enabled = in.U8();
  ReadBody(in, record.rules);
  return record;
}

}  // namespace

void SetAIManager(CAIManager* manager) { g_aiManager = manager; }
CAIManager* GetAIManager() { return g_aiManager; }

bool ParseScriptsData(const uint8_t* data, size_t size, std::vector<AIScriptRecord>& out) {
  ByteReader in(data, size);
  // Collected apart and handed over after the last read succeeded, so a failed parse leaves out as
  // it was. On success the records are appended to what out already holds.
  std::vector<AIScriptRecord> records;
  const uint32_t count = in.U32();
  for (uint32_t i = 0; i < count && in.Ok(); ++i) records.push_back(ReadScript(in));
  if (!in.Ok()) return false;
  for (AIScriptRecord& record : records) out.push_back(std::move(record));
  return true;
}

CAIManager::CAIManager() = default;

CAIManager::~CAIManager() {
  // Both globals hold plain pointers to this object, so they are cleared before it goes, but not
  // when another manager has been installed since.
  if (g_aiManager == this) g_aiManager = nullptr;
  if (GetParamAIServices() == this) SetParamAIServices(nullptr);
  ClearPaths();
  // Reset still calls the spawn kind, which is not owned: it must outlive the manager or be set to
  // null before.
  Reset();
}

std::unique_ptr<AIScriptInstance> CAIManager::CreateScriptInstance(const AIScriptRecord& record) {
  (void)record;
  return nullptr;
}

CGameObject* CAIManager::SpawnFromRecord(const uint8_t* spawnRecord) {
  (void)spawnRecord;
  return nullptr;
}

// The record is not kept here. An override can add it to GetWaitingScripts, which
// TickWaitingScripts polls.
void CAIManager::QueueTriggeredScript(const AIScriptRecord& record) { (void)record; }

std::unique_ptr<AIScriptInstance> CAIManager::CreateActionInstance(const AIScriptAction& action) {
  (void)action;
  return nullptr;
}

float CAIManager::GetTriggerValue(uint32_t id) {
  if (CLevelObjectHost* host = GetCurrentLevelObjectHost()) return host->GetTriggerManager().GetTriggerValue(id);
  // Without a level host, "no trigger" counts as fired and a real trigger id as not fired.
  return id == kNoTrigger ? 1.0f : 0.0f;
}

void CAIManager::Tick(float dt) {
  CParamManager* editor = GetWorldParamManager();
  // While the editor has the spawn kind open, spawns and waiting scripts both stand still, and the
  // timer gathers no time to catch up later.
  if (editor != nullptr && spawnKind_ != nullptr && editor->GetEditedKey() == spawnKind_) return;
  tickTimer_ += dt;
  if (tickTimer_ < kTickInterval) return;
  // The remainder is kept, and one call runs at most one round. With a dt of 1.0 the timer goes to
  // 0.75 after this round, and the next calls work off the rest.
  tickTimer_ -= kTickInterval;
  TickSpawns();
  TickWaitingScripts();
}

void CAIManager::TickSpawns() {
  if (!spawnEntriesBuilt_) BuildSpawnEntries();
  CGameWorld* world = GetGameWorld();
  // The loop holds references into the vector, so SpawnFromRecord must not reset or reload the
  // manager.
  for (AISpawnEntry& entry : spawnEntries_) {
    if (!entry.active) continue;
    // An entry spawns once until ResetSpawns. After that it is only watched, and its id is
    // forgotten when the object is gone, so ResetSpawns does not look up a stale id.
    if (entry.spawnCount > 0) {
      if (entry.spawnedId != -1 && (world == nullptr || world->FindObject(static_cast<uint32_t>(entry.spawnedId)) ==
                                                             nullptr)) {
        entry.spawnedId = -1;
      }
      continue;
    }
    if (!entry.immediate) {
      uint32_t index = 0;
      uint32_t argument = 0;
      // Copied bytewise, since a record is a plain byte pointer with no promise of alignment.
      std::memcpy(&index, entry.record + kSpawnPredicateOffset, sizeof(index));
      std::memcpy(&argument, entry.record + kSpawnArgumentOffset, sizeof(argument));
      if (EvaluateSpawnPredicate(index, 0, argument) <= 0.0f) continue;
    }
    entry.immediate = 0;
    CGameObject* spawned = SpawnFromRecord(entry.record);
    entry.spawnedId = spawned != nullptr ? static_cast<int32_t>(spawned->GetId()) : -1;
    // Counted even when the spawn gave null, so a failed spawn is not tried again before
    // ResetSpawns.
    ++entry.spawnCount;
  }
}

void CAIManager::TickWaitingScripts() {
  for (size_t i = 0; i < waitingScripts_.size();) {
    const AIScriptRecord& record = waitingScripts_[i];
    // Exact comparison: a trigger at 0.5 keeps its script waiting.
    if (GetTriggerValue(record.triggerId) != 1.0f) {
      ++i;
      continue;
    }
    // The record is a reference into the vector, so it is run and printed before the erase.
    // CreateScriptInstance must not add waiting scripts, as growth would move the record.
    Run(record);
    DebugPrintf("AI Script Triggered, ID = %d\n", static_cast<int>(record.triggerId));
    // The next record slides into this index, so i is not advanced.
    waitingScripts_.erase(waitingScripts_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void CAIManager::Run(const AIScriptRecord& record) {
  if (std::unique_ptr<AIScriptInstance> instance = CreateScriptInstance(record)) {
    runningScripts_.push_back(std::move(instance));
  }
}

void CAIManager::StartScript(const AIScriptRecord& record) {
  if (!record.enabled) return;
  // Both 0 and the all-ones id mean that there is nothing to wait for.
  if (record.triggerId != 0 && record.triggerId != kNoTrigger) {
    QueueTriggeredScript(record);
    return;
  }
  Run(record);
}

void CAIManager::BuildSpawnEntries() {
  spawnEntries_.clear();
  if (spawnTable_.records != nullptr) {
    for (uint32_t i = 0; i < spawnTable_.count; ++i) {
      AISpawnEntry entry;
      // Widened before the multiplication, so a large index cannot overflow 32 bits. Record 2
      // starts at byte 168.
      entry.record = spawnTable_.records + static_cast<size_t>(i) * kSpawnRecordSize;
      spawnEntries_.push_back(entry);
    }
  }
  // Set even for an empty table, so TickSpawns does not rebuild at each round.
  spawnEntriesBuilt_ = true;
}

void CAIManager::LoadScripts(const char* path) {
  Reset();
  if (path != nullptr && !platform::IsConfinedPath(path)) {
    DebugPrintf("CAIManager: Refused scripts file '%s'!\n", path);
  } else if (path != nullptr) {
    scriptsFile_ = path;
    FileBuffer text = LoadFile(path, nullptr);
    if (text != nullptr && spawnKind_ != nullptr) ReadParamFromText(*spawnKind_, &spawnTable_, text.get());
  }
  BuildSpawnEntries();
}

bool CAIManager::ReadScriptsFile(const char* path, std::vector<AIScriptRecord>& out) {
  out.clear();
  uint32_t size = 0;
  FileBuffer data = LoadFile(path, &size);
  if (data == nullptr) return false;
  if (ParseScriptsData(reinterpret_cast<const uint8_t*>(data.get()), size, out)) return true;
  DebugPrintf("CAIManager: Scripts file '%s' is truncated or corrupt!\n", path);
  return false;
}

// Case is ignored, and the first of two equal names wins. The index also serves GetTypeName;
// definitions are only appended, so it stays valid.
int32_t CAIManager::FindScript(const char* name) const {
  for (size_t i = 0; name != nullptr && i < scripts_.size(); ++i) {
    if (strcasecmp(scripts_[i]->GetName(), name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t CAIManager::FindPredicate(const char* name) const {
  for (size_t i = 0; name != nullptr && i < predicates_.size(); ++i) {
    if (strcasecmp(predicates_[i]->GetName(), name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

float CAIManager::EvaluateSpawnPredicate(uint32_t index, uint32_t first, uint32_t second) {
  // A spawn record may name a predicate that does not exist: it never holds.
  if (index >= predicates_.size()) return 0.0f;
  return predicates_[index]->Evaluate(first, second);
}

void CAIManager::ResetSpawns() {
  CGameWorld* world = GetGameWorld();
  for (AISpawnEntry& entry : spawnEntries_) {
    if (entry.spawnedId != -1 && world != nullptr) {
      if (CGameObject* object = world->FindObject(static_cast<uint32_t>(entry.spawnedId))) object->MarkForDestroy();
    }
    // The record pointer is saved across the reset to defaults, so the entry can spawn again from
    // the same data.
    const uint8_t* record = entry.record;
    entry = AISpawnEntry();
    entry.record = record;
  }
}

void CAIManager::Reset() {
  // Comes first because it needs the entries to find the spawned objects. The table is destroyed
  // next, and the entries that pointed into it are cleared. Waiting and running scripts are left
  // alone.
  ResetSpawns();
  if (spawnKind_ != nullptr) spawnKind_->Destroy(&spawnTable_);
  spawnTable_ = AISpawnTable();
  spawnEntries_.clear();
  spawnEntriesBuilt_ = false;
}

uint32_t CAIManager::GetTypeCount(ParamTypeList list) {
  return static_cast<uint32_t>(list == ParamTypeList::kScripts ? scripts_.size() : predicates_.size());
}

const char* CAIManager::GetTypeName(ParamTypeList list, uint32_t index) {
  if (list == ParamTypeList::kScripts) return index < scripts_.size() ? scripts_[index]->GetName() : "";
  return index < predicates_.size() ? predicates_[index]->GetName() : "";
}

CParamDef* CAIManager::GetTypeDataKind(ParamTypeList list, uint32_t index) {
  (void)list;
  (void)index;
  return nullptr;
}

int32_t CAIManager::FindType(ParamTypeList list, const char* name) {
  return list == ParamTypeList::kScripts ? FindScript(name) : FindPredicate(name);
}

void CAIManager::AddScriptDefinition(std::unique_ptr<AIScriptDefinition> script) {
  if (script != nullptr) scripts_.push_back(std::move(script));
}

void CAIManager::AddPredicate(std::unique_ptr<AIPredicate> predicate) {
  if (predicate != nullptr) predicates_.push_back(std::move(predicate));
}
