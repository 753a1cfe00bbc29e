#pragma once
// A list of 3D interface elements, owned in order of addition: the scene
// manager is one and every container control is one. Screens find elements
// by name and ask which is selected, under the pointer or in a given state;
// walks enter a nested container only while it is searchable (or always,
// for the "Any" lookups).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class C3DUIElement;
class C3DUIManager;
class CMeshInstance;
class CUIMeshInstance;
class TCamera;

class CBaseUIContainer {
 public:
  CBaseUIContainer() = default;
  virtual ~CBaseUIContainer();
  CBaseUIContainer(const CBaseUIContainer&) = delete;
  CBaseUIContainer& operator=(const CBaseUIContainer&) = delete;

  virtual void SetParent(CBaseUIContainer* container) { parentContainer_ = container; }
  // The element factories of a scene piece: its first control node, and an
  // element for every part node. CreateControl writes the node used, or -1.
  virtual std::unique_ptr<C3DUIElement> CreateControl(CUIMeshInstance* scene, CMeshInstance* piece, int& nodeOut);
  virtual void CreateParts(CUIMeshInstance* scene, CMeshInstance* piece);
  virtual void RegisterMeshInstance(CUIMeshInstance* instance);
  virtual void SetStateByName(const std::string& name, int32_t state);
  virtual void AddElement(std::unique_ptr<C3DUIElement> element);
  virtual void RemoveAll();
  virtual bool IsSelectedByName(const std::string& name) const;
  virtual std::string GetSelectedName() const;
  virtual void CollectSelectedNames(std::vector<std::string>& out) const;
  virtual void CollectSelectedElements(std::vector<C3DUIElement*>& out) const;
  virtual std::string GetFirstSelectedName() const;
  virtual std::string GetHoverName() const;
  virtual std::string GetNameByState(int32_t state) const;
  virtual TCamera* GetCamera();
  virtual const float* GetViewport();
  virtual C3DUIManager* GetManager();

  C3DUIElement* FindElement(const std::string& name) const;
  C3DUIElement* FindElementAny(const std::string& name) const;
  int FindIndex(const std::string& name) const;
  C3DUIElement* GetElement(int index) const;
  size_t GetElementCount() const { return children_.size(); }
  CBaseUIContainer* GetParentContainer() const { return parentContainer_; }

  // Pre-order over the children: visit returns true to stop. Nested
  // containers are entered when searchable or when all is set.
  bool Walk(const std::function<bool(C3DUIElement&)>& visit, bool all) const;

 protected:
  std::vector<std::unique_ptr<C3DUIElement>> children_;
  CBaseUIContainer* parentContainer_ = nullptr;
};
