#include "level/LevelParamRecord.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "framework/FileUtils.h"
#include "level/GameLevel.h"
#include "level/GenericCam.h"
#include "level/ParamManager.h"
#include "level/RecordParamDef.h"
#include "platform/Path.h"

namespace {
// The editor values after the camera: a label and the kind of each.
constexpr const char* kEditorFields[][2] = {
    {"Flag", "Boolean"}, {"Count", "Integer"},  {"Scale", "Number"}, {"Title", "String"},
    {"Marker", "3DVector"}, {"Area", "Box"}, {"Route", "Path"}, {"Waypoints", "3DVectorVector"},
    {"Character", "Characters"},
};
}  // namespace

std::unique_ptr<LevelParamValues> LevelParamValues::Create(const CParamManager& manager) {
  std::unique_ptr<LevelParamValues> values(new LevelParamValues());
  CParamDef* camera = manager.FindParamType("Orientation");
  if (camera == nullptr) return nullptr;
  std::vector<ParamRecordField> fields{{kLevelRecordCamera, camera}};
  values->fields_.push_back(nullptr);
  for (const auto& [label, kindName] : kEditorFields) {
    CParamDef* kind = manager.FindParamType(kindName);
    if (kind == nullptr) return nullptr;
    fields.push_back({label, kind});
    const size_t cells = (kind->GetValueSize() + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    values->blocks_.push_back(std::make_unique<std::max_align_t[]>(cells));
    kind->ConstructDefault(values->blocks_.back().get());
    values->ownKinds_.push_back(kind);
    values->fields_.push_back(values->blocks_.back().get());
  }
  values->kind_ = std::make_unique<CRecordParamDef>(kLevelRecordKind, std::move(fields));
  return values;
}

LevelParamValues::~LevelParamValues() {
  for (size_t i = 0; i < ownKinds_.size(); ++i) ownKinds_[i]->Destroy(blocks_[i].get());
}

void* LevelParamValues::Bind(void* cameraFrame) {
  fields_[0] = cameraFrame;
  return fields_.data();
}

bool GetLevelParamRecord(CGameLevel& level, LevelParamRecord& out) {
  CGenericCam* camera = level.GetCurrentGenericCamera();
  LevelParamValues* values = level.GetParamValues();
  if (values == nullptr || camera == nullptr) return false;
  out.kind = &values->Kind();
  out.value = values->Bind(&camera->view.frame);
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
