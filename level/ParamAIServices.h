#pragma once
// What the predicate, script and path kinds need of the AI manager, which is
// built after the level code: its predicate and script type lists and its
// loaded paths. The AI manager installs an implementation while it exists;
// without one (as in the cruise game) the lists are empty and no path loads.
#include <cstdint>

class C3DPath;
class CParamDef;

enum class ParamTypeList { kPredicates, kScripts };

class CParamAIServices {
 public:
  virtual ~CParamAIServices() = default;
  virtual uint32_t GetTypeCount(ParamTypeList list) = 0;
  // The type's name; only asked for indices below the count.
  virtual const char* GetTypeName(ParamTypeList list, uint32_t index) = 0;
  // The type's data kind, null when it takes no data.
  virtual CParamDef* GetTypeDataKind(ParamTypeList list, uint32_t index) = 0;
  // The index of the type of that name ignoring letter case, -1 when none.
  virtual int32_t FindType(ParamTypeList list, const char* name) = 0;
  // The path of that name, loaded from its ".path" file on first use (the name
  // comes from a data file: the implementation confines it to the game
  // folder), or null.
  virtual C3DPath* LoadPath(const char* name) = 0;
  // The type's offer to take over the data of a value of another type when
  // a value changes type in the editor: true when it took oldData (which the
  // caller then leaves alone). No type here takes any.
  virtual bool AdoptData(ParamTypeList list, uint32_t index, void* newData, uint32_t oldIndex, void* oldData) {
    (void)list, (void)index, (void)newData, (void)oldIndex, (void)oldData;
    return false;
  }
  // The loaded paths, in their order, for the path editor's list.
  virtual uint32_t GetLoadedPathCount() { return 0; }
  virtual C3DPath* GetLoadedPath(uint32_t index) {
    (void)index;
    return nullptr;
  }
  // Writes the path to its ".path" file; false when it cannot.
  virtual bool SaveLoadedPath(C3DPath& path) {
    (void)path;
    return false;
  }
};

// Not owned; pass null to uninstall.
void SetParamAIServices(CParamAIServices* services);
CParamAIServices* GetParamAIServices();
