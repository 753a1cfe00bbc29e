/*
 * Collects appended text in a list that is never left empty, so there is a last line to append to.
 * Trimming drops the oldest lines.
 */
#include "framework/TextLineStore.h"

CTextLineStore::CTextLineStore(uint32_t maxLines, float holdSeconds) : maxLines_(maxLines), holdSeconds_(holdSeconds) {
  Clear();
}

void CTextLineStore::SetMaxLines(uint32_t maxLines) {
  Clear();
  maxLines_ = maxLines;
}

void CTextLineStore::Clear() {
  lines_.assign(1, std::string());
  holdTimer_ = 0.0f;
}

void CTextLineStore::AddText(const char* text) {
  if (text == nullptr) return;
  if (lines_.empty()) lines_.emplace_back();
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      lines_.emplace_back();
    } else {
      lines_.back().push_back(*c);
    }
  }
  Trim();
  holdTimer_ = 0.0f;
}

void CTextLineStore::Trim() {
  // A limit of 0 still keeps one line; with a limit of 3, five lines lose the two oldest.
  const size_t keep = maxLines_ == 0 ? 1 : maxLines_;
  if (lines_.size() > keep) lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(keep));
}

void CTextLineStore::Animate(uint32_t milliseconds) {
  if (holdSeconds_ <= 0.0f) return;
  holdTimer_ += static_cast<float>(milliseconds) * 0.001f;
  if (holdTimer_ < holdSeconds_) return;
  // AddText also restarts the timer, so one call scrolls by one line at most, however much time
  // has passed.
  AddText("\n");
}

std::vector<std::string> CTextLineStore::VisibleLines() const {
  std::vector<std::string> visible;
  for (const std::string& line : lines_) {
    if (!line.empty()) visible.push_back(line);
  }
  return visible;
}
