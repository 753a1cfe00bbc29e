/*
 * Measures text by counting characters and logs draws instead of making pixels: both draw methods
 * append the position and the text cut to its count, in call order, and ignore the surface and the
 * limits they are given.
 */
#pragma once
// A monospaced stand-in font: every character 10 pixels wide, lines 10 high.
// It breaks lines by the same rule as the TrueType font and records draws.
#include <cstring>
#include <string>
#include <vector>

#include "ui/Font.h"

class FakeFont : public CFont {
 public:
  struct Drawn {
    int x, y;
    std::string text;
  };

  void DrawText(const DibSurfaceDesc*, const char* text, int left, int top, int, int, int count) override {
    drawn.push_back({left, top, Cut(text, count)});
  }
  void DrawTextAt(const DibSurfaceDesc*, int x, int y, const char* text, int, int, int, int, int count) override {
    drawn.push_back({x, y, Cut(text, count)});
  }
  int32_t GetHeight() override { return 10; }
  int32_t GetTextHeight(const char*) override { return 10; }
  int32_t FindBreak(const char* text, int maxWidth) override {
    const int n = static_cast<int>(std::strlen(text));
    int lastSpace = 0;
    // The last character is not tested, so a closing line feed gives -1. With maxWidth 70, "one
    // two three" goes over at index 8 and breaks at the blank, 7; "abcdefgh" with 30 goes over at
    // 4 and gives 3.
    for (int i = 0; i + 1 < n; ++i) {
      const bool over = i * 10 > maxWidth;
      if (text[i] == '\n') return i;
      if (over) return lastSpace != 0 ? lastSpace : i - 1;
      if (text[i] == ' ') lastSpace = i;
    }
    return -1;
  }
  int32_t GetTextWidth(const char* text, int count, bool keep) override {
    std::string s = Cut(text, count);
    while (!s.empty() && (s.back() == '\n' || (!keep && s.back() == ' '))) s.pop_back();
    return static_cast<int32_t>(s.size()) * 10;
  }

  std::vector<Drawn> drawn;

 private:
  static std::string Cut(const char* text, int count) {
    std::string s(text);
    // A negative count, or one past the end, keeps the whole text.
    if (count >= 0 && static_cast<size_t>(count) < s.size()) s.resize(static_cast<size_t>(count));
    return s;
  }
};
