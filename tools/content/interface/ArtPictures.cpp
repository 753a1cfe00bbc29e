/*
 * Draws captioned plates and buttons and turns canvases into art set entries. A canvas becomes QM
 * bytes by one of two paths: PictureQm builds the palette and row runs itself, while
 * EncodedPictureQm passes a Targa copy through the DIB image classes. FrameOf wraps the bytes of
 * either path with their placement, and Entry gathers frames under a name.
 */
#include "tools/content/interface/ArtPictures.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tools/ImageWriter.h"
#include "ui/image/DibImage.h"

namespace {

constexpr int kRunLimit = 63;
constexpr size_t kPaletteLimit = 255;

// Keeps the top five bits of each channel, red highest, so the result stays below 0x8000 and can
// index PictureQm's slot table. Red 255, green 128, blue 0 gives 0x7E00.
uint16_t Rgb15(const uint8_t* bgra) {
  return static_cast<uint16_t>(((bgra[2] >> 3) << 10) | ((bgra[1] >> 3) << 5) | (bgra[0] >> 3));
}

// Runs of one index; index 0 (transparent) becomes a skip.
std::vector<QmRowOp> RowOps(const std::vector<uint8_t>& row) {
  std::vector<QmRowOp> ops;
  const int width = static_cast<int>(row.size());
  for (int x = 0; x < width;) {
    // The pixel at x matches itself, so end moves on by at least one. A stretch of 100 equal
    // pixels becomes runs of 63 and 37.
    int end = x;
    while (end < width && end - x < kRunLimit && row[static_cast<size_t>(end)] == row[static_cast<size_t>(x)]) ++end;
    const uint8_t value = row[static_cast<size_t>(x)];
    ops.push_back(value == 0 ? QmRowOp{1, end - x, 0, {}} : QmRowOp{0x80, end - x, value, {}});
    x = end;
  }
  return ops;
}

CanvasColour Darker(CanvasColour c, int by) {
  auto d = [by](uint8_t v) { return static_cast<uint8_t>(std::max(0, v - by)); };
  return {d(c.r), d(c.g), d(c.b), c.a};
}

CanvasColour Lighter(CanvasColour c, int by) {
  auto l = [by](uint8_t v) { return static_cast<uint8_t>(std::min(255, v + by)); };
  return {l(c.r), l(c.g), l(c.b), c.a};
}

}  // namespace

// Pixels with alpha below 128 stay at index 0, which RowOps turns into skips. Other colours take
// slots from 1 in scan order, so opaque black gets an entry apart from the transparent one.
std::vector<uint8_t> PictureQm(const CCaptionCanvas& canvas) {
  const std::vector<uint8_t>& pixels = canvas.Bgra();
  // The palette slot of each 15-bit colour, 0 while it has none.
  std::vector<uint8_t> slot(0x8000, 0);
  std::vector<uint16_t> palette{0};
  const size_t count = static_cast<size_t>(canvas.Width()) * static_cast<size_t>(canvas.Height());
  std::vector<uint8_t> indices(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &pixels[i * 4];
    if (p[3] < 128) continue;
    // Coarsened colours keep the palette within its 255 entries.
    uint16_t colour = Rgb15(p);
    // From 240 entries on, slot 0 included, only the top two bits of each channel count: at most
    // 64 colours then compete for the last 16 slots.
    if (palette.size() > kPaletteLimit - 16) colour &= 0x6318;
    if (slot[colour] == 0 && palette.size() <= kPaletteLimit) {
      slot[colour] = static_cast<uint8_t>(palette.size());
      palette.push_back(colour);
    }
    // A colour that found the palette full shows as entry 1, since 0 would leave a hole in an
    // opaque area. The first opaque pixel has filled entry 1 by then.
    indices[i] = slot[colour] != 0 ? slot[colour] : 1;
  }
  std::vector<std::vector<QmRowOp>> rows;
  const size_t width = static_cast<size_t>(canvas.Width());
  for (int y = 0; y < canvas.Height(); ++y) {
    const auto begin = indices.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * width);
    rows.push_back(RowOps(std::vector<uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(width))));
  }
  return WriteQmCoded(canvas.Width(), canvas.Height(), palette, rows);
}

std::vector<uint8_t> EncodedPictureQm(const CCaptionCanvas& canvas) {
  // The Targa's bytes stay alive while the generic image reads them in place.
  std::vector<uint8_t> tga = WriteTga(canvas.Width(), canvas.Height(), 32, canvas.Bgra());
  const DibRef generic = CreateDibFromData(tga.data(), tga.size());
  const DibRef picture = CreateEmptyPalettizedDib();
  std::vector<uint8_t> qm;
  if (generic && generic->IsValid() && generic->BltTo(picture, 0, 0) == 1) {
    // The call without a buffer asks for the size; a negative answer becomes 0 before it can turn
    // into a huge unsigned length. If the second call reports another size, the result is emptied.
    qm.resize(static_cast<size_t>(std::max(0, picture->SaveToMemory(nullptr, 0))));
    if (!qm.empty() && picture->SaveToMemory(qm.data(), qm.size()) != static_cast<int>(qm.size())) qm.clear();
  }
  if (qm.empty()) std::fprintf(stderr, "content: the QM encoder refused a %dx%d picture\n", canvas.Width(), canvas.Height());
  return qm;
}

