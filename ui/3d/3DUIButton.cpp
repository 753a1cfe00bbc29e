/*
 * Turns pointer, key and hotkey input into state changes and plays the animations and sounds that
 * go with them. Update polls the pointer for hovering and pressing, while HandleInput completes a
 * click on the release event; both go through SetState to ChangeState. ChangeState maps the old
 * and new states to looks, stores the new state, then starts the parent animation, the transition
 * and the sounds. The new look's idle waits in pendingIdle_ until Update sees the transition end,
 * and until then a button coming out of a disabled or hidden state takes no input.
 */
#include "ui/3d/3DUIButton.h"

#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/UIActionLayer.h"
#include "framework/WorldServices.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/NodeProperties.h"

namespace {

constexpr const char* kIdleNames[6] = {"Hidden_idle", "Disabled_idle", "Normal_idle",
                                       "Over_idle",   "Selected_idle", "SelectedOver_idle"};

// Rows: old look Normal, Over, Selected, SelectedOver; columns: the new one.
constexpr const char* kTransitions[4][4] = {
    {nullptr, "Normal_Over", "Normal_Selected", "Normal_SelectedOver"},
    {"Over_Normal", nullptr, "Over_Selected", "Over_SelectedOver"},
    {"Selected_Normal", "Selected_Over", nullptr, "Selected_SelectedOver"},
    {"SelectedOver_Normal", "SelectedOver_Over", "SelectedOver_Selected", nullptr},
};

void InputState(InputService*& input, int& x, int& y, bool& held) {
  CGameWorld* world = GetGameWorld();
  input = world != nullptr ? world->GetInputManager() : nullptr;
  x = y = 0;
  held = false;
  if (input == nullptr) return;
  input->GetCursorPos(x, y);
  held = input->IsMouseInputActive(1);
}

}  // namespace

// A press already shows the look its release leads to: Pressed draws as SelectedOver and
// PressedSelected as Over. The release then keeps the same look, so no transition plays for it.
ButtonLook LookOfState(int32_t state) {
  switch (state) {
    case k3DStateHidden: return kLookHidden;
    case k3DStateDisabled:
    case k3DStateDisabledOver: return kLookDisabled;
    case k3DStateNormal: return kLookNormal;
    case k3DStateOver:
    case k3DStatePressedSelected: return kLookOver;
    case k3DStateSelected: return kLookSelected;
    case k3DStatePressed:
    case k3DStateSelectedOver: return kLookSelectedOver;
    default: return kNoLook;
  }
}

const char* IdleAnimationOf(ButtonLook look) { return look == kNoLook ? nullptr : kIdleNames[look]; }

const char* TransitionAnimation(ButtonLook from, ButtonLook to) {
  if (from == kNoLook || to == kNoLook || from == to) return nullptr;
  if (to == kLookHidden) return "Hide";
  if (from == kLookHidden) return "Unhide";
  // Disabled has transitions only to and from Hidden. The other looks index the table less
  // kLookNormal: Over (3) to Selected (4) reads row 1, column 2, "Over_Selected".
  if (from < kLookNormal || to < kLookNormal) return nullptr;
  return kTransitions[from - kLookNormal][to - kLookNormal];
}

int32_t Play3DUISound(int32_t soundId, bool loop) {
  CGameWorld* world = GetGameWorld();
  SoundService* sound = world != nullptr ? world->GetSoundManager() : nullptr;
  if (sound == nullptr) return -1;
  EffectSoundRequest request;
  request.soundId = soundId;
  request.category = 0;
  request.volume = 1.0f;
  request.loop = loop;
  return sound->PlayEffectSound(request);
}

void Stop3DUISound(int32_t handle) {
  CGameWorld* world = GetGameWorld();
  SoundService* sound = world != nullptr ? world->GetSoundManager() : nullptr;
  if (sound != nullptr && handle != -1) sound->StopEffectSound(handle);
}

int32_t Register3DUISound(const char* file) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (registry == nullptr || file == nullptr) return -1;
  return registry->GetIndex(file);
}

