#pragma once
// Rows of text with a highlight picture behind the selected row. A new list
// box stands in state 5, so polls report it until the mouse is pressed
// outside it.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/UIElement.h"
#include "ui/image/ArtSprite.h"

class CUIListBox : public CUIElement {
 public:
  // bottom is lowered to a whole number of rows.
  CUIListBox(int32_t id, CFont* font, CArtSprite* highlight, int left, int top, int right, int bottom, int rowSpacing,
             int textX, int textY);

  void Draw(const DibSurfaceDesc* surface, int x, int y) override;
  DibRect DrawnRect(int x, int y) override;
  void UpdateMouse(int x, int y, bool buttonDown) override;
  void HandleKey(int virtualKey, char character) override;
  void Animate(int ms) override;

  virtual void AddRow(const char* text);
  // Digits for a positive value, "0", or "NEG" for any negative one; "$" first with money.
  virtual void AddNumberRow(int value, bool money);
  // Appends to the last row and wraps it at the box's width.
  virtual void AddText(const char* text);
  virtual void DrawRows(const DibSurfaceDesc* surface, int x, int y);

  void Clear();
  // Past the last row selects the last; negative hides the highlight.
  void SetSelection(int index, int show);

  const std::vector<std::string>& GetRows() const { return rows_; }
  int GetSelection() const { return selection_; }
  bool IsHighlightShown() const { return showHighlight_; }
  int GetRowHeight() const { return rowHeight_; }
  int GetBottom() const { return bottom_; }

  // Screens read and write these directly.
  CArtSprite* backdrop = nullptr;
  float scrollPos = 0.0f;
  int firstRow = 0;
  int alignment = 0;  // 0 left, 1 centred, 2 right

 private:
  void PlaceHighlight();

  CArtSprite* highlight_;
  CFont* font_;
  int rowHeight_;
  int left_, top_, right_, bottom_;
  int textX_, textY_;
  std::vector<std::string> rows_;
  int selection_ = -2;
  bool showHighlight_ = true;
};
