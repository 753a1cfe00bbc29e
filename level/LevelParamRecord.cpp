/*
 * Describes pieces of level state as records, each with a kind, a pointer to the value and a file
 * in the level's data folder, and loads them through their kind. The camera record points straight
 * into the current camera, so loading it changes the view; the editor values sit in memory blocks
 * that LevelParamValues owns.
 */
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
// The editor values: a label and the kind of each.
constexpr const char* kEditorFields[][2] = {
    {"Flag", "Boolean"}, {"Count", "Integer"},  {"Scale", "Number"}, {"Title", "String"},
    {"Marker", "3DVector"}, {"Area", "Box"}, {"Route", "Path"}, {"Waypoints", "3DVectorVector"},
    {"Character", "Characters"},
};

void LoadRecord(CGameLevel& level, LevelRecord which) {
  LevelParamRecord record;
  if (!GetLevelParamRecord(level, which, record)) return;
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(record.file);
  std::error_code error;
  // The overload with an error code does not throw; a failed check counts as a missing file, and
  // the record is skipped quietly.
  if (!resolved || !std::filesystem::exists(*resolved, error)) return;
  std::string text;
  if (!ReadParamFile(record.file, text) || !ReadParamFromText(*record.kind, record.value, text.c_str())) return;
  std::string shown;
  record.kind->GetDisplayText(record.value, shown);
  DebugPrintf("Level record read: %s\n", shown.c_str());
}
}  // namespace

std::unique_ptr<LevelParamValues> LevelParamValues::Create(const CParamManager& manager) {
  std::unique_ptr<LevelParamValues> values(new LevelParamValues());
  std::vector<ParamRecordField> fields;
  for (const auto& [label, kindName] : kEditorFields) {
    CParamDef* kind = manager.FindParamType(kindName);
    // One unknown kind fails the whole set; the values built so far are destroyed as the local
    // pointer goes out of scope.
    if (kind == nullptr) return nullptr;
    fields.push_back({label, kind});
    // Rounds up to whole cells aligned for any standard type: with 16-byte cells, 20 bytes need
    // (20 + 15) / 16 = 2.
    const size_t cells = (kind->GetValueSize() + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    values->blocks_.push_back(std::make_unique<std::max_align_t[]>(cells));
    kind->ConstructDefault(values->blocks_.back().get());
    // The kind is listed only after its value is constructed. The destructor counts by this list,
    // so it never destroys a block that was not built.
    values->ownKinds_.push_back(kind);
    values->fields_.push_back(values->blocks_.back().get());
  }
  values->kind_ = std::make_unique<CRecordParamDef>(kLevelRecordKind, std::move(fields));
  return values;
}

LevelParamValues::~LevelParamValues() {
  for (size_t i = 0; i < ownKinds_.size(); ++i) ownKinds_[i]->Destroy(blocks_[i].get());
}

bool GetLevelParamRecord(CGameLevel& level, LevelRecord which, LevelParamRecord& out) {
  if (which == LevelRecord::kEditorValues) {
    LevelParamValues* values = level.GetParamValues();
    if (values == nullptr) return false;
    out = {&values->Kind(), values->Value(), level.GetDataFolder() + kLevelRecordFile};
    return true;
  }
  CParamManager* manager = GetWorldParamManager();
  CGenericCam* camera = level.GetCurrentGenericCamera();
  CParamDef* kind = manager != nullptr ? manager->FindParamType("Orientation") : nullptr;
  // A missing manager leaves the kind null, so this test covers it too.
  if (kind == nullptr || camera == nullptr) return false;
  out = {kind, &camera->view.frame, level.GetDataFolder() + kCameraRecordFile};
  return true;
}

void LoadLevelParamRecords(CGameLevel& level) {
  LoadRecord(level, LevelRecord::kCamera);
  LoadRecord(level, LevelRecord::kEditorValues);
}
