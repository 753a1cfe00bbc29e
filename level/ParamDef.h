#pragma once
// A parameter kind knows everything about values of one type: their size, how
// to build a default in place and destroy one, their text form and one-line
// display, their elements when they are compound, and the hooks by which the
// in-game parameter editor shows and edits them. Values are plain blocks of
// memory owned by whoever holds them; a kind owns only the heap storage that a
// value points to. There is one object of each kind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ParamWidget;
class CRenderContext;
struct InputEvent;

enum ParamKindCode : uint32_t {
  kParamVector = 1,
  kParamBoolean = 2,
  kParamInteger = 3,
  kParamNumber = 4,
  kParamString = 5,
  kParam3DVector = 6,
  kParamOrientation = 7,
  kParamBox = 8,
  kParamPath = 9,
  kParamEnumeration = 10,
  kParamPredicate = 11,
  kParamScript = 12,
  // A holder's record of named fields (RecordParamDef.h), never registered.
  kParamRecord = 13,
};

class CParamDef {
 public:
  CParamDef(uint32_t code, std::string name) : Code(code), Name(std::move(name)) {}
  virtual ~CParamDef() = default;
  CParamDef(const CParamDef&) = delete;
  CParamDef& operator=(const CParamDef&) = delete;

  virtual uint32_t GetElementCount(const void* /*value*/) const { return 0; }
  virtual CParamDef* GetElementKind(const void* /*value*/, uint32_t /*index*/) const { return nullptr; }
  virtual void* GetElement(void* /*value*/, uint32_t /*index*/) const { return nullptr; }
  virtual uint32_t GetValueSize() const = 0;
  virtual void ConstructDefault(void* /*value*/) const {}
  virtual void Destroy(void* /*value*/) const {}
  // depth: the indentation of the line on which the value starts.
  virtual void WriteText(const void* /*value*/, std::string& /*out*/, uint32_t /*depth*/) const {}
  // text: already cut out of its surroundings (a block's inside, a quoted
  // string's inside or the rest of a line), NUL-terminated.
  virtual void ReadText(void* /*value*/, const char* /*text*/) const {}
  virtual void GetElementText(uint32_t /*index*/, std::string& /*out*/) const {}
  virtual void GetDisplayText(const void* /*value*/, std::string& /*out*/) const {}

  // The editor's hooks.
  virtual const char* GetEditPanelName() const { return nullptr; }
  virtual void FillEditPanel(void* /*value*/) {}
  virtual bool HandleEditInput(void* /*value*/, float /*step*/) { return false; }
  virtual void HandleEditEvent(void* /*value*/, const InputEvent& /*event*/) {}
  virtual void OnEditEnd(void* /*value*/) {}
  virtual bool AllowsCameraControl() const { return true; }
  virtual bool UsesFreeCursor() const { return true; }
  virtual void RenderGizmo(CRenderContext& /*context*/, void* /*value*/) {}

  ParamWidget* Panel = nullptr;  // bound while the editor is open
  uint32_t Code;
  std::string Name;
};

// The standard kinds in registration order: the ten base kinds (Boolean,
// Integer, Number, String, 3DVector, Orientation, Box, Predicate, Script, Path),
// then one vector kind for each of Boolean, Integer, Number, String, 3DVector,
// Orientation, Box, Path, Predicate and Script. The vector kinds point at
// their element kinds in the same list, so the list is kept and freed whole.
std::vector<std::unique_ptr<CParamDef>> CreateStandardParamKinds();
