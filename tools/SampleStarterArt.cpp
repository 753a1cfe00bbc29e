/*
 * Draws the starter's background and buttons from code and packs them into one art set. Both kinds
 * of picture are first made as rows of palette indices, then turned into runs and coded with a
 * small palette of their own. A button's pixels are drawn anew for each of its frames, although
 * only the fill colour differs between them. The button table in the header supplies each button's
 * entry name, caption and place.
 */
#include "tools/SampleStarterArt.h"

#include <algorithm>
#include <string>

#include "tools/ArtSetWriter.h"
#include "tools/ImageWriter.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Five bits a channel with red highest, so each value must lie in 0 to 31 or it spills into its
// neighbour. Rgb15(28, 28, 30) is 0x739E.
uint16_t Rgb15(int r, int g, int b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); }

// Sixteen shades of deep blue from top to bottom.
ArtSetWriterFrame Backdrop() {
  std::vector<uint16_t> palette;
  // Integer division lets red and green climb more slowly than blue: shade 0 is (1, 3, 8) and
  // shade 15 is (4, 10, 23).
  for (int i = 0; i < 16; ++i) palette.push_back(Rgb15(1 + i / 4, 3 + i / 2, 8 + i));
  std::vector<std::vector<QmRowOp>> rows;
  for (int y = 0; y < kHeight; ++y) {
    // Multiplying before dividing keeps the bands even and the index within the 16 shades: rows 0
    // to 18 give 0, row 19 gives 1 and row 299 gives 15.
    const std::vector<uint8_t> row(kWidth, static_cast<uint8_t>(y * 16 / kHeight));
    rows.push_back(QmRunsOfRow(row.data(), kWidth));
  }
  ArtSetWriterImage image;
  image.used[2] = kWidth - 1;
  image.used[3] = kHeight - 1;
  image.qm = WriteQmCoded(kWidth, kHeight, palette, rows);
  ArtSetWriterFrame frame;
  frame.images.push_back(image);
  return frame;
}

// 5 x 7 capitals for the button captions ('#' lit).
struct Capital {
  char letter;
  const char* rows[7];
};
constexpr Capital kCapitals[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};
constexpr int kCapitalScale = 2;
// Five columns of glyph and one of gap, doubled: 12 pixels from one letter to the next.
constexpr int kCapitalAdvance = 6 * kCapitalScale;

// Finds capitals in the table only, so captions pass through UpperCase first. The result points
// into the constant table and is null for a letter it lacks.
const Capital* FindCapital(char letter) {
  for (const Capital& capital : kCapitals) {
    if (capital.letter == letter) return &capital;
  }
  return nullptr;
}

// Index 1 on a border and on the caption's lit pixels, index 2 elsewhere.
std::vector<uint8_t> ButtonPixels(int width, int height, const std::string& caption) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 2);
  for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(x)] = pixels[static_cast<size_t>((height - 1) * width + x)] = 1;
  for (int y = 0; y < height; ++y) pixels[static_cast<size_t>(y * width)] = pixels[static_cast<size_t>(y * width + width - 1)] = 1;
  // The last letter needs no gap after it, so one gap is added back before centring. "PLAY" on a
  // 160 pixel bar starts at (160 - 48 + 2) / 2 = 57 and ends at 102, leaving 57 pixels on either
  // side. The caption must fit the bar, as the drawing below does no clipping; the longest,
  // "QUILLMOOR", takes 106 pixels.
  const int left = (width - static_cast<int>(caption.size()) * kCapitalAdvance + kCapitalScale) / 2;
  const int top = (height - 7 * kCapitalScale) / 2;
  for (size_t i = 0; i < caption.size(); ++i) {
    const Capital* capital = FindCapital(caption[i]);
    // A character without a glyph leaves a blank cell, since the position of the next one comes
    // from i.
    if (capital == nullptr) continue;
    for (int y = 0; y < 7 * kCapitalScale; ++y) {
      for (int x = 0; x < 5 * kCapitalScale; ++x) {
        // Dividing by the scale makes each '#' cover a 2 x 2 block.
        if (capital->rows[y / kCapitalScale][x / kCapitalScale] != '#') continue;
        const int px = left + static_cast<int>(i) * kCapitalAdvance + x;
        pixels[static_cast<size_t>((top + y) * width + px)] = 1;
      }
    }
  }
  return pixels;
}

std::string UpperCase(const char* text) {
  std::string out(text);
  // Changes ASCII letters only, whatever the locale. The art set entry keeps the name's own
  // spelling.
  for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

// A framed bar with its caption, in the frame's shade.
ArtSetWriterFrame ButtonFrame(const SampleButtonPlace& place, uint16_t fill) {
  // Both edges belong to the button, hence the 1: 120 to 279 is 160 pixels.
  const int width = place.right - place.left + 1;
  const int height = place.bottom - place.top + 1;
  const std::vector<uint8_t> pixels = ButtonPixels(width, height, UpperCase(place.name));
  std::vector<std::vector<QmRowOp>> rows;
  for (int y = 0; y < height; ++y) rows.push_back(QmRunsOfRow(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width));
  ArtSetWriterImage image;
  image.used[2] = width - 1;
  image.used[3] = height - 1;
  // The used box counts from the image's own corner, while the offset and the hit box below take
  // the coordinates of the button table.
  image.x = place.left;
  image.y = place.top;
  // ButtonPixels yields only indices 1 and 2, so entry 0 merely fills its place. The border and
  // caption colour is the same in all frames.
  image.qm = WriteQmCoded(width, height, {0, Rgb15(28, 28, 30), fill}, rows);
  ArtSetWriterFrame frame;
  frame.hitBox[0] = place.left;
  frame.hitBox[1] = place.top;
  frame.hitBox[2] = place.right;
  frame.hitBox[3] = place.bottom;
  frame.images.push_back(image);
  return frame;
}

}  // namespace

std::vector<uint8_t> WriteSampleStarterArtSet() {
  std::vector<ArtSetWriterEntry> entries{{"BackGround", {Backdrop()}}};
  for (const SampleButtonPlace& place : kSampleStarterButtons) {
    // The frame order is fixed as normal, hover, pressed; the fill brightens for hover and darkens
    // for pressed.
    entries.push_back({place.name,
                       {ButtonFrame(place, Rgb15(4, 10, 20)), ButtonFrame(place, Rgb15(8, 16, 28)),
                        ButtonFrame(place, Rgb15(2, 6, 12))}});
  }
  return WriteArtSet(entries);
}

bool WriteSampleStarterArtFile(const std::string& path) { return WriteFileBytes(path, WriteSampleStarterArtSet()); }