namespace {

// The name is kept even when registration fails; a null file clears it and gives the id -1, so the
// answer is false.
bool StoreSound(std::optional<std::string>& name, int32_t& id, const char* file) {
  if (file != nullptr) {
    name = file;
  } else {
    name.reset();
  }
  id = Register3DUISound(file);
  return id != -1;
}

}  // namespace

// Visibility is left to AnimateLook. With the flag set, the base SetState would hide the mesh at
// once and a "Hide" animation could not be seen.
C3DUIButton::C3DUIButton() { stateDrivesVisibility_ = 0; }

C3DUIButton::~C3DUIButton() { StopLoopingSounds(); }

// Only loops are stopped, since a one-shot sound runs out by itself. Resetting the handles keeps a
// later call from stopping the same sound twice.
void C3DUIButton::StopLoopingSounds() {
  if (selectLoop_ != 0 && selectHandle_ != -1) Stop3DUISound(selectHandle_);
  if (hoverLoop_ != 0 && hoverHandle_ != -1) Stop3DUISound(hoverHandle_);
  if (selectLoop_ != 0) selectHandle_ = -1;
  if (hoverLoop_ != 0) hoverHandle_ = -1;
}

bool C3DUIButton::SetSelectSound(bool loop, const char* file) {
  selectLoop_ = loop ? 1 : 0;
  return StoreSound(selectSound_, selectSoundId_, file);
}

bool C3DUIButton::SetHoverSound(bool loop, const char* file) {
  hoverLoop_ = loop ? 1 : 0;
  return StoreSound(hoverSound_, hoverSoundId_, file);
}

bool C3DUIButton::SetUnhoverSound(const char* file) { return StoreSound(unhoverSound_, unhoverSoundId_, file); }
bool C3DUIButton::SetDeselectSound(const char* file) { return StoreSound(deselectSound_, deselectSoundId_, file); }

void C3DUIButton::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  std::string value;
  // The starting state is applied without a moving transition or sounds. On a first read
  // parentAnimations_ is still empty at this point, so the starting state does not set off the
  // parent's animation either.
  if (GetNodeProperty(text, "state", value)) {
    if (EqualsNoCase(value, "selected")) ChangeState(k3DStateSelected, false);
    if (EqualsNoCase(value, "hidden")) ChangeState(k3DStateHidden, false);
  }
  static constexpr std::pair<const char*, ButtonLook> kParentKeys[] = {
      {"ParentHidden", kLookHidden},     {"ParentNormal", kLookNormal},
      {"ParentOver", kLookOver},         {"ParentSelected", kLookSelected},
      {"ParentSelectedOver", kLookSelectedOver},
  };
  for (const auto& [key, look] : kParentKeys) {
    if (GetNodeProperty(text, key, value)) parentAnimations_[look] = value;
  }
}

void C3DUIButton::BindCollisionJoints(CMeshInstance* piece) {
  C3DUIElement::BindCollisionJoints(piece);
  // Written directly, so no transition, sound or parent animation starts. This also discards a
  // selected or hidden state set earlier, so a state from ReadProperties lasts only if binding
  // comes first.
  state_ = k3DStateNormal;
  PlayAnimationByName("Normal_idle");
}

// Keeps the pointer part of the state: selecting gives SelectedOver from Over, but Selected from
// Normal. The target is an enabled state in each case, so the call also brings a disabled or
// hidden button back into use.
void C3DUIButton::SetSelected(bool selected) {
  const bool over = state_ == k3DStateOver || state_ == k3DStateSelectedOver || state_ == k3DStateDisabledOver;
  if (over) {
    SetState(selected ? k3DStateSelectedOver : k3DStateOver);
  } else {
    SetState(selected ? k3DStateSelected : k3DStateNormal);
  }
}

void C3DUIButton::ChangeState(int32_t state, bool animate) {
  if (state == state_) return;
  // The old selection, state and disabled flag have to be read before the base stores the new
  // state; the sounds and InputBlocked compare against them.
  const bool wasSelected = IsSelected();
  previousState_ = state_;
  previousDisabled_ = IsDisabled() ? 1 : 0;
  const ButtonLook from = LookOfState(state_);
  const ButtonLook to = LookOfState(state);
  // The qualified call is needed because the virtual SetState would come straight back to this
  // method.
  C3DUIElement::SetState(state);
  if (to != kNoLook) pendingIdle_ = IdleAnimationOf(to);
  if (to != kNoLook) PlayParentAnimation(to);
  AnimateLook(from, to, animate);
  if (animate) PlayChangeSounds(state, wasSelected);
}

