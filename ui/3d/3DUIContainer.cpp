/*
 * Passes updates, drawing, input and states to the children and manages the visibility of the
 * remaining mesh pieces itself. A state change reaches the children first, then HideTree or
 * ShowTree walks the linked instances. Both walks stop at a piece owned by a child, so that child
 * alone decides whether it and everything linked below it are visible.
 */
#include "ui/3d/3DUIContainer.h"

#include "mesh/MeshInstance.h"

C3DUIContainer::C3DUIContainer() {
  isContainer_ = 1;
  stateDrivesVisibility_ = 0;
}

C3DUIContainer::~C3DUIContainer() = default;

void C3DUIContainer::SetParent(CBaseUIContainer* container) {
  // Each base class keeps its own parent pointer, and the two have to stay equal; the pointer ray
  // takes its camera from parent_.
  parent_ = container;
  parentContainer_ = container;
}

void C3DUIContainer::Update(float dt) {
  C3DUIElement::Update(dt);
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr) child->Update(dt);
  }
}

void C3DUIContainer::Render(CRenderContext& context) {
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr) child->Render(context);
  }
}

void C3DUIContainer::HandleInput(const InputEvent& event) {
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr) child->HandleInput(event);
  }
}

void C3DUIContainer::SetState(int32_t state) {
  // The children come before the early return, so repeating the container's current state still
  // brings a child that has changed on its own back into line.
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child != nullptr) child->SetState(state);
  }
  if (state == state_) return;
  if (state != k3DStateHidden) {
    if (meshHidden_ != 0) ShowTree();
  } else {
    HideTree();
  }
  state_ = state;
}

bool C3DUIContainer::IsOwnedByChild(const CMeshInstance* instance) const {
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    // A child that does not own its mesh leaves the piece to the container's walk.
    if (child != nullptr && child->OwnsMesh() && child->GetMesh() == instance) return true;
  }
  return false;
}

void C3DUIContainer::HideTree(CMeshInstance* instance) {
  HideTreeFrom(instance != nullptr ? instance : mesh_);
  meshHidden_ = 1;
}

void C3DUIContainer::HideTreeFrom(CMeshInstance* instance) {
  if (instance == nullptr) return;
  instance->SetVisible(false, false);
  for (const LinkedInstance& child : instance->GetLinkedChildren()) {
    if (child.instance != nullptr && !IsOwnedByChild(child.instance.get())) HideTreeFrom(child.instance.get());
  }
}

void C3DUIContainer::ShowTree(CMeshInstance* instance) {
  ShowTreeFrom(instance != nullptr ? instance : mesh_);
  meshHidden_ = 0;
}

void C3DUIContainer::ShowTreeFrom(CMeshInstance* instance) {
  // A collision piece ends the walk, so whatever is linked below it is not shown either.
  if (instance == nullptr || IsCollisionPiece(*instance)) return;
  instance->SetVisible(true, false);
  for (const LinkedInstance& child : instance->GetLinkedChildren()) {
    if (child.instance != nullptr && !IsOwnedByChild(child.instance.get())) ShowTreeFrom(child.instance.get());
  }
}
