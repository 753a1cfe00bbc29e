/*
 * Turns pictures drawn as text into a coded art set for the mouse cursor. Each text row becomes a
 * list of row operations, the rows of one picture become a coded image inside a frame, and the
 * frames are gathered under one entry, where their position is their frame number. The whole set
 * is built in memory before the file is written.
 */
#include "tools/SampleCursor.h"

#include <cstring>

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
// A closed hand seen from the back: four bent knuckles over a fist, the
// thumb folded in at the left.
constexpr const char* kGrabbingHand[] = {
    "................", "................", "................", "....XX.XX.XX....",
    "...XooXooXooXX..", "...XooXooXooXoX.", ".XXXooooooooXoX.", "XooXoooooooooooX",
    "XoooXooooooooooX", ".XoooooooooooooX", "..XooooooooooooX", "..XoooooooooooX.",
    "...XooooooooooX.", "....XoooooooooX.", ".....XoooooooX..", ".....XoooooooX..",
};
// Positions in the three-colour palette that PictureFrame passes on. No literal uses index 0,
// because transparent pixels become skips.
constexpr uint8_t kBlack = 1;
constexpr uint8_t kWhite = 2;

// One coded row: skips over the transparent runs, literal indices for the rest.
std::vector<QmRowOp> CodedRow(const char* row, int width) {
  std::vector<QmRowOp> ops;
  for (int x = 0; x < width;) {
    const bool clear = row[x] == '.';
    // end always moves past x, so each pass consumes one whole run. "XX....XooX.." gives a literal
    // of 2, a skip of 4, a literal of 4 and a skip of 2.
    int end = x;
    while (end < width && (row[end] == '.') == clear) ++end;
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

template <size_t Height>
ArtSetWriterFrame PictureFrame(const char* const (&picture)[Height]) {
  // The first row sets the width for the whole picture, so no row may be shorter than it.
  const int width = static_cast<int>(std::strlen(picture[0]));
  const int height = static_cast<int>(Height);
  std::vector<std::vector<QmRowOp>> rows;
  for (const char* row : picture) rows.push_back(CodedRow(row, width));
  ArtSetWriterImage image;
  // The corners are inclusive: the 12 x 19 arrow gives 0, 0, 11, 18.
  image.used[0] = 0, image.used[1] = 0, image.used[2] = width - 1, image.used[3] = height - 1;
  image.qm = WriteQmCoded(width, height, {0, 0x0000, 0x7FFF}, rows);
  ArtSetWriterFrame frame;
  frame.images.push_back(image);
  return frame;
}

}  // namespace

std::vector<uint8_t> WriteSampleCursorArtSet() {
  const ArtSetWriterFrame hidden;
  return WriteArtSet({ArtSetWriterEntry{"mousecursor", {hidden, PictureFrame(kArrow), PictureFrame(kGrabbingHand)}}});
}

bool WriteSampleCursorFile(const std::string& path) { return WriteFileBytes(path, WriteSampleCursorArtSet()); }