void C3DUIButton::PlayParentAnimation(ButtonLook look) {
  if (parentId_.empty() || parentAnimations_[look].empty() || parent_ == nullptr) return;
  // The search starts at the manager if there is one, so it is not confined to the container that
  // holds this button.
  CBaseUIContainer* top = parent_->GetManager();
  if (top == nullptr) top = parent_;
  if (C3DUIElement* target = top->FindElement(parentId_)) target->PlayAnimationByName(parentAnimations_[look].c_str());
}

void C3DUIButton::AnimateLook(ButtonLook from, ButtonLook to, bool animate) {
  const AnimSequenceTable* table = mesh_ != nullptr ? mesh_->GetSequenceTable() : nullptr;
  bool found = false;
  bool started = false;
  if (table != nullptr) {
    const char* transitionName = TransitionAnimation(from, to);
    if (const AnimSequence* transition = transitionName ? table->Find(transitionName) : nullptr) {
      found = true;
      if (animate) {
        PlayAnimation(transition, 0.0f, 0.0f, true, 1.0f);
        started = true;
      } else {
        // Starting at the full duration with rate 0 puts the mesh in the transition's end pose.
        // started stays false, so the idle follows in the same call.
        mesh_->PlayKeySequence(transition, transition->duration, 0.0f, true, 0.0f);
      }
    }
    // Reached when no transition is running: the idle starts now and pendingIdle_ is cleared.
    // After an animated transition it stays set for Update to pick up.
    if (!started && pendingIdle_ != nullptr) {
      const AnimSequence* idle = table->Find(pendingIdle_);
      pendingIdle_ = nullptr;
      if (idle != nullptr) {
        found = true;
        PlayAnimation(idle, 0.0f, 0.0f, true, 1.0f);
      }
    }
  }
  // The mesh is hidden directly only when the hidden look has neither a transition nor an idle;
  // otherwise hiding is left to the animation. Showing does not depend on found, because a mesh
  // hidden by HideMesh has to be made visible for its animation to be seen.
  if (!found && to == kLookHidden) {
    HideMesh();
  } else if (meshHidden_ != 0 && to != kLookHidden) {
    ShowMesh();
  }
}

void C3DUIButton::PlayChangeSounds(int32_t state, bool wasSelected) {
  const bool nowSelected = IsSelected();
  const bool hoverPlaying = hoverLoop_ != 0 && hoverHandle_ != -1;
  if (state == k3DStateOver) {
    if (hoverPlaying) Stop3DUISound(hoverHandle_);
    if (hoverPlaying) hoverHandle_ = -1;
    // Deselecting under the pointer also arrives at Over. A one-shot hover sound is not repeated
    // then, but a loop is started again because it was stopped when Over was left.
    if (!wasSelected || hoverLoop_ != 0) hoverHandle_ = Play3DUISound(hoverSoundId_, hoverLoop_ != 0);
  } else if (previousState_ == k3DStateOver) {
    if (hoverPlaying) Stop3DUISound(hoverHandle_);
    if (hoverPlaying) hoverHandle_ = -1;
    // Pressed follows Over with the pointer still on the button, so it does not count as leaving.
    if (!nowSelected && state != k3DStatePressed) Play3DUISound(unhoverSoundId_, false);
  }
  const bool selectPlaying = selectLoop_ != 0 && selectHandle_ != -1;
  // A click runs Over (2), Pressed (3), SelectedOver (6), and the select sound starts at the last
  // step. Going from Selected to SelectedOver enters neither branch, so a select loop plays on.
  if (nowSelected && !wasSelected) {
    if (selectPlaying) Stop3DUISound(selectHandle_);
    selectHandle_ = Play3DUISound(selectSoundId_, selectLoop_ != 0);
  } else if (!nowSelected) {
    if (selectPlaying) Stop3DUISound(selectHandle_);
    if (selectPlaying) selectHandle_ = -1;
    if (wasSelected) Play3DUISound(deselectSoundId_, false);
  }
}

