#include "tools/SampleCursor.h"

#include "tools/ArtSetWriter.h"
#include "tools/ImageWriter.h"

namespace {

// '.' transparent, 'X' black, 'o' white.
constexpr const char* kArrow[] = {
    "X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
    "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
    "XoooooooooX.", "XooooooXXXXX", "XoooXooX....", "XooX.XooX...", "XoX..XooX...",
    "XX....XooX..", "X.....XooX..", ".......XooX.", ".......XX...",
};
constexpr int kArrowWidth = 12;
constexpr int kArrowHeight = static_cast<int>(sizeof(kArrow) / sizeof(kArrow[0]));
constexpr uint8_t kBlack = 1;
constexpr uint8_t kWhite = 2;

// One coded row: skips over the transparent runs, literal indices for the rest.
std::vector<QmRowOp> ArrowRow(const char* row) {
  std::vector<QmRowOp> ops;
  for (int x = 0; x < kArrowWidth;) {
    const bool clear = row[x] == '.';
    int end = x;
    while (end < kArrowWidth && (row[end] == '.') == clear) ++end;
    if (clear) {
      ops.push_back(QmRowOp{1, end - x, 0, {}});
    } else {
      QmRowOp literal{0xC0, 0, 0, {}};
      for (int i = x; i < end; ++i) literal.data.push_back(row[i] == 'X' ? kBlack : kWhite);
      ops.push_back(literal);
    }
    x = end;
  }
  return ops;
}

ArtSetWriterImage ArrowImage() {
  std::vector<std::vector<QmRowOp>> rows;
  for (const char* row : kArrow) rows.push_back(ArrowRow(row));
  ArtSetWriterImage image;
  image.used[0] = 0, image.used[1] = 0, image.used[2] = kArrowWidth - 1, image.used[3] = kArrowHeight - 1;
  image.qm = WriteQmCoded(kArrowWidth, kArrowHeight, {0, 0x0000, 0x7FFF}, rows);
  return image;
}

}  // namespace

std::vector<uint8_t> WriteSampleCursorArtSet() {
  ArtSetWriterFrame hidden;
  ArtSetWriterFrame arrow;
  arrow.images.push_back(ArrowImage());
  return WriteArtSet({ArtSetWriterEntry{"mousecursor", {hidden, arrow}}});
}

bool WriteSampleCursorFile(const std::string& path) { return WriteFileBytes(path, WriteSampleCursorArtSet()); }
