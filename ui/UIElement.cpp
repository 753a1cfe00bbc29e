/*
 * Holds the behaviour elements share: queries by state, passing on the selection, the tooltip
 * timer and the state steps of a field. State queries answer the element's id, or -1 when it is in
 * another state. The timer counts mouse updates, not time, and writes to one text shared by all
 * elements.
 */
#include "ui/UIElement.h"

namespace {

constexpr int32_t kTooltipFirstFrame = 10;  // published once past this many updates
constexpr int32_t kTooltipLastFrame = 200;  // and no longer from this one on

}  // namespace

std::string& GlobalTooltipText() {
  static std::string text;
  return text;
}

// From normal, a press inside gives pressed and its release selected; from hover a press selects
// at once. A selected field keeps its state until the button is down outside it.
int32_t NextFieldState(int32_t state, bool inside, bool buttonDown) {
  switch (state) {
    case kUIStateInactive: return state;
    case kUIStateNormal:
      if (!inside) return state;
      return buttonDown ? kUIStatePressed : kUIStateHover;
    case kUIStateHover:
      if (!inside) return kUIStateNormal;
      return buttonDown ? kUIStateSelected : state;
    case kUIStatePressed:
      if (!inside) return kUIStateNormal;
      return buttonDown ? state : kUIStateSelected;
    case kUIStateSelected: return (!inside && buttonDown) ? kUIStateNormal : state;
    default: return buttonDown ? kUIStateNormal : state;
  }
}

int32_t CUIElement::GetIdIfState(int32_t state) { return state_ == state ? id_ : -1; }

bool CUIElement::IsSelected() { return state_ == kUIStateSelected || state_ == kUIStateSelectedHover; }

void CUIElement::SetStateIfId(int32_t id, int32_t state) {
  if (id == id_) state_ = state;
}

DibRect TextBoxRect(int left, int top, int right, int bottom, int x, int y) {
  static constexpr int kReach = 4;
  // Clamped before adding, so the sums work on bounded values. Box 10, 20, 110, 40 at 100, 50
  // gives 106, 66, 214, 94.
  const DibRect box = ClampRect(DibRect{left, top, right, bottom});
  const DibRect origin = ClampRect(DibRect{x, y, x, y});
  return DibRect{box.left + origin.left - kReach, box.top + origin.top - kReach, box.right + origin.left + kReach,
                 box.bottom + origin.top + kReach};
}

DibRect CUIElement::DrawnRect(int x, int y) {
  (void)x;
  (void)y;
  return EveryPixelRect();
}

void CUIElement::UpdateMouse(int x, int y, bool buttonDown) {
  (void)x;
  (void)y;
  (void)buttonDown;
  RunTooltipTimer();
}

void CUIElement::RunTooltipTimer() {
  if (state_ != kUIStateHover && state_ != kUIStateSelectedHover && state_ != kUIStateDisabledHover) {
    hoverFrames_ = 0;
    return;
  }
  // The count stops at 200, so the text is published on updates 11 to 199 and not again until the
  // hover ends and a new one begins.
  if (hoverFrames_ < kTooltipLastFrame) ++hoverFrames_;
  if (hoverFrames_ > kTooltipFirstFrame && hoverFrames_ < kTooltipLastFrame && !tooltip_.empty()) {
    GlobalTooltipText() = tooltip_;
  }
}

void CUIElement::SetActive(bool active) { active_ = active; }

void CUIElement::FocusNext() {
  state_ = kUIStateNormal;
  // Without a next element the selection is simply dropped.
  if (next_ != nullptr) next_->SetState(kUIStateSelected);
}

int32_t CUIElement::GetSelectedId() { return GetIdIfState(kUIStateSelected); }

int32_t CUIElement::GetHoveredId() {
  const int32_t id = GetIdIfState(kUIStateHover);
  return id != -1 ? id : GetIdIfState(kUIStateSelectedHover);
}
