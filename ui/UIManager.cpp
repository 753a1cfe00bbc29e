/*
 * Fans calls out to its children and collects their states into one polled answer. The order of
 * children_ is at once the drawing order, the poll order and the tab order, so code that changes
 * the vector must keep the children's prev and next links in step. pollIndex_ remembers where the
 * next poll starts, and inputEnabled_ holds back mouse and keys while drawing and animation go on.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "ui/DrawnAreas.h"
#include "ui/UIButton.h"
#include "ui/image/DibBlend.h"

namespace {

// Buttons are the only children drawn twice when raised.
bool IsUIButton(const CUIElement* element) { return dynamic_cast<const CUIButton*>(element) != nullptr; }

}  // namespace

CUIManager::CUIManager() { BuildBlendTables(); }

CUIManager::~CUIManager() { DeleteAll(); }

// A poll for state 5 also accepts 6, a selected child under the mouse. With children 0 and 2 of
// three selected and pollIndex_ 1, the first call reports child 2 and sets pollIndex_ to 3; the
// next wraps to 0 and reports child 0. Without children the loop is not entered, so there is no
// division by zero.
int32_t CUIManager::GetIdIfState(int32_t state) {
  const int32_t alt = state == kUIStateSelected ? kUIStateSelectedHover : state;
  const uint32_t count = GetElementCount();
  if (pollIndex_ >= count) pollIndex_ = 0;
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t i = (pollIndex_ + n) % count;
    const int32_t a = children_[i]->GetIdIfState(state);
    const int32_t b = children_[i]->GetIdIfState(alt);
    if (a != -1 || b != -1) {
      pollIndex_ = i + 1;
      return a != -1 ? a : b;
    }
  }
  pollIndex_ = 0;
  return -1;
}

void CUIManager::Draw(const DibSurfaceDesc* surface, int x, int y) { DrawChildren(surface, x, y, children_); }

void CUIManager::DrawChildren(const DibSurfaceDesc* surface, int x, int y, const std::vector<CUIElement*>& children) {
  for (CUIElement* child : children) child->Draw(surface, x, y);
  if (!raiseActiveButtons) return;
  // The second pass runs after all children are drawn, which puts a raised button above neighbours
  // added later.
  for (CUIElement* child : children) {
    if (IsUIButton(child) && child->GetState() != kUIStateNormal) child->Draw(surface, x, y);
  }
}

std::vector<CUIManager::DrawnArea> CUIManager::DrawnAreas(int x, int y, const DibRect& frame) {
  // Holds one rectangle per child, even an empty one, since the gathered members are used as
  // indices into children_.
  std::vector<DibRect> rects;
  // what lies outside the frame is neither drawn nor locked
  for (CUIElement* child : children_) rects.push_back(IntersectRects(child->DrawnRect(x, y), frame));
  std::vector<DrawnArea> drawn;
  for (const GatheredArea& area : GatherAreas(rects)) {
    DrawnArea& out = drawn.emplace_back(DrawnArea{area.rect, {}});
    for (const uint32_t index : area.members) out.children.push_back(children_[index]);
  }
  return drawn;
}

DibRect CUIManager::DrawnRect(int x, int y) {
  DibRect drawn = NoDrawnRect();
  for (CUIElement* child : children_) drawn = UniteRects(drawn, child->DrawnRect(x, y));
  return drawn;
}

void CUIManager::SetStateIfId(int32_t id, int32_t state) {
  if (!active_) return;
  for (CUIElement* child : children_) child->SetStateIfId(id, state);
}

void CUIManager::UpdateMouse(int x, int y, bool buttonDown) {
  // The manager's own timer runs even while input is locked; the children get no update then, and
  // their states stay as they are.
  RunTooltipTimer();
  if (!inputEnabled_) return;
  for (CUIElement* child : children_) child->UpdateMouse(x, y, buttonDown);
}

void CUIManager::HandleKey(int virtualKey, char character) {
  if (!active_ || !inputEnabled_) return;
  for (CUIElement* child : children_) child->HandleKey(virtualKey, character);
}

void CUIManager::Animate(int ms) {
  for (CUIElement* child : children_) child->Animate(ms);
}

void CUIManager::SetActive(bool active) {
  for (CUIElement* child : children_) child->SetActive(active);
}

void CUIManager::FocusNext() {
  for (CUIElement* child : children_) {
    if (child->IsSelected()) {
      // The old child is cleared before the next is set, so a sole child, whose next is itself,
      // ends up selected. The return keeps the loop from meeting the newly selected child and
      // passing the focus on again.
      child->SetState(kUIStateNormal);
      if (child->GetNext() != nullptr) child->GetNext()->SetState(kUIStateSelected);
      return;
    }
  }
}

void CUIManager::ResetStates() {
  for (CUIElement* child : children_) {
    if (child->GetState() != kUIStateInactive && child->GetState() != kUIStateDisabled) {
      child->SetState(kUIStateNormal);
    }
  }
}

void CUIManager::AddElement(CUIElement* element) {
  if (element == nullptr) return;
  children_.push_back(element);
  if (children_.size() == 1) {
    element->SetLinks(element, element);
    return;
  }
  CUIElement* first = children_.front();
  CUIElement* last = children_[children_.size() - 2];
  element->SetLinks(last, first);
  // Each call reads the link it keeps at that moment. This also works for a second child, where
  // first and last are the same element: it ends up with the new one on both sides.
  last->SetLinks(last->GetPrev(), element);
  first->SetLinks(element, first->GetNext());
}

CUIElement* CUIManager::FindElement(int32_t id) const {
  for (CUIElement* child : children_) {
    if (child->GetId() == id) return child;
  }
  return nullptr;
}

// An element alone in its ring has no neighbours to join. Of two, the one left behind ends up
// linked to itself.
void CUIManager::Unlink(CUIElement* element) {
  CUIElement* prev = element->GetPrev();
  CUIElement* next = element->GetNext();
  if (prev == nullptr || next == nullptr || prev == element) return;
  prev->SetLinks(prev->GetPrev(), next);
  next->SetLinks(prev, next->GetNext());
}

void CUIManager::RemoveElement(int32_t id) {
  pollIndex_ = 1;
  auto it = std::find_if(children_.begin(), children_.end(), [id](CUIElement* c) { return c->GetId() == id; });
  if (it == children_.end()) return;
  CUIElement* element = *it;
  // The links are closed before the delete, or the neighbours would point at a freed element.
  Unlink(element);
  children_.erase(it);
  delete element;
}

void CUIManager::DeleteAll() {
  std::vector<CUIElement*> doomed;
  // The list is emptied before the first delete, so children_ holds no dangling pointer while
  // destructors run.
  doomed.swap(children_);
  for (CUIElement* child : doomed) delete child;
}
