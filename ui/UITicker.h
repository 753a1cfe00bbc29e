#pragma once
// One line of running text drawn at a horizontal offset that its owner moves.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/Font.h"
#include "ui/UIElement.h"

class CUITicker : public CUIElement {
 public:
  CUITicker(int32_t id, CFont* font, const char* text, int left, int top, int right, int bottom);

  void SetText(const char* text);
  // Drawn whatever the state.
  void Draw(const DibSurfaceDesc* surface, int x, int y) override;
  DibRect DrawnRect(int x, int y) override;
  void UpdateMouse(int x, int y, bool buttonDown) override;
  void HandleKey(int virtualKey, char character) override;
  void Animate(int ms) override;

  const std::optional<std::string>& GetText() const { return text_; }
  int GetTextWidth() const { return textWidth_; }
  int GetTextHeight() const { return textHeight_; }
  int scrollX = 0;  // moved by the owner; textWidth tells when the text has run out

 private:
  CFont* font_;
  std::optional<std::string> text_;
  int left_, top_, right_, bottom_;
  int textWidth_ = 0;
  int textHeight_ = 0;
};
