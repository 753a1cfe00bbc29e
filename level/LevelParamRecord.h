#pragma once
// The record the parameter editor opens on from the running game: the frame
// of the level's current camera (an "Orientation" value, edited in place) and
// the level's editor values, one of each kind the editor shows, the level's
// characters among them (a "Level" record). The level's data folder holds them in "level.param": our content
// writes the editor values there, the editor's save-record button writes the
// whole record back, and the level reads what the file names when it loads.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CGameLevel;
class CParamDef;
class CParamManager;
class CRecordParamDef;

inline constexpr const char* kLevelRecordFile = "level.param";
inline constexpr const char* kLevelRecordKind = "Level";
inline constexpr const char* kLevelRecordCamera = "Camera";

struct LevelParamRecord {
  CParamDef* kind = nullptr;
  void* value = nullptr;
  std::string file;
};

// The blocks of the editor values, built as their kinds' defaults and freed by
// their kinds; the record's field pointers, the camera's frame first.
class LevelParamValues {
 public:
  // Null when the manager lacks one of the kinds.
  static std::unique_ptr<LevelParamValues> Create(const CParamManager& manager);
  ~LevelParamValues();
  LevelParamValues(const LevelParamValues&) = delete;
  LevelParamValues& operator=(const LevelParamValues&) = delete;

  CRecordParamDef& Kind() { return *kind_; }
  // The record's value with the camera field pointing at cameraFrame.
  void* Bind(void* cameraFrame);

 private:
  LevelParamValues() = default;

  std::unique_ptr<CRecordParamDef> kind_;
  std::vector<CParamDef*> ownKinds_;
  std::vector<std::unique_ptr<std::max_align_t[]>> blocks_;
  std::vector<void*> fields_;
};

// False without the world's parameter manager or a camera.
bool GetLevelParamRecord(CGameLevel& level, LevelParamRecord& out);
// Reads the saved record when there is one; says so on the debug output.
void LoadLevelParamRecord(CGameLevel& level);
