/*
 * Draws one line of text at a horizontal offset, scrollX, that the owner moves, since Animate does
 * nothing here.
 */
#include "ui/UITicker.h"

CUITicker::CUITicker(int32_t id, CFont* font, const char* text, int left, int top, int right, int bottom)
    : font_(font), left_(left), top_(top), right_(right), bottom_(bottom) {
  id_ = id;
  SetText(text);
}

// Null leaves nothing to draw; without a font the text is kept but not measured.
void CUITicker::SetText(const char* text) {
  text_.reset();
  if (text == nullptr) return;
  text_ = text;
  if (font_ == nullptr) return;
  textHeight_ = font_->GetTextHeight(text);
  textWidth_ = font_->GetTextWidth(text, static_cast<int>(text_->size()), true);
}

void CUITicker::Draw(const DibSurfaceDesc* surface, int x, int y) {
  if (!text_ || font_ == nullptr) return;
  // Only the text origin takes scrollX: with left_ 10, x 0 and scrollX -30 the text starts at -20
  // while the box still starts at 10.
  font_->DrawTextAt(surface, left_ + x + scrollX, top_ + y, text_->c_str(), left_ + x, top_ + y, right_ + x,
                    bottom_ + y, -1);
}

DibRect CUITicker::DrawnRect(int x, int y) {
  if (!text_ || font_ == nullptr) return NoDrawnRect();
  return TextBoxRect(left_, top_, right_, bottom_, x, y);
}

void CUITicker::UpdateMouse(int x, int y, bool buttonDown) {
  (void)x;
  (void)y;
  (void)buttonDown;
}

void CUITicker::HandleKey(int virtualKey, char character) {
  (void)virtualKey;
  (void)character;
}

void CUITicker::Animate(int ms) { (void)ms; }
