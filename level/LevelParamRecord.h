#pragma once
// The records the parameter editor opens on from the running game:
// - the frame of the level's current camera (an "Orientation" value, edited
//   in place), kept in "camera.param";
// - the level's editor values, one of each kind the editor shows, the level's
//   characters among them (a "Level" record), kept in "level.param", which
//   our content writes.
// Both files lie in the level's data folder: the editor's save-record button
// writes the open record back, and the level reads both when it loads.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CGameLevel;
class CParamDef;
class CParamManager;
class CRecordParamDef;

inline constexpr const char* kCameraRecordFile = "camera.param";
inline constexpr const char* kLevelRecordFile = "level.param";
inline constexpr const char* kLevelRecordKind = "Level";

enum class LevelRecord { kCamera, kEditorValues };

struct LevelParamRecord {
  CParamDef* kind = nullptr;
  void* value = nullptr;
  std::string file;
};

// The blocks of the editor values, built as their kinds' defaults and freed by
// their kinds, and the record's field pointers to them.
class LevelParamValues {
 public:
  // Null when the manager lacks one of the kinds.
  static std::unique_ptr<LevelParamValues> Create(const CParamManager& manager);
  ~LevelParamValues();
  LevelParamValues(const LevelParamValues&) = delete;
  LevelParamValues& operator=(const LevelParamValues&) = delete;

  CRecordParamDef& Kind() { return *kind_; }
  void* Value() { return fields_.data(); }

 private:
  LevelParamValues() = default;

  std::unique_ptr<CRecordParamDef> kind_;
  std::vector<CParamDef*> ownKinds_;
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  std::vector<void*> fields_;
};

// False without the world's parameter manager (or, for the camera, a camera).
bool GetLevelParamRecord(CGameLevel& level, LevelRecord which, LevelParamRecord& out);
// Reads each saved record there is; says so on the debug output.
void LoadLevelParamRecords(CGameLevel& level);
