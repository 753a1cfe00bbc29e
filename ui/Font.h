#pragma once
// The font that text elements draw with.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/image/DibImage.h"

// The framework names fonts only by this type (the message layer hands them
// to its lines); every UiFont is a CFont.
class UiFont {
 public:
  virtual ~UiFont() = default;
};

class CFont : public UiFont {
 public:
  // Draws the text (several lines at line feeds) inside the rectangle; count
  // characters, -1 for the whole NUL-terminated text.
  virtual void DrawText(const DibSurfaceDesc* surface, const char* text, int left, int top, int right, int bottom,
                        int count) = 0;
  // One line with its top-left at (x, y), clipped to the rectangle; count < 0:
  // the whole text.
  virtual void DrawTextAt(const DibSurfaceDesc* surface, int x, int y, const char* text, int clipLeft, int clipTop,
                          int clipRight, int clipBottom, int count) = 0;
  virtual int32_t GetHeight() = 0;
  virtual int32_t GetTextHeight(const char* text) = 0;
  // The index after which a line must be cut; -1 when the text fits and has
  // no line feed before its last character.
  virtual int32_t FindBreak(const char* text, int maxWidth) = 0;
  virtual int32_t GetTextWidth(const char* text, int count, bool keepTrailingSpaces) = 0;
};

// Wraps the last of the lines: while the font finds a break in it, the text
// after the break becomes a new last line (the blank or line feed at the
// break stays on the upper line).
void WrapLastLine(CFont* font, std::vector<std::string>& lines, int width);
