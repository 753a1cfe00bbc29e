#pragma once
// The box around every drawn run of an image whose rows are coded as lists of
// operations. The QM and Q2 formats share this layout: operation kind 0 ends a
// row, kind 1 skips transparent pixels, every other kind draws.
#include <algorithm>
#include <cstdint>

#include "ui/image/DibImage.h"

// rowStart(y) gives a pointer to row y's operations; readOp(p, end, op) reads
// one operation and advances p, false when the row is damaged.
template <typename Op, typename RowStart, typename ReadOp>
DibRect CodedRowsBoundingRect(int width, int height, const uint8_t* end, RowStart rowStart, ReadOp readOp) {
  constexpr int kEndOfRow = 0;
  constexpr int kSkipRun = 1;
  int top = -1, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    auto p = rowStart(y);
    if (top < 0 && *p != 0) top = y;
    Op op;
    int position = 0;
    while (readOp(p, end, op) && op.kind != kEndOfRow) {
      if (op.kind != kSkipRun) {
        bottom = y;
        left = std::min(left, position);
        right = std::max(right, position + op.count);
      }
      position += op.count;
    }
  }
  if (bottom < 0) return DibRect{0, 0, 0, 0};
  return DibRect{left, std::max(top, 0), right - 1, bottom};
}
