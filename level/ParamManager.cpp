#include "level/ParamManager.h"

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "level/EnumParamDef.h"

CParamManager::~CParamManager() {
  for (const auto& kind : kinds_) kind->Panel = nullptr;
}

bool CParamManager::IsRegistered(const std::string& name) const { return registry_.count(name) != 0; }

void CParamManager::RegisterStandardParamTypes() {
  for (std::unique_ptr<CParamDef>& kind : CreateStandardParamKinds()) {
    // A vector kind keeps pointing at its element kind, so every standard kind
    // stays alive even when its name was taken.
    if (IsRegistered(kind->Name)) {
      DebugPrintf("Parameter Type %s Already Used!\n", kind->Name.c_str());
    } else {
      registry_[kind->Name] = kind.get();
    }
    kinds_.push_back(std::move(kind));
  }
}

CParamDef* CParamManager::RegisterParamType(std::unique_ptr<CParamDef> kind) {
  if (!kind) return nullptr;
  if (IsRegistered(kind->Name)) {
    DebugPrintf("Parameter Type %s Already Used!\n", kind->Name.c_str());
    return nullptr;
  }
  CParamDef* registered = kind.get();
  registry_[kind->Name] = registered;
  kinds_.push_back(std::move(kind));
  return registered;
}

void CParamManager::RegisterEnumKind(uint32_t kindCode, const char* name) {
  RegisterParamType(std::make_unique<CEnumParamDef>(kindCode, name ? name : ""));
}

CParamDef* CParamManager::FindParamType(const std::string& name) const {
  const auto found = registry_.find(name);
  return found == registry_.end() ? nullptr : found->second;
}

bool ReadParamFromText(const CParamDef& kind, void* value, const char* text) {
  std::string valueText;
  if (!text || !GetValueText(text, kind.Name.c_str(), valueText)) return false;
  kind.Destroy(value);
  kind.ConstructDefault(value);
  kind.ReadText(value, valueText.c_str());
  return true;
}

void WriteNamedParam(const CParamDef& kind, const void* value, std::string& out) {
  out += kind.Name;
  out += " = ";
  kind.WriteText(value, out, 0);
  out += "\r\n\r\n";
}

CParamManager* GetWorldParamManager() {
  CGameWorld* world = GetGameWorld();
  return world ? dynamic_cast<CParamManager*>(world->GetParamManager()) : nullptr;
}
