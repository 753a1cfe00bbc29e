#pragma once
// The simplest element: one art sprite (not owned).
#include <cstdint>

#include "ui/UIElement.h"
#include "ui/image/ArtSprite.h"

class CUISprite : public CUIElement {
 public:
  // Writes (x, y) into the sprite's position when one is given; flag is kept
  // for the screens and not read here.
  CUISprite(int32_t id, CArtSprite* sprite, int x, int y, bool flag);

  void Draw(const DibSurfaceDesc* surface, int x, int y) override;
  DibRect DrawnRect(int x, int y) override;
  void UpdateMouse(int x, int y, bool buttonDown) override;
  void HandleKey(int virtualKey, char character) override;
  void Animate(int ms) override;

  CArtSprite* GetSprite() const { return sprite_; }
  bool GetFlag() const { return flag_; }
  bool doubleSize = false;

 private:
  CArtSprite* sprite_;
  int x_;
  int y_;
  bool flag_;
};
