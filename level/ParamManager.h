#pragma once
// The registry of parameter kinds: every kind is registered under its name and
// found by it. The world makes the one manager at start-up with the standard
// kinds and the "Characters" enumeration. A value written under its kind's
// name (WriteNamedParam) is read back by ReadParamFromText.
//
// The manager is also the world's side of the in-game parameter editor; no
// operation of the game opens the editor, so here it is never open.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/WorldServices.h"
#include "level/ParamDef.h"

class CRenderContext;

class CParamManager : public ParamManagerService {
 public:
  CParamManager() = default;
  ~CParamManager() override;

  // The ten base kinds, then a vector kind over each.
  void RegisterStandardParamTypes();
  // Adds the kind under its name and answers it; a name already registered
  // keeps the first kind (the new one is freed) and answers null.
  CParamDef* RegisterParamType(std::unique_ptr<CParamDef> kind);
  // Byte for byte; null when none.
  CParamDef* FindParamType(const std::string& name) const;

  bool IsEditing() const { return false; }
  // The kind of the record open in the editor; null while none is open.
  CParamDef* GetEditedKey() const { return nullptr; }
  void CloseEditor() override {}
  // The selected element's 3D handle; nothing while no element is selected.
  void RenderGizmo(CRenderContext& context) { (void)context; }

  // ParamManagerService.
  void RegisterStandardKinds() override { RegisterStandardParamTypes(); }
  void RegisterEnumKind(uint32_t kindCode, const char* name) override;
  bool IsEditorOpen() const override { return IsEditing(); }

 private:
  bool IsRegistered(const std::string& name) const;

  // The kinds in registration order; vector kinds point at earlier ones.
  std::vector<std::unique_ptr<CParamDef>> kinds_;
  std::unordered_map<std::string, CParamDef*> registry_;
};

// The world's manager; null without a world or with another kind of service.
CParamManager* GetWorldParamManager();

// Replaces the value by the one the text holds under the kind's name as a
// top-level key; false (the value untouched) without one.
bool ReadParamFromText(const CParamDef& kind, void* value, const char* text);
// Appends "<name> = <value text>\r\n\r\n".
void WriteNamedParam(const CParamDef& kind, const void* value, std::string& out);
