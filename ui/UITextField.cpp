/*
 * Holds lines of text that can be typed into, revealed character by character and scrolled. Lines
 * carry absolute numbers: firstLine_ is the number of lines_[0] and grows as old lines are
 * dropped, so currentLine_, revealLine_ and scrollPos_ keep their meaning. New text passes through
 * AddText, which wraps, trims and moves the caret to the end; Animate then advances the reveal and
 * the scroll position that DrawLines reads. Keys edit the line at currentLine_, and caretColumn_
 * may lie past its end, so editing clamps it first.
 */
#include "ui/UITextField.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// These are Windows virtual key codes. 33 to 40 are also the character codes of '!' to '(', so
// HandleKey must compare them with the key and not with the character.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;

int TruncToInt(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

CUITextField::CUITextField(int32_t id, CFont* font, CArtSprite* caretSprite, int left, int top, int right, int bottom,
                           bool textCaret)
    : caretSprite_(caretSprite),
      textCaret_(textCaret),
      font_(font),
      // A font without a face has no height; a line is still at least a pixel.
      lineHeight_(std::max(font != nullptr ? font->GetHeight() : 0, 1)),
      left_(left),
      top_(top),
      right_(right),
      bottom_(bottom),
      lines_(1) {
  id_ = id;
  active_ = false;
}

CUITextField::~CUITextField() = default;

// One empty line remains so that there is something to edit; firstLine_, the caret and the scroll
// position are not touched.
void CUITextField::Clear() { lines_.assign(1, std::string()); }

void CUITextField::SetMaxLines(int n) {
  Clear();
  maxLines_ = std::max(n, 1);  // with no line at all there is nothing to edit
  // The reservation is capped, so a huge maximum does not take its memory up front.
  lines_.reserve(static_cast<size_t>(std::min(maxLines_, 4096)));
  // Clear keeps firstLine_, so the positions restart there and not at 0: with firstLine_ 5 and
  // lines of 20, scrollPos_ becomes 100.
  currentLine_ = revealLine_ = firstLine_;
  caretColumn_ = revealColumn_ = 0;
  scrollPos_ = static_cast<float>(lineHeight_) * static_cast<float>(firstLine_);
}

void CUITextField::SetRevealSpeed(float speed) {
  revealSpeed_ = speed;
  // The step is the time per character: a speed of 20 gives 0.05 seconds. A step of 0 stands for
  // no gradual reveal.
  revealStep_ = speed > 0.0f ? 1.0f / speed : 0.0f;
}

std::string* CUITextField::StoredLine(int absoluteLine) {
  const int index = absoluteLine - firstLine_;
  return (index >= 0 && index < LineCount()) ? &lines_[index] : nullptr;
}

std::string CUITextField::GetLineText() const {
  const int index = currentLine_ - firstLine_;
  return (index >= 0 && index < LineCount()) ? lines_[index] : std::string();
}

int CUITextField::GetLineLength(int absoluteLine) const {
  const int index = absoluteLine - firstLine_;
  return (index >= 0 && index < LineCount()) ? static_cast<int>(lines_[index].size()) : 0;
}

// The index counts from the first stored line, unlike the absolute numbers GetLineLength takes. A
// null text or an index out of range changes nothing.
void CUITextField::SetLineText(const char* text, int index) {
  if (text != nullptr && index >= 0 && index < LineCount()) lines_[index] = text;
}

void CUITextField::SetLineInteger(int value, int index, bool money, bool percent) {
  char text[32];
  // Money wins over percent: 5 becomes "$5", "5%" or "5".
  std::snprintf(text, sizeof text, money ? "$%i" : (percent ? "%i%%" : "%i"), value);
  SetLineText(text, index);
}

void CUITextField::SetLineDecimal(float value, int decimals, bool money, int index) {
  if (!std::isfinite(value)) value = 0.0f;
  const int whole = TruncToInt(value);
  std::string text = money ? "$" : "";
  // A value between -1 and 0 keeps its sign; the decimals are written unsigned.
  if (whole == 0 && value < 0.0f) text += "-";
  text += std::to_string(whole);
  if (decimals > 0) {
    text += ".";
    // Digits are cut off, not rounded: 2.75 with one decimal gives 7.5, then digit 7, so "2.7". At
    // most nine decimals are written.
    float f = std::fabs(value - std::trunc(value));
    for (int i = 0; i < std::min(decimals, 9); ++i) {
      f *= 10.0f;
      const int d = std::clamp(TruncToInt(f), 0, 9);
      text += static_cast<char>('0' + d);
      f -= static_cast<float>(d);
    }
  }
  SetLineText(text.c_str(), index);
}

void CUITextField::ClampScroll() {
  const float low = static_cast<float>(firstLine_) * static_cast<float>(lineHeight_);
  const float high = static_cast<float>(EndLine()) * static_cast<float>(lineHeight_);
  // NaN compares false with both bounds and would pass through the clamp, so it is replaced first.
  if (!std::isfinite(scrollPos_)) scrollPos_ = low;
  scrollPos_ = std::clamp(scrollPos_, low, high);
}

// With a maximum of 3 and five lines from number 0, two are dropped and firstLine_ becomes 2; the
// rest keep their numbers 2 to 4. A caret or reveal position on a dropped line moves to the start
// of the first one left.
void CUITextField::Trim() {
  while (LineCount() > maxLines_) {
    lines_.erase(lines_.begin());
    ++firstLine_;
  }
  if (currentLine_ < firstLine_) {
    currentLine_ = firstLine_;
    caretColumn_ = 0;
  }
  if (revealLine_ < firstLine_) {
    revealLine_ = firstLine_;
    revealColumn_ = 0;
  }
  ClampScroll();
}

void CUITextField::AddText(const char* text) {
  if (text == nullptr) return;
  if (lines_.empty()) lines_.emplace_back();
  lines_.back() += text;
  WrapLastLine(font_, lines_, right_ - left_ + 1);
  Trim();
  currentLine_ = EndLine() - 1;
  caretColumn_ = static_cast<int>(lines_.back().size());
  // Without a reveal step the new text shows at once; otherwise revealLine_ stays where it is and
  // Reveal moves it on.
  if (revealStep_ == 0.0f) revealLine_ = EndLine();
  autoLineTimer_ = 0.0f;
}

void CUITextField::AddLine(const char* text) {
  AddText(text);
  // The newline is a call of its own, so it is added even when the text is null.
  AddText("\n");
}

void CUITextField::Reveal(float seconds) {
  if (revealSpeed_ <= 0.0f) {
    revealLine_ = EndLine();
    revealColumn_ = 0;
    return;
  }
  if (revealLine_ < EndLine()) {
    const float t = seconds + revealTimer_;
    const int n = TruncToInt(static_cast<double>(t) * revealSpeed_);
    // The unused time is carried over, or short frames would never add up to a character. At speed
    // 20, a total of 0.13 seconds reveals two characters and keeps 0.03.
    revealTimer_ = t - static_cast<float>(n) * revealStep_;
    for (int i = 0; i < n && revealLine_ < EndLine(); ++i) {
      // An empty line also costs one step before the reveal moves on.
      if (++revealColumn_ >= GetLineLength(revealLine_)) {
        ++revealLine_;
        revealColumn_ = 0;
      }
    }
  }
  // Time does not pile up once all is shown, so text added later does not appear in a burst.
  if (revealLine_ >= EndLine()) revealTimer_ = 0.0f;
}

void CUITextField::FollowReveal() {
  const int line = std::min(revealLine_, EndLine() - 1);
  scrollPos_ = static_cast<float>((line + 2) * lineHeight_ - bottom_ + top_ - 1);
  ClampScroll();
}

void CUITextField::Animate(int ms) {
  if (state_ == kUIStateInactive) return;
  const float seconds = static_cast<float>(ms) * 0.001f;
  if (state_ == kUIStateSelected && active_ && caretSprite_ != nullptr) caretSprite_->Animate(static_cast<float>(ms));
  // The timed newline waits until everything is revealed, and AddText restarts its timer too.
  if (revealLine_ == EndLine() && autoLineInterval > 0.0f) {
    autoLineTimer_ += seconds;
    if (autoLineTimer_ >= autoLineInterval) {
      autoLineTimer_ = 0.0f;
      AddText("\n");
    }
  }
  Reveal(seconds);
  // A scroll speed other than 0 takes over from following the reveal.
  if (scrollSpeed_ == 0.0f) {
    if (revealSpeed_ > 0.0f) FollowReveal();
  } else {
    scrollPos_ += seconds * scrollSpeed_;
    ClampScroll();
  }
}

int CUITextField::AlignOffset(const std::string& line, bool keepTrailing) const {
  if (alignment != 1 && alignment != 2) return 0;
  const int w = font_->GetTextWidth(line.c_str(), static_cast<int>(line.size()), keepTrailing);
  // In a box from 0 to 99 a text 40 wide leaves 60, so it starts at 30 when centred and at 60 when
  // right-aligned.
  const int room = right_ - left_ - w + 1;
  return alignment == 1 ? TruncToInt(room * 0.5) : room;
}

int CUITextField::CaretOffset(const std::string& line, int xoff) const {
  if (!keepCaretVisible || state_ != kUIStateSelected || !active_) return xoff;
  const int c = font_->GetTextWidth(line.c_str(), caretColumn_, true);
  if (c + xoff < 0) return -c;
  // Shifts the text left until the caret meets the right edge: in a box 100 wide, a caret 130 into
  // the text gives -30.
  if (c + xoff > right_ - left_ + 1) return right_ - left_ + 1 - c;
  return xoff;
}

void CUITextField::DrawLines(const DibSurfaceDesc* surface, int x, int y) {
  const int sp = TruncToInt(scrollPos_);
  const int first = std::max(sp / lineHeight_, firstLine_);
  const int offset = smoothScroll ? sp % lineHeight_ : 0;
  int rows = (bottom_ - top_ + offset + 1) / lineHeight_;
  // Ends the range at the line being revealed. If that line lies above the view the count is
  // negative and the loop draws nothing.
  if (revealLine_ < first + rows) rows = revealLine_ - first;
  const int last = std::min(first + rows, EndLine() - 1);
  int rowY = top_ - offset;
  for (int line = first; line <= last; ++line, rowY += lineHeight_) {
    const std::string& text = lines_[line - firstLine_];
    if (text.empty()) continue;
    const int xoff = CaretOffset(text, AlignOffset(text, false));
    // The line being revealed is cut to its shown characters; -1 draws a line whole.
    const int count = (line == last && line == revealLine_) ? revealColumn_ : -1;
    if (count == 0) continue;
    font_->DrawTextAt(surface, left_ + x + xoff, rowY + y, text.c_str(), left_ + x, top_ + y, right_ + x,
                      bottom_ + y, count);
  }
}

void CUITextField::DrawCaret(const DibSurfaceDesc* surface, int x, int y) {
  if (caretSprite_ == nullptr && !textCaret_) return;
  const int sp = TruncToInt(scrollPos_);
  const int row = top_ - (smoothScroll ? sp % lineHeight_ : 0);
  const std::string line = GetLineText();
  const int xoff = CaretOffset(line, AlignOffset(line, true));
  const int c = font_->GetTextWidth(line.c_str(), caretColumn_, true);
  const int caretX = left_ + x + c + xoff;
  // The sprite is preferred when a text caret is also enabled, and its position is overwritten at
  // each draw.
  if (caretSprite_ != nullptr) {
    caretSprite_->x = static_cast<float>(caretX);
    caretSprite_->y = static_cast<float>(row + y);
    caretSprite_->DrawClipped(surface);
    return;
  }
  const int h = font_->GetTextHeight("_");
  const int w = font_->GetTextWidth("_", -1, true);
  font_->DrawText(surface, "_", caretX, row + y, caretX + w, row + y + h, -1);
}

void CUITextField::Draw(const DibSurfaceDesc* surface, int x, int y) {
  if (state_ == kUIStateInactive) return;
  if (backdrop != nullptr) backdrop->Draw(surface, x, y, false);
  if (font_ == nullptr) return;
  DrawLines(surface, x, y);
  if (state_ == kUIStateSelected && active_) DrawCaret(surface, x, y);
}

// The caret is placed as it is drawn; a field showing one is not bounded.
DibRect CUITextField::DrawnRect(int x, int y) {
  if (state_ == kUIStateInactive) return NoDrawnRect();
  if (font_ != nullptr && state_ == kUIStateSelected && active_) return EveryPixelRect();
  const DibRect text = font_ != nullptr ? TextBoxRect(left_, top_, right_, bottom_, x, y) : NoDrawnRect();
  return backdrop != nullptr ? UniteRects(text, backdrop->DrawnRect(x, y, false)) : text;
}

void CUITextField::UpdateMouse(int x, int y, bool buttonDown) {
  if (state_ == kUIStateInactive) return;
  const bool inside = left_ <= x && x <= right_ && top_ <= y && y <= bottom_;
  if (inside && buttonDown) {
    const int line = TruncToInt((static_cast<double>(y - top_) + scrollPos_) / lineHeight_);
    if (line < EndLine()) currentLine_ = std::max(line, firstLine_);
  }
  state_ = NextFieldState(state_, inside, buttonDown);
}

// Works on the caller's character: unless keepCase is set, 'a' (97) comes back as 'A' (65) and is
// inserted that way. A 0, from a key without a character, is refused.
bool CUITextField::Accepts(char& character) const {
  if (!keepCase && character >= 'a' && character <= 'z') character = static_cast<char>(character - 32);
  if (character == 0) return false;
  if (digitsOnly) return IsDigit(character);
  if (alnumOnly) return IsDigit(character) || IsLetter(character);
  return true;
}

void CUITextField::InsertCharacter(char character) {
  std::string* line = StoredLine(currentLine_);
  if (line == nullptr) return;
  // Up and Down keep the column, which may lie past a shorter line.
  const int column = std::min(caretColumn_, static_cast<int>(line->size()));
  if (character == ' ' && column == 0) return;
  // A maxLength of 0 sets no limit.
  if (maxLength > 0 && static_cast<int>(line->size()) >= maxLength) return;
  if (!Accepts(character)) return;
  line->insert(line->begin() + column, character);
  caretColumn_ = column + 1;
}

void CUITextField::Backspace() {
  std::string* line = StoredLine(currentLine_);
  if (line == nullptr) return;
  // With the caret at column 7 of a three-character line, the third character goes and the caret
  // moves to 2. At column 0 nothing happens; lines are not joined.
  const int column = std::min(caretColumn_, static_cast<int>(line->size()));
  if (column == 0) return;
  line->erase(static_cast<size_t>(column) - 1, 1);
  caretColumn_ = column - 1;
}

void CUITextField::HandleKey(int virtualKey, char character) {
  if (state_ != kUIStateSelected || !editable) return;
  const int length = GetCurrentLineLength();
  const int page = (bottom_ - top_ + 1) / lineHeight_;
  // The movement keys return before the active_ test, so they work in an inactive field too, while
  // deleting and typing need active_.
  switch (virtualKey) {
    case kKeyPageUp: currentLine_ = std::max(currentLine_ - page, firstLine_); return;
    case kKeyPageDown: currentLine_ = std::min(currentLine_ + page, EndLine() - 1); return;
    case kKeyEnd: caretColumn_ = length; return;
    case kKeyHome: caretColumn_ = 0; return;
    case kKeyLeft:
      if (caretColumn_ > 0) --caretColumn_;
      return;
    case kKeyUp:
      if (currentLine_ > firstLine_) --currentLine_;
      return;
    case kKeyRight:
      if (caretColumn_ < length) ++caretColumn_;
      return;
    case kKeyDown:
      if (currentLine_ < EndLine() - 1) ++currentLine_;
      return;
    case kKeyInsert: return;
    case kKeyDelete:
      if (active_ && caretColumn_ < length) {
        // Delete is a step right followed by Backspace: at column 2 of "abc" the caret goes to 3,
        // 'c' is erased and the caret is back at 2.
        ++caretColumn_;
        Backspace();
      }
      return;
    default: break;
  }
  if (!active_) return;
  if (virtualKey == kKeyBackspace) {
    Backspace();
  } else if (virtualKey == kKeyEnter && submitOnEnter_) {
    // Leaving the selected state also makes this method ignore further keys until the field is
    // selected again.
    state_ = kUIStateTextEntered;
  } else {
    InsertCharacter(character);
  }
}
