/*
 * Steps a mesh piece through numbered looks by playing animations named after the look, and keeps
 * the selection rules of a group of buttons. In the cycle control a step first changes current_,
 * then plays the transition into that look and stores the idle's name in pendingIdle_; Update
 * starts that idle when the transition ends, and clicks are ignored until then. In the button
 * group the container handles an added child or an input event first, then Enforce corrects the
 * children's states and records the chosen index, from which Update keeps the chosen name.
 */
#include "ui/3d/3DCycleControl.h"

#include <cstdio>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/UIActionLayer.h"
#include "mesh/AnimSequence.h"
#include "mesh/KeySequenceXForm.h"
#include "mesh/MeshInstance.h"
#include "ui/3d/NodeProperties.h"

namespace {

constexpr const char* kIdleFormat = "Idle%.2d";
constexpr const char* kForwardFormat = "FwdTo%.2d";
constexpr const char* kBackFormat = "BackTo%.2d";

// The precision pads to two digits: index 3 with the idle format gives "Idle03", and 12 gives
// "Idle12".
std::string LookName(const char* format, int index) {
  char name[32];
  std::snprintf(name, sizeof name, format, index);
  return name;
}

// Without a world or an input service the point tested is (0, 0).
bool CursorHits(C3DUIElement& element) {
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  int x = 0;
  int y = 0;
  if (input != nullptr) input->GetCursorPos(x, y);
  return element.HitTest(x, y);
}

}  // namespace

// ---------------------------------------------------------------- C3DCycleControl

void C3DCycleControl::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  lookCount_ = std::max(GetNodeInt(text, "num_states", 1), 1);
  // lookCount_ is at least 1 here, so the clamp has a valid range and the modulo in Next and
  // Previous cannot divide by zero. With 3 looks, a default_state of 7 becomes 2.
  current_ = std::clamp(GetNodeInt(text, "default_state", 0), 0, lookCount_ - 1);
  std::string value;
  rightClickBack_ = GetNodeProperty(text, "rclickback", value) ? 1 : 0;
}

void C3DCycleControl::BindCollisionJoints(CMeshInstance* piece) {
  C3DUIElement::BindCollisionJoints(piece);
  SetCycleState(current_);
}

const AnimSequence* C3DCycleControl::FindLogged(const char* format, int index) const {
  const std::string name = LookName(format, index);
  DebugPrintf("%s\n", name.c_str());
  const AnimSequenceTable* table = mesh_ != nullptr ? mesh_->GetSequenceTable() : nullptr;
  return table != nullptr ? table->Find(name.c_str()) : nullptr;
}

void C3DCycleControl::SetCycleState(int index) {
  if (index < 0 || index >= lookCount_) return;
  current_ = index;
  if (const AnimSequence* idle = FindLogged(kIdleFormat, index)) {
    PlayAnimation(idle, 0.0f, 0.0f, true, 1.0f);
    return;
  }
  // A look without an idle is shown by the last pose of a transition into it: starting at the full
  // duration skips the movement itself.
  const AnimSequence* end = FindLogged(kForwardFormat, index);
  if (end == nullptr) end = FindLogged(kBackFormat, index);
  if (end != nullptr) PlayAnimation(end, end->duration, 0.0f, true, 1.0f);
}

void C3DCycleControl::StepTo(const char* transitionFormat) {
  // A step may come while an earlier one still waits for its idle; dropping that name first keeps
  // the old idle from replacing the new look. The callers have already moved current_.
  pendingIdle_.clear();
  if (mesh_ == nullptr || mesh_->GetSequenceTable() == nullptr) return;
  if (const AnimSequence* transition = FindLogged(transitionFormat, current_)) {
    PlayAnimation(transition, 0.0f, 0.0f, true, 1.0f);
    pendingIdle_ = LookName(kIdleFormat, current_);
    return;
  }
  if (const AnimSequence* idle = FindLogged(kIdleFormat, current_)) PlayAnimation(idle, 0.0f, 0.0f, true, 1.0f);
}

void C3DCycleControl::Next() {
  current_ = (current_ + 1) % lookCount_;
  StepTo(kForwardFormat);
}

void C3DCycleControl::Previous() {
  // Adding lookCount_ keeps the left side from going negative: with 3 looks, 0 becomes (0 + 3 - 1)
  // % 3 = 2, and "BackTo02" is looked up.
  current_ = (current_ + lookCount_ - 1) % lookCount_;
  StepTo(kBackFormat);
}

void C3DCycleControl::Update(float dt) {
  if (!pendingIdle_.empty() && mesh_ != nullptr) {
    const CKeySequenceXForm* sequence = mesh_->OperandStack().GetCurrentKeySequence();
    const AnimSequence* playing = sequence != nullptr ? sequence->GetSequence() : nullptr;
    // Having no current sequence counts as finished, so clicks do not stay blocked waiting for a
    // transition that is no longer there.
    if (playing == nullptr || sequence->GetTime() >= playing->duration) {
      // The name is copied because pendingIdle_ is emptied before the idle is started.
      const std::string idle = pendingIdle_;
      pendingIdle_.clear();
      PlayAnimationByName(idle.c_str());
    }
  }
  if (active_ != 0 && !IsDisabled() && pendingIdle_.empty()) C3DUIElement::Update(dt);
}

