#pragma once
// The element for every block of changing text: statistics lines, message
// boxes that type themselves out and scroll, and one-line edit boxes. It keeps
// a bounded list of lines (numbered absolutely: lines that scroll off the top
// keep their numbers), wraps appended text at its width, reveals text at a
// set speed, scrolls smoothly and draws a caret.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/UIElement.h"
#include "ui/image/ArtSprite.h"

class CUITextField : public CUIElement {
 public:
  // The box is inclusive, relative to the window origin. Starts in state 1,
  // not active (no typing, no caret until SetActive(true)).
  CUITextField(int32_t id, CFont* font, CArtSprite* caretSprite, int left, int top, int right, int bottom,
               bool textCaret);
  ~CUITextField() override;

  void Draw(const DibSurfaceDesc* surface, int x, int y) override;
  DibRect DrawnRect(int x, int y) override;
  void UpdateMouse(int x, int y, bool buttonDown) override;
  void HandleKey(int virtualKey, char character) override;
  void Animate(int ms) override;

  // Leaves one empty line; the numbering and positions stay.
  void Clear();
  void SetMaxLines(int n);
  void SetRevealSpeed(float speed);
  void SetScrollSpeed(float speed) { scrollSpeed_ = speed; }
  void SetSubmitOnEnter() { submitOnEnter_ = true; }

  // The current line; empty when it is not stored.
  std::string GetLineText() const;
  int GetLineLength(int absoluteLine) const;
  int GetCurrentLineLength() const { return GetLineLength(currentLine_); }
  // Stored-line positions (0 = the first stored line); past the end ignored.
  void SetLineText(const char* text, int index);
  void SetLineInteger(int value, int index, bool money, bool percent);
  void SetLineDecimal(float value, int decimals, bool money, int index);

  void AddText(const char* text);
  void AddLine(const char* text);

  const std::vector<std::string>& GetLines() const { return lines_; }
  int GetFirstLine() const { return firstLine_; }
  int GetCurrentLine() const { return currentLine_; }
  int GetCaretColumn() const { return caretColumn_; }
  int GetRevealLine() const { return revealLine_; }
  int GetRevealColumn() const { return revealColumn_; }
  float GetScrollPos() const { return scrollPos_; }
  int GetLineHeight() const { return lineHeight_; }
  int GetMaxLines() const { return maxLines_; }

  // Options screens set directly.
  CArtSprite* backdrop = nullptr;
  int alignment = 0;  // 0 left, 1 centred, 2 right
  bool noLeadingBlank = false;
  bool editable = true;
  bool keepCase = false;
  int maxLength = 0;
  bool smoothScroll = true;
  float autoLineInterval = 0.0f;  // the hold time: seconds after everything shows before an empty line
  bool digitsOnly = false;
  bool alnumOnly = false;
  bool keepCaretVisible = true;

 private:
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int EndLine() const { return firstLine_ + LineCount(); }
  void ClampScroll();
  void Trim();
  void Reveal(float seconds);
  void FollowReveal();
  int AlignOffset(const std::string& line, bool keepTrailing) const;
  int CaretOffset(const std::string& line, int xoff) const;
  void DrawLines(const DibSurfaceDesc* surface, int x, int y);
  void DrawCaret(const DibSurfaceDesc* surface, int x, int y);
  bool Accepts(char& character) const;
  void InsertCharacter(char character);
  void Backspace();
  std::string* StoredLine(int absoluteLine);

  CArtSprite* caretSprite_;
  bool textCaret_;
  CFont* font_;
  int lineHeight_;
  int left_, top_, right_, bottom_;
  bool submitOnEnter_ = false;
  std::vector<std::string> lines_;
  int firstLine_ = 0;
  int maxLines_ = 1;
  float scrollPos_ = 0.0f;
  float scrollSpeed_ = 0.0f;
  float autoLineTimer_ = 0.0f;
  int currentLine_ = 0;
  int caretColumn_ = 0;
  float revealSpeed_ = -1.0f;
  float revealStep_ = 0.0f;
  int revealLine_ = 0;
  int revealColumn_ = 0;
  float revealTimer_ = 0.0f;
};