namespace {

// Edges are inclusive, with used counted from the picture's corner and the hit box from the
// frame's: a 20 x 10 canvas at (5, 7) gets 19 and 9, and a hit box of 5, 7, 24, 16.
ArtSetWriterFrame FrameOf(std::vector<uint8_t> qm, const CCaptionCanvas& canvas, int x, int y, float timeMs) {
  ArtSetWriterImage image;
  image.used[2] = canvas.Width() - 1;
  image.used[3] = canvas.Height() - 1;
  image.x = x;
  image.y = y;
  image.qm = std::move(qm);
  ArtSetWriterFrame frame;
  frame.time = timeMs;
  frame.hitBox[0] = x;
  frame.hitBox[1] = y;
  frame.hitBox[2] = x + canvas.Width() - 1;
  frame.hitBox[3] = y + canvas.Height() - 1;
  frame.images.push_back(std::move(image));
  return frame;
}

}  // namespace

ArtSetWriterFrame PlacedFrame(const CCaptionCanvas& canvas, int x, int y, float timeMs) {
  return FrameOf(PictureQm(canvas), canvas, x, y, timeMs);
}

ArtSetWriterFrame EncodedFrame(const CCaptionCanvas& canvas, int x, int y, float timeMs) {
  return FrameOf(EncodedPictureQm(canvas), canvas, x, y, timeMs);
}

ArtSetWriterEntry Entry(const std::string& name, std::vector<ArtSetWriterFrame> frames) {
  return ArtSetWriterEntry{name, std::move(frames)};
}

ArtSetWriterEntry Packed(ArtSetWriterEntry entry) {
  for (ArtSetWriterFrame& frame : entry.frames) {
    for (ArtSetWriterImage& image : frame.images) image.qm = PackQmBody(image.qm);
  }
  return entry;
}

// Stops at kSmallestCaption even if a line is still too wide; a height already at or below that
// comes back unchanged.
int FittingTextHeight(const std::vector<std::string>& lines, int width, int textHeight) {
  const auto fits = [&](int height) {
    return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return CCaptionCanvas::TextWidth(line, kCaptionFace, height, true) <= width;
    });
  };
  while (textHeight > kSmallestCaption && !fits(textHeight)) --textHeight;
  return textHeight;
}

CCaptionCanvas LabelPlate(int width, int height, const std::string& caption, CanvasColour face, CanvasColour ink,
                          int textHeight) {
  CCaptionCanvas canvas(width, height, face);
  canvas.Frame(1, Darker(face, 60));
  std::vector<std::string> lines;
  std::stringstream text(caption);
  for (std::string line; std::getline(text, line, '\n');) lines.push_back(line);
  textHeight = FittingTextHeight(lines, width - 2 * kPlateMargin, textHeight);
  const int lineHeight = textHeight + 2;
  // With height 40 and two lines at text height 12, each line takes 14, so they start at 6 and 20.
  // An empty caption gives no lines and leaves the framed plate bare.
  int top = (height - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const std::string& line : lines) {
    canvas.DrawCentred(line, kCaptionFace, textHeight, true, ink, 1, top, width - 2, top + lineHeight);
    top += lineHeight;
  }
  return canvas;
}

// The same picture with one colour replaced: the caption is set once and the
// other looks only change the plate's face.
CCaptionCanvas Recoloured(const CCaptionCanvas& canvas, CanvasColour from, CanvasColour to) {
  CCaptionCanvas out = canvas;
  const std::vector<uint8_t>& pixels = canvas.Bgra();
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(canvas.Width()) + static_cast<size_t>(x)) * 4];
      // Only exact matches change, alpha aside. Anything else drawn in the same colour as the face
      // would change with it.
      if (p[0] == from.b && p[1] == from.g && p[2] == from.r) out.FillRect(x, y, x, y, to);
    }
  }
  return out;
}

ArtSetWriterEntry ButtonEntry(const std::string& name, int x, int y, int width, int height, const std::string& caption,
                              int textHeight) {
  const CCaptionCanvas normal = LabelPlate(width, height, caption, kSteel, kCream, textHeight);
  const CCaptionCanvas hover = Recoloured(normal, kSteel, Lighter(kSteel, 40));
  const CCaptionCanvas pressed = Recoloured(normal, kSteel, Darker(kSteel, 30));
  // Frame order is normal, hover, pressed.
  return Entry(name, {PlacedFrame(normal, x, y), PlacedFrame(hover, x, y), PlacedFrame(pressed, x, y)});
}

// Copies columns from left up to but not including right: 10 to 25 gives a part 15 wide. Both must
// lie within the canvas, since they index its pixels directly.
CCaptionCanvas Slice(const CCaptionCanvas& canvas, int left, int right) {
  CCaptionCanvas part(right - left, canvas.Height(), kClear);
  const std::vector<uint8_t>& from = canvas.Bgra();
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = left; x < right; ++x) {
      const uint8_t* p = &from[(static_cast<size_t>(y) * static_cast<size_t>(canvas.Width()) + static_cast<size_t>(x)) * 4];
      part.FillRect(x - left, y, x - left, y, CanvasColour{p[2], p[1], p[0], p[3]});
    }
  }
  return part;
}