// A look without a transition animation has nothing to wait for: its idle
// starts at once (and the button takes the pointer again).
bool C3DUIButton::IsTransitionPlaying() const {
  if (mesh_ == nullptr || mesh_->OperandStack().GetCurrentKeySequence() == nullptr) return false;
  return !mesh_->OperandStack().IsSequenceFinished();
}

bool C3DUIButton::InputBlocked() const {
  // The last condition covers the way out of Hidden or Disabled: a button playing "Unhide" ignores
  // the pointer until Update clears pendingIdle_.
  return active_ == 0 || IsDisabled() || (pendingIdle_ != nullptr && previousDisabled_ != 0);
}

int32_t C3DUIButton::NextPointerState(bool hit, bool held) {
  switch (state_) {
    case k3DStateNormal: return hit ? (held ? k3DStatePressed : k3DStateOver) : state_;
    case k3DStateOver: return hit ? (held ? k3DStatePressed : state_) : k3DStateNormal;
    case k3DStatePressed:
      // A press stays Pressed even when the button is no longer held, because the release event in
      // HandleInput completes the click. Moving off first cancels it.
      if (hit) return state_;
      StopLoopingSounds();
      return k3DStateNormal;
    case k3DStatePressedSelected: return hit ? state_ : k3DStateSelected;
    case k3DStateSelected: return hit ? (held ? k3DStatePressedSelected : k3DStateSelectedOver) : state_;
    case k3DStateSelectedOver: return hit ? (held ? k3DStatePressedSelected : state_) : k3DStateSelected;
    case k3DStateDisabledOver: return hit ? state_ : k3DStateDisabled;
    default: return state_;
  }
}

void C3DUIButton::Update(float dt) {
  // This comes before the input check: a hidden or disabled button still needs its idle, and
  // clearing pendingIdle_ is what ends the block after a transition.
  if (pendingIdle_ != nullptr && !IsTransitionPlaying()) {
    const char* idle = pendingIdle_;
    pendingIdle_ = nullptr;
    PlayAnimationByName(idle);
  }
  if (InputBlocked()) return;
  C3DUIElement::Update(dt);
  InputService* input = nullptr;
  int x = 0;
  int y = 0;
  bool held = false;
  InputState(input, x, y, held);
  const bool hit = HitTest(x, y);
  // Runs on each unblocked update; ChangeState ignores an unchanged state, so animations and
  // sounds do not restart.
  SetState(NextPointerState(hit, held));
}

void C3DUIButton::HandleInput(const InputEvent& event) {
  if (InputBlocked() || state_ == k3DStateDisabledOver) return;
  if (event.code == 0) {
    // With code 0 the key is carried in event.x. The loop does not stop at a match, so a code
    // listed twice toggles the selection twice and cancels itself out.
    const auto key = TruncateCoordinate(event.x);
    for (const int32_t code : clickCodes_) {
      if (code != key) continue;
      if (!IsSelected()) {
        SetState(state_ == k3DStateOver ? k3DStateSelectedOver : k3DStateSelected);
      } else {
        SetState(state_ == k3DStateSelectedOver ? k3DStateOver : k3DStateNormal);
      }
    }
    return;
  }
  if (event.code == kLeftButtonReleased) {
    // Tested at the event's own position, as the pointer may have moved since the last Update.
    // States 1 to 3 become SelectedOver and 4 to 6 become Over, so a release counts even if no
    // Update saw the press.
    if (!HitTest(TruncateCoordinate(event.x), TruncateCoordinate(event.y))) return;
    if (state_ >= k3DStateNormal && state_ <= k3DStatePressed) {
      SetState(k3DStateSelectedOver);
    } else if (state_ >= k3DStatePressedSelected && state_ <= k3DStateSelectedOver) {
      SetState(k3DStateOver);
    }
    return;
  }
  for (const int32_t code : hotkeys_) {
    // The new state drops the pointer part; if the pointer is on the button, the next unblocked
    // Update moves Selected on to SelectedOver.
    if (code == event.code) SetState(IsSelected() ? k3DStateNormal : k3DStateSelected);
  }
}
