#include "game/ParamEditorOpener.h"

#include "actors/AIManager.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "level/GameLevel.h"
#include "level/LevelParamRecord.h"
#include "level/ParamManager.h"

void CheckParamEditorKey(const InputEvent& event) {
  if (EngineDiagSwitch == 0 || event.code != kInputKeyDown || static_cast<int>(event.x) != kParamEditorKey) return;
  CParamManager* editor = GetWorldParamManager();
  auto* level = dynamic_cast<CGameLevel*>(GetCurrentLevel());
  if (editor == nullptr || editor->IsEditing()) return;
  // Shift alone picks the editor values; Ctrl and Shift together only ask the
  // level to draw its scene debugging, so they open the camera as F9 does.
  const bool values = (event.modifiers & (kModifierShift | kModifierCtrl)) == kModifierShift;
  LevelParamRecord record;
  if (level == nullptr ||
      !GetLevelParamRecord(*level, values ? LevelRecord::kEditorValues : LevelRecord::kCamera, record)) {
    DebugPrintf("Parameter editor: no level record to open\n");
    return;
  }
  editor->OpenEditor(record.kind, record.value, record.file);
}

std::unique_ptr<CAIManager> MakeParamEditorPathKeeper() {
  auto keeper = std::make_unique<CAIManager>();
  SetParamAIServices(keeper.get());
  return keeper;
}
