#pragma once
// The headless stand-in for a multi-line text field: a bounded list of lines
// that text is appended to, and that scrolls by one empty line each time its
// hold time passes once everything is shown. Width wrapping waits for the
// fonts of the UI toolkit; here only line breaks start new lines.
#include <cstdint>
#include <string>
#include <vector>

class CTextLineStore {
 public:
  CTextLineStore(uint32_t maxLines, float holdSeconds);

  // Empties the store and sets its line count.
  void SetMaxLines(uint32_t maxLines);
  void Clear();
  // Appends to the last line; "\n" starts a new one. Null does nothing.
  void AddText(const char* text);
  void Animate(uint32_t milliseconds);

  const std::vector<std::string>& Lines() const { return lines_; }
  uint32_t GetMaxLines() const { return maxLines_; }
  float GetHoldTime() const { return holdSeconds_; }
  // The lines that hold text, oldest first.
  std::vector<std::string> VisibleLines() const;

 private:
  void Trim();

  uint32_t maxLines_;
  float holdSeconds_;
  float holdTimer_ = 0.0f;
  std::vector<std::string> lines_;
};
