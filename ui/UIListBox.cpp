/*
 * Keeps rows of text, turns a mouse press into a selected row and draws the rows over a highlight.
 * A press runs from UpdateMouse through SetSelection to PlaceHighlight, and the press, the
 * highlight and the drawing all measure in rowHeight_. Draw paints backdrop, highlight and text in
 * that order, so that the text ends up on top.
 */
#include "ui/UIListBox.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int TruncToInt(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// bottom_ is computed from rowHeight_, and members are initialised in declaration order, so
// rowHeight_ must stay declared before it. With top 10, bottom 110 and rows of 20 the box has 101
// pixels; one is left over and bottom_ becomes 109.
CUIListBox::CUIListBox(int32_t id, CFont* font, CArtSprite* highlight, int left, int top, int right, int bottom,
                       int rowSpacing, int textX, int textY)
    : highlight_(highlight),
      font_(font),
      // Rows are at least a pixel high, whatever the font and spacing say.
      rowHeight_(std::max((font != nullptr ? font->GetHeight() : 0) + rowSpacing, 1)),
      left_(left),
      top_(top),
      right_(right),
      bottom_(bottom - ((bottom - top + 1) % rowHeight_)),
      textX_(textX),
      textY_(textY) {
  id_ = id;
  state_ = kUIStateSelected;
  active_ = false;
  if (highlight_ != nullptr) highlight_->clipRect = DibRect{left_, top_, right_, bottom_};
}

void CUIListBox::Clear() {
  rows_.clear();
  scrollPos = 0.0f;
  selection_ = -2;
}

void CUIListBox::PlaceHighlight() {
  if (highlight_ == nullptr) return;
  highlight_->x = static_cast<float>(left_);
  // Row 7 with firstRow 5, rows of 20 and top 10 lands at 50; the product is taken in 64 bits so
  // that it cannot overflow.
  highlight_->y = static_cast<float>(static_cast<int64_t>(selection_ - firstRow) * rowHeight_ + top_);
}

void CUIListBox::SetSelection(int index, int show) {
  selection_ = index;
  if (show != 0) showHighlight_ = true;
  const int count = static_cast<int>(rows_.size());
  // With no rows the cap gives -1, which the next test treats as no selection.
  if (selection_ >= count) selection_ = count - 1;
  if (selection_ < 0) {
    showHighlight_ = false;
    return;
  }
  PlaceHighlight();
}

// The newline is stored with the row, so a null or empty text still makes a row that DrawRows does
// not skip.
void CUIListBox::AddRow(const char* text) { rows_.push_back(std::string(text != nullptr ? text : "") + "\n"); }

void CUIListBox::AddNumberRow(int value, bool money) {
  std::string text = money ? "$" : "";
  text += value < 0 ? "NEG" : std::to_string(value);
  AddRow(text.c_str());
}

void CUIListBox::AddText(const char* text) {
  if (text == nullptr) return;
  if (rows_.empty()) rows_.emplace_back();
  rows_.back() += text;
  WrapLastLine(font_, rows_, right_ - left_ + 1);
}

void CUIListBox::DrawRows(const DibSurfaceDesc* surface, int x, int y) {
  if (font_ == nullptr) return;
  // A scrollPos of 45 with rows of 20 passes two rows; with firstRow 3 drawing starts at row 5.
  const int first = std::max(TruncToInt(scrollPos) / rowHeight_, 0) + firstRow;
  const int visible = (bottom_ - top_ + 1) / rowHeight_;
  const int last = std::min(first + visible - 1, static_cast<int>(rows_.size()) - 1);
  int rowY = top_ + textY_;
  for (int i = std::max(first, 0); i <= last; ++i) {
    const std::string& row = rows_[i];
    if (row.empty()) continue;
    const int w = font_->GetTextWidth(row.c_str(), -1, false);
    int xoff = textX_;
    if (alignment == 1) xoff = (right_ - left_ - w) / 2;
    if (alignment == 2) xoff = right_ - left_ - textX_ - w;
    font_->DrawTextAt(surface, left_ + xoff + x, rowY + y, row.c_str(), left_ + x, top_ + y, right_ + x,
                      bottom_ + y, -1);
    rowY += rowHeight_;
  }
}

void CUIListBox::Draw(const DibSurfaceDesc* surface, int x, int y) {
  if (state_ == kUIStateInactive) return;
  if (backdrop != nullptr) backdrop->Draw(surface, x, y, false);
  if (highlight_ != nullptr && showHighlight_ && selection_ >= 0 && selection_ < static_cast<int>(rows_.size())) {
    PlaceHighlight();
    highlight_->Draw(surface, x, y, false);
  }
  DrawRows(surface, x, y);
}

DibRect CUIListBox::DrawnRect(int x, int y) {
  if (state_ == kUIStateInactive) return NoDrawnRect();
  DibRect drawn = font_ != nullptr ? TextBoxRect(left_, top_, right_, bottom_, x, y) : NoDrawnRect();
  if (backdrop != nullptr) drawn = UniteRects(drawn, backdrop->DrawnRect(x, y, false));
  if (highlight_ != nullptr && showHighlight_ && selection_ >= 0 && selection_ < static_cast<int>(rows_.size())) {
    // The sprite's rectangle follows its position, so it is placed here just as Draw will place
    // it.
    PlaceHighlight();
    drawn = UniteRects(drawn, highlight_->DrawnRect(x, y, false));
  }
  return drawn;
}

void CUIListBox::Animate(int ms) {
  if (state_ == kUIStateSelected && active_ && highlight_ != nullptr) highlight_->Animate(static_cast<float>(ms));
}

void CUIListBox::UpdateMouse(int x, int y, bool buttonDown) {
  if (state_ == kUIStateInactive) return;
  const bool inside = left_ <= x && x < right_ && top_ <= y && y < bottom_;
  if (inside && buttonDown) {
    const int row = TruncToInt((static_cast<double>(y - top_) + scrollPos) / rowHeight_);
    if (row < static_cast<int>(rows_.size())) {
      SetSelection(firstRow + row, 0);
      showHighlight_ = true;
    }
  }
  // Also runs for a cursor outside the box, because a press there has to end the selection.
  state_ = NextFieldState(state_, inside, buttonDown);
}

void CUIListBox::HandleKey(int virtualKey, char character) {
  (void)virtualKey;
  (void)character;
}
