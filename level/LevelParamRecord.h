#pragma once
// The record the parameter editor opens on from the running game: the frame
// of the level's current camera (an "Orientation" value, edited in place).
// The editor's save-record button writes it to "camera.param" in the level's
// data folder, and the level reads it back into its camera when it loads.
#include <string>

class CGameLevel;
class CParamDef;

inline constexpr const char* kLevelRecordFile = "camera.param";

struct LevelParamRecord {
  CParamDef* kind = nullptr;
  void* value = nullptr;
  std::string file;
};

// False without the world's parameter manager or a camera.
bool GetLevelParamRecord(CGameLevel& level, LevelParamRecord& out);
// Reads the saved record when there is one; says so on the debug output.
void LoadLevelParamRecord(CGameLevel& level);
