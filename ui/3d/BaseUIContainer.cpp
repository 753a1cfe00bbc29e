/*
 * Keeps an owned list of elements and answers most questions about it through one pre-order walk:
 * lookups and queries by name, selection, hover or state pass Walk a small visitor and differ
 * mainly in when it stops. FindIndex, and with it IsSelectedByName, and GetFirstSelectedName look
 * at direct children instead. Requests for the camera, viewport or manager and mesh registrations
 * climb the parent links until an override handles them or the chain ends.
 */
#include "ui/3d/BaseUIContainer.h"

#include "ui/3d/3DUIContainer.h"
#include "ui/3d/3DUIElement.h"

// Inside a destructor the virtual call resolves to this class's RemoveAll, so an override in a
// derived class does not run here.
CBaseUIContainer::~CBaseUIContainer() { RemoveAll(); }

// Without a parent the instance is dropped silently, so recording it is up to an override
// somewhere up the chain.
void CBaseUIContainer::RegisterMeshInstance(CUIMeshInstance* instance) {
  if (parentContainer_ != nullptr) parentContainer_->RegisterMeshInstance(instance);
}

TCamera* CBaseUIContainer::GetCamera() { return parentContainer_ ? parentContainer_->GetCamera() : nullptr; }
const float* CBaseUIContainer::GetViewport() { return parentContainer_ ? parentContainer_->GetViewport() : nullptr; }
C3DUIManager* CBaseUIContainer::GetManager() { return parentContainer_ ? parentContainer_->GetManager() : nullptr; }

void CBaseUIContainer::AddElement(std::unique_ptr<C3DUIElement> element) {
  if (element == nullptr) return;
  element->SetParent(this);
  // Fetched before the move below leaves element null; registration waits until the child is in
  // the list and has its parent.
  CUIMeshInstance* scene = element->GetSceneInstance();
  children_.push_back(std::move(element));
  if (scene != nullptr) RegisterMeshInstance(scene);
}

void CBaseUIContainer::RemoveAll() { children_.clear(); }

// With children A, B (holding C) and D the order is A, B, C, D. An unsearchable B is still visited
// itself and only C is skipped. The visitor must not add or remove children, since that would
// invalidate the running loop.
bool CBaseUIContainer::Walk(const std::function<bool(C3DUIElement&)>& visit, bool all) const {
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child == nullptr) continue;
    if (visit(*child)) return true;
    auto* container = dynamic_cast<const C3DUIContainer*>(child.get());
    if (container != nullptr && (all || container->IsSearchable()) && container->Walk(visit, all)) return true;
  }
  return false;
}

namespace {

// When several elements share the name, the first in walk order wins.
C3DUIElement* FindIn(const CBaseUIContainer& container, const std::string& name, bool all) {
  C3DUIElement* found = nullptr;
  container.Walk(
      [&](C3DUIElement& element) {
        if (element.GetName() != name) return false;
        found = &element;
        return true;
      },
      all);
  return found;
}

// An empty result means that no element passed, or that the one that did has an empty name.
std::string FirstName(const CBaseUIContainer& container, const std::function<bool(const C3DUIElement&)>& test) {
  std::string name;
  container.Walk(
      [&](C3DUIElement& element) {
        if (!test(element)) return false;
        name = element.GetName();
        return true;
      },
      false);
  return name;
}

}  // namespace

C3DUIElement* CBaseUIContainer::FindElement(const std::string& name) const { return FindIn(*this, name, false); }
C3DUIElement* CBaseUIContainer::FindElementAny(const std::string& name) const { return FindIn(*this, name, true); }

int CBaseUIContainer::FindIndex(const std::string& name) const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] != nullptr && children_[i]->GetName() == name) return static_cast<int>(i);
  }
  return -1;
}

C3DUIElement* CBaseUIContainer::GetElement(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= children_.size()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

void CBaseUIContainer::SetStateByName(const std::string& name, int32_t state) {
  Walk(
      [&](C3DUIElement& element) {
        if (element.GetName() == name) element.SetState(state);
        // Never stopping the walk lets the state reach each reachable element of that name, not
        // just the first.
        return false;
      },
      false);
}

bool CBaseUIContainer::IsSelectedByName(const std::string& name) const {
  const int index = FindIndex(name);
  // FindIndex skips null slots, so an index of 0 or more can be dereferenced.
  return index >= 0 && children_[static_cast<size_t>(index)]->IsSelected();
}

std::string CBaseUIContainer::GetSelectedName() const {
  return FirstName(*this, [](const C3DUIElement& e) { return e.IsSelected(); });
}

// Unlike GetSelectedName, this misses a selected element inside a nested container.
std::string CBaseUIContainer::GetFirstSelectedName() const {
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr && child->IsSelected()) return child->GetName();
  }
  return {};
}

std::string CBaseUIContainer::GetHoverName() const {
  return FirstName(*this, [](const C3DUIElement& e) {
    return e.GetState() == k3DStateOver || e.GetState() == k3DStateSelectedOver;
  });
}

std::string CBaseUIContainer::GetNameByState(int32_t state) const {
  return FirstName(*this, [state](const C3DUIElement& e) { return e.GetState() == state; });
}

// Names are appended; what out already holds stays.
void CBaseUIContainer::CollectSelectedNames(std::vector<std::string>& out) const {
  Walk(
      [&](C3DUIElement& element) {
        if (element.IsSelected()) out.push_back(element.GetName());
        return false;
      },
      false);
}

// The pointers are borrowed and dangle once their container drops the elements.
void CBaseUIContainer::CollectSelectedElements(std::vector<C3DUIElement*>& out) const {
  Walk(
      [&](C3DUIElement& element) {
        if (element.IsSelected()) out.push_back(&element);
        return false;
      },
      false);
}
