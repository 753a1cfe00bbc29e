#pragma once
// The keeper of a level's AI: named scripts and predicates that the parameter
// editor refers to by name, the navigation paths levels and AI use by name, the
// spawn table of the level's scripts file and the script records of its binary
// scripts file, which start at once or wait for their trigger. Making script
// instances and spawning objects are left to a derived manager.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/AIControlInterface.h"
#include "level/ParamAIServices.h"

class C3DPath;
class CGameObject;
class CParamDef;

// A named script kind the editor can pick.
class AIScriptDefinition {
 public:
  virtual ~AIScriptDefinition() = default;
  virtual const char* GetName() const = 0;
};

class AIPredicate {
 public:
  virtual ~AIPredicate() = default;
  virtual const char* GetName() const = 0;
  virtual float Evaluate(uint32_t first, uint32_t second) = 0;
};

// One record of the level's binary scripts file.
struct AIScriptRecord {
  std::vector<AITriggerRule> rules;
  uint32_t word1 = 2;
  uint32_t word2 = 0;
  uint32_t word3 = 0;
  uint32_t triggerId = 0;
  uint8_t enabled = 1;
  uint32_t word4 = 0;
  std::string name;
};

// The spawn table the spawn parameter kind holds: a count and 84-byte records.
inline constexpr size_t kSpawnRecordSize = 84;
inline constexpr size_t kSpawnPredicateOffset = 64;
inline constexpr size_t kSpawnArgumentOffset = 68;
struct AISpawnTable {
  uint32_t count = 0;
  uint8_t* records = nullptr;
};

struct AISpawnEntry {
  const uint8_t* record = nullptr;
  uint32_t reserved = 0;
  uint8_t immediate = 0;
  uint8_t active = 1;
  uint32_t spawnCount = 0;
  int32_t spawnedId = -1;
};

// Parses a binary scripts file image into records; false (with the records
// read so far dropped) when the data ends inside a record.
bool ParseScriptsData(const uint8_t* data, size_t size, std::vector<AIScriptRecord>& out);

class CAIManager : public CParamAIServices {
 public:
  CAIManager();
  ~CAIManager() override;
  CAIManager(const CAIManager&) = delete;
  CAIManager& operator=(const CAIManager&) = delete;

  virtual std::unique_ptr<AIScriptInstance> CreateScriptInstance(const AIScriptRecord& record);
  virtual CGameObject* SpawnFromRecord(const uint8_t* spawnRecord);
  virtual void Tick(float dt);
  virtual void StartScript(const AIScriptRecord& record);
  virtual void QueueTriggeredScript(const AIScriptRecord& record);
  virtual std::unique_ptr<AIScriptInstance> CreateActionInstance(const AIScriptAction& action);

  void LoadScripts(const char* path);
  // False when the file is missing or ends inside a record.
  bool ReadScriptsFile(const char* path, std::vector<AIScriptRecord>& out);
  int32_t FindScript(const char* name) const;
  int32_t FindPredicate(const char* name) const;
  float EvaluateSpawnPredicate(uint32_t index, uint32_t first, uint32_t second);
  C3DPath* LoadPath(const char* name) override;
  int32_t GetPathIndex(const C3DPath* path) const;
  bool SavePath(C3DPath& path);
  void ResetSpawns();
  void Reset();
  void ClearPaths();

  // CParamAIServices: the predicate and script lists by name.
  uint32_t GetTypeCount(ParamTypeList list) override;
  const char* GetTypeName(ParamTypeList list, uint32_t index) override;
  CParamDef* GetTypeDataKind(ParamTypeList list, uint32_t index) override;
  int32_t FindType(ParamTypeList list, const char* name) override;
  // CParamAIServices: the path editor's list and save.
  uint32_t GetLoadedPathCount() override { return static_cast<uint32_t>(paths_.size()); }
  C3DPath* GetLoadedPath(uint32_t index) override { return index < paths_.size() ? paths_[index].get() : nullptr; }
  bool SaveLoadedPath(C3DPath& path) override { return SavePath(path); }

  void AddScriptDefinition(std::unique_ptr<AIScriptDefinition> script);
  void AddPredicate(std::unique_ptr<AIPredicate> predicate);
  // Not owned; it reads and destroys the spawn table.
  void SetSpawnKind(CParamDef* kind) { spawnKind_ = kind; }
  AISpawnTable& GetSpawnTable() { return spawnTable_; }
  const std::vector<AISpawnEntry>& GetSpawnEntries() const { return spawnEntries_; }
  // Where path files live; empty: the current level's data folder.
  void SetPathFolder(const std::string& folder) { pathFolder_ = folder; }
  std::vector<AIScriptRecord>& GetWaitingScripts() { return waitingScripts_; }
  size_t GetRunningScriptCount() const { return runningScripts_.size(); }
  size_t GetPathCount() const { return paths_.size(); }
  const std::string& GetScriptsFile() const { return scriptsFile_; }

 protected:
  virtual float GetTriggerValue(uint32_t id);

 private:
  void BuildSpawnEntries();
  void TickSpawns();
  void TickWaitingScripts();
  void Run(const AIScriptRecord& record);
  // Null when the name is not a confined path.
  bool PathFileName(const std::string& name, std::string& out) const;

  std::vector<std::unique_ptr<AIScriptDefinition>> scripts_;
  std::vector<std::unique_ptr<AIPredicate>> predicates_;
  std::vector<std::unique_ptr<C3DPath>> paths_;
  std::string scriptsFile_;
  CParamDef* spawnKind_ = nullptr;
  AISpawnTable spawnTable_;
  std::vector<AISpawnEntry> spawnEntries_;
  bool spawnEntriesBuilt_ = false;
  float tickTimer_ = 0.0f;
  std::vector<AIScriptRecord> waitingScripts_;
  std::vector<std::unique_ptr<AIScriptInstance>> runningScripts_;
  std::string pathFolder_;
};

// The world's one AI manager; null in this program unless installed. Not owned.
void SetAIManager(CAIManager* manager);
CAIManager* GetAIManager();
