#include "ui/Font.h"

void WrapLastLine(CFont* font, std::vector<std::string>& lines, int width) {
  if (font == nullptr || lines.empty()) return;
  int b = font->FindBreak(lines.back().c_str(), width);
  // Each cut leaves a shorter, non-empty last line, so the loop ends.
  while (b >= 0 && static_cast<size_t>(b) + 1 < lines.back().size()) {
    std::string rest = lines.back().substr(static_cast<size_t>(b) + 1);
    lines.back().resize(static_cast<size_t>(b) + 1);
    lines.push_back(std::move(rest));
    b = font->FindBreak(lines.back().c_str(), width);
  }
}
