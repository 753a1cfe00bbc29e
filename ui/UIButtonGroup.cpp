/*
 * Passes drawing, mouse, keys and time on to the child buttons and then corrects their states so
 * that the group's selection rules hold. A mouse or key pass lets the children react first, then
 * applies the keep and exclusive rules, and last stores the index of the first selected child. The
 * next key pass and Animate read that index as the selection so far. While the group is suspended
 * none of these passes reaches the children.
 */
#include "ui/UIButtonGroup.h"

#include <algorithm>

int CUIButtonGroup::FirstSelectedIndex() const {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->IsSelected()) return static_cast<int>(i);
  }
  return -1;
}

// Every child but index keep whose state is one of the three goes to 1.
void CUIButtonGroup::SetOthers(int keep, int32_t fromA, int32_t fromB, int32_t fromC) {
  for (size_t i = 0; i < children_.size(); ++i) {
    const int32_t s = children_[i]->GetState();
    if (static_cast<int>(i) != keep && (s == fromA || s == fromB || s == fromC)) {
      children_[i]->SetState(kUIStateNormal);
    }
  }
}

int32_t CUIButtonGroup::GetKeptSelectionId() const {
  // The index dates from the last mouse or key pass, so it is checked against the present number
  // of children.
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(children_.size())) return -1;
  return children_[selectedIndex_]->GetId();
}

void CUIButtonGroup::Select(int32_t id) {
  for (CUIElement* child : children_) {
    child->SetState(id != -1 && child->GetId() == id ? kUIStateSelected : kUIStateNormal);
  }
}

void CUIButtonGroup::Draw(const DibSurfaceDesc* surface, int x, int y) {
  if (suspended_) return;
  if (useOffset_) {
    x += offsetX_;
    y += offsetY_;
  }
  for (CUIElement* child : children_) child->Draw(surface, x, y);
}

DibRect CUIButtonGroup::DrawnRect(int x, int y) {
  if (suspended_) return NoDrawnRect();
  return useOffset_ ? CUIManager::DrawnRect(x + offsetX_, y + offsetY_) : CUIManager::DrawnRect(x, y);
}

void CUIButtonGroup::UpdateMouse(int x, int y, bool buttonDown) {
  if (suspended_) return;
  RunTooltipTimer();
  if (useOffset_) {
    // Draw adds the offset, so the mouse takes it off again: with offset 10 a pointer at 110
    // reaches the children as 100.
    x -= offsetX_;
    y -= offsetY_;
  }
  for (CUIElement* child : children_) child->UpdateMouse(x, y, buttonDown);
  if (keepSelection_) {
    for (CUIElement* child : children_) {
      if (child->GetState() == kUIStatePressedSelected) child->SetState(kUIStateSelected);
    }
  }
  if (exclusive_) {
    auto pressed = std::find_if(children_.begin(), children_.end(),
                                [](CUIElement* c) { return c->GetState() == kUIStatePressed; });
    if (pressed != children_.end()) {
      // The first pressed child wins. With states 5, 1, 3 child 2 is kept and child 0 goes to 1; a
      // second pressed child is reset too.
      SetOthers(static_cast<int>(pressed - children_.begin()), kUIStateSelected, kUIStatePressed, kUIStatePressed);
    }
  }
  selectedIndex_ = FirstSelectedIndex();
}

void CUIButtonGroup::HandleKey(int virtualKey, char character) {
  if (suspended_) return;
  for (CUIElement* child : children_) child->HandleKey(virtualKey, character);
  // selectedIndex_ still names the selection from before this key, so a key that turned that child
  // off is undone here.
  if (keepSelection_ && selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(children_.size()) &&
      children_[selectedIndex_]->GetState() == kUIStateNormal) {
    children_[selectedIndex_]->SetState(kUIStateSelected);
  }
  if (exclusive_) {
    for (size_t i = 0; i < children_.size(); ++i) {
      if (static_cast<int>(i) != selectedIndex_ && children_[i]->GetState() == kUIStateSelected) {
        // A selected child other than the old one is the new choice. No second one is left after
        // this call, hence the break.
        SetOthers(static_cast<int>(i), kUIStateSelected, kUIStateSelectedHover, kUIStatePressed);
        break;
      }
    }
  }
  selectedIndex_ = FirstSelectedIndex();
}

void CUIButtonGroup::Animate(int ms) {
  if (suspended_) return;
  for (CUIElement* child : children_) child->Animate(ms);
  const int32_t kept = GetKeptSelectionId();
  const bool allNormal = std::all_of(children_.begin(), children_.end(),
                                     [](CUIElement* c) { return c->GetState() == kUIStateNormal; });
  // Without an earlier selection lastSelectedId_ is -1, and Select then leaves the children at 1.
  if (keepSelection_ && kept == -1 && allNormal) Select(lastSelectedId_);
  if (kept != -1 && kept != lastSelectedId_) lastSelectedId_ = kept;
}

void CUIButtonGroup::SetStateIfId(int32_t id, int32_t state) {
  CUIElement* child = FindElement(id);
  if (child != nullptr) child->SetState(state == kUIStateSelected ? kUIStatePressed : state);
}
