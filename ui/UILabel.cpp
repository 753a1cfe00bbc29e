/*
 * Shows one text clipped to a fixed box; mouse, keys and animation have no effect on it. Draw and
 * DrawnRect test the same three conditions, and must go on doing so, or the reported pixels would
 * no longer match the drawn ones.
 */
#include "ui/UILabel.h"

#include <algorithm>

CUILabel::CUILabel(int32_t id, CFont* font, const char* text, int left, int top, int right, int bottom)
    : font_(font), left_(left), top_(top), right_(right), bottom_(bottom) {
  id_ = id;
  SetText(text);
}

void CUILabel::SetText(const char* text) {
  text_.reset();
  if (text == nullptr) return;
  text_ = text;
  if (font_ == nullptr) return;
  // The measured size is capped at the box: a text 120 wide in a box from 10 to 90 is recorded as
  // 80.
  textHeight_ = std::min(font_->GetTextHeight(text), bottom_ - top_);
  textWidth_ = std::min(font_->GetTextWidth(text, static_cast<int>(text_->size()), true), right_ - left_);
}

void CUILabel::Draw(const DibSurfaceDesc* surface, int x, int y) {
  if (!text_ || state_ == kUIStateInactive || font_ == nullptr) return;
  font_->DrawText(surface, text_->c_str(), left_ + x, top_ + y, right_ + x, bottom_ + y, -1);
}

DibRect CUILabel::DrawnRect(int x, int y) {
  if (!text_ || state_ == kUIStateInactive || font_ == nullptr) return NoDrawnRect();
  return TextBoxRect(left_, top_, right_, bottom_, x, y);
}

void CUILabel::UpdateMouse(int x, int y, bool buttonDown) {
  (void)x;
  (void)y;
  (void)buttonDown;
}

void CUILabel::HandleKey(int virtualKey, char character) {
  (void)virtualKey;
  (void)character;
}

void CUILabel::Animate(int ms) { (void)ms; }