void C3DCycleControl::HandleInput(const InputEvent& event) {
  if (active_ == 0 || IsDisabled() || !pendingIdle_.empty()) return;
  if (state_ == k3DStateDisabled || state_ == k3DStateDisabledOver) return;
  const bool forward = event.code == kLeftButtonReleased;
  const bool back = event.code == kRightButtonReleased && rightClickBack_ != 0;
  if (!forward && !back) return;
  if (!HitTest(TruncateCoordinate(event.x), TruncateCoordinate(event.y))) return;
  if (forward) {
    Next();
  } else {
    Previous();
  }
}

// ---------------------------------------------------------------- C3DUIButtonGroup

void C3DUIButtonGroup::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  std::string value;
  // Any other style leaves both flags alone, so by default the buttons are independent and Enforce
  // does nothing.
  if (GetNodeProperty(text, "style", value)) {
    if (EqualsNoCase(value, "radio")) {
      exclusive_ = keepOne_ = 1;
    } else if (EqualsNoCase(value, "single")) {
      exclusive_ = 1;
      keepOne_ = 0;
    }
  }
  searchable_ = GetNodeProperty(text, "opaque", value) ? 0 : 1;
}

// Changes the children's states but not selectedIndex_, which catches up at the next Enforce.
// Buttons that share the name are all selected.
void C3DUIButtonGroup::SelectButton(const char* name) {
  const bool any = name != nullptr && *name != '\0';
  for (const std::unique_ptr<C3DUIElement>& child : children_) {
    if (child == nullptr) continue;
    child->SetState(any && child->GetName() == name ? k3DStateSelected : k3DStateNormal);
  }
}

// Goes by selectedIndex_, not by the buttons' states, so it can still name a button that has since
// been deselected.
std::string C3DUIButtonGroup::GetSelectedButtonName() const {
  const C3DUIElement* selected = GetElement(selectedIndex_);
  return selected != nullptr ? selected->GetName() : std::string();
}

void C3DUIButtonGroup::AddElement(std::unique_ptr<C3DUIElement> element) {
  C3DUIContainer::AddElement(std::move(element));
  Enforce();
}

void C3DUIButtonGroup::HandleInput(const InputEvent& event) {
  if (IsDisabled()) return;
  C3DUIContainer::HandleInput(event);
  Enforce();
}

void C3DUIButtonGroup::Update(float dt) {
  if (IsDisabled()) return;
  C3DUIContainer::Update(dt);
  // Nothing was ever selected: there is nothing to restore, and resetting
  // every button would wipe the pointer-over look each frame.
  if (keepOne_ != 0 && !selectedName_.empty() && GetSelectedButtonName().empty()) {
    // One child in any state other than normal or pointer-over is enough to hold back the
    // restoring.
    bool allResting = true;
    for (const std::unique_ptr<C3DUIElement>& child : children_) {
      if (child != nullptr && child->GetState() != k3DStateNormal && child->GetState() != k3DStateOver) {
        allResting = false;
      }
    }
    if (allResting) SelectButton(selectedName_.c_str());
  }
  const std::string current = GetSelectedButtonName();
  if (!current.empty() && current != selectedName_) selectedName_ = current;
}

void C3DUIButtonGroup::SetPointerAwareSelection(C3DUIElement& button, bool selected) {
  const bool over = CursorHits(button);
  if (selected) {
    button.SetState(over ? k3DStateSelectedOver : k3DStateSelected);
  } else {
    button.SetState(over ? k3DStateOver : k3DStateNormal);
  }
}

void C3DUIButtonGroup::Enforce() {
  if (keepOne_ == 0 && exclusive_ == 0) return;
  int count = 0;
  int last = -1;
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] != nullptr && children_[i]->IsSelected()) {
      ++count;
      last = static_cast<int>(i);
    }
  }
  // With no button selected this stays -1 unless a "radio" group brings its previous button back,
  // and selectedIndex_ then keeps its old value.
  int remembered = last;
  if (keepOne_ != 0 && count == 0) {
    if (C3DUIElement* previous = GetElement(selectedIndex_)) {
      SetPointerAwareSelection(*previous, true);
      remembered = selectedIndex_;
    }
  }
  if (exclusive_ != 0 && count > 1) {
    // The newcomer wins: with selectedIndex_ 0 and buttons 0 and 2 both selected, 0 is released
    // and 2 is kept and remembered. Disabled buttons are passed over, neither kept nor released.
    bool kept = false;
    for (size_t i = 0; i < children_.size(); ++i) {
      C3DUIElement* child = children_[i].get();
      if (child == nullptr || child->IsDisabled() || !child->IsSelected()) continue;
      if (static_cast<int>(i) != selectedIndex_ && !kept) {
        kept = true;
        remembered = static_cast<int>(i);
      } else {
        SetPointerAwareSelection(*child, false);
      }
    }
  }
  if (remembered != -1) selectedIndex_ = remembered;
}
