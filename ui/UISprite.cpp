/*
 * Lets an art sprite take part in an interface's drawing and animation while ignoring mouse and
 * keys. Draw and DrawnRect must pass the same doubleSize, or the reported area would not fit the
 * picture.
 */
#include "ui/UISprite.h"

CUISprite::CUISprite(int32_t id, CArtSprite* sprite, int x, int y, bool flag)
    : sprite_(sprite), x_(x), y_(y), flag_(flag) {
  id_ = id;
  if (sprite_ != nullptr) {
    sprite_->x = static_cast<float>(x_);
    sprite_->y = static_cast<float>(y_);
  }
}

void CUISprite::Draw(const DibSurfaceDesc* surface, int x, int y) {
  if (state_ != kUIStateInactive && sprite_ != nullptr) sprite_->Draw(surface, x, y, doubleSize);
}

DibRect CUISprite::DrawnRect(int x, int y) {
  if (state_ == kUIStateInactive || sprite_ == nullptr) return NoDrawnRect();
  return sprite_->DrawnRect(x, y, doubleSize);
}

void CUISprite::UpdateMouse(int x, int y, bool buttonDown) {
  (void)x;
  (void)y;
  (void)buttonDown;
}

void CUISprite::HandleKey(int virtualKey, char character) {
  (void)virtualKey;
  (void)character;
}

// There is no state test here: an inactive element is not drawn, but its sprite still receives the
// time.
void CUISprite::Animate(int ms) {
  if (sprite_ != nullptr) sprite_->Animate(static_cast<float>(ms));
}
