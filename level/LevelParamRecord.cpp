#include "level/LevelParamRecord.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "framework/FileUtils.h"
#include "level/GameLevel.h"
#include "level/GenericCam.h"
#include "level/ParamManager.h"
#include "platform/Path.h"

bool GetLevelParamRecord(CGameLevel& level, LevelParamRecord& out) {
  CParamManager* manager = GetWorldParamManager();
  CGenericCam* camera = level.GetCurrentGenericCamera();
  CParamDef* kind = manager != nullptr ? manager->FindParamType("Orientation") : nullptr;
  if (kind == nullptr || camera == nullptr) return false;
  out.kind = kind;
  out.value = &camera->view.frame;
  out.file = level.GetDataFolder() + kLevelRecordFile;
  return true;
}

void LoadLevelParamRecord(CGameLevel& level) {
  LevelParamRecord record;
  if (!GetLevelParamRecord(level, record)) return;
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(record.file);
  std::error_code error;
  if (!resolved || !std::filesystem::exists(*resolved, error)) return;
  std::string text;
  if (!ReadParamFile(record.file, text) || !ReadParamFromText(*record.kind, record.value, text.c_str())) return;
  std::string shown;
  record.kind->GetDisplayText(record.value, shown);
  DebugPrintf("Level record read: %s\n", shown.c_str());
}
