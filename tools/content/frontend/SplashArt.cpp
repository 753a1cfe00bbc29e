#include "tools/content/frontend/SplashArt.h"

#include <algorithm>

#include "tools/ArtSetWriter.h"
#include "tools/ImageWriter.h"

namespace {

constexpr int kPaletteLimit = 255;
// Larger than any back buffer the game sets, so the button covers the screen.
constexpr int32_t kNillButtonExtent = 4095;

// Drops low bits of every channel until the colours fit the palette.
std::vector<uint16_t> Coarsen(const std::vector<uint16_t>& colours, uint16_t mask) {
  std::vector<uint16_t> out(colours.size());
  std::transform(colours.begin(), colours.end(), out.begin(), [mask](uint16_t c) { return static_cast<uint16_t>(c & mask); });
  return out;
}

ArtSetWriterFrame PictureFrame(const CCaptionCanvas& canvas, float time) {
  ArtSetWriterImage image;
  image.used[2] = canvas.Width() - 1;
  image.used[3] = canvas.Height() - 1;
  image.qm = CanvasToQm(canvas);
  ArtSetWriterFrame frame;
  frame.time = time;
  frame.images.push_back(image);
  return frame;
}

ArtSetWriterEntry NillButton() {
  ArtSetWriterFrame frame;
  frame.hitBox[0] = 0;
  frame.hitBox[1] = 0;
  frame.hitBox[2] = kNillButtonExtent;
  frame.hitBox[3] = kNillButtonExtent;
  return {"NillButton", {frame, frame, frame}};
}

constexpr CanvasColour kNight{8, 16, 40, 255};
constexpr CanvasColour kGold{232, 196, 96, 255};
constexpr CanvasColour kFoam{224, 236, 248, 255};
constexpr CanvasColour kSea{16, 72, 120, 255};

// The publisher's name, with a bar under it that grows frame by frame.
CCaptionCanvas PublisherFrame(int index) {
  CCaptionCanvas canvas(kSplashWidth, kSplashHeight, kNight);
  canvas.DrawCentred("VARNHOLT", kCaptionFace, 72, true, kGold, 0, 150, kSplashWidth - 1, 250);
  canvas.DrawCentred("INTERACTIVE", kCaptionFace, 28, false, kFoam, 0, 255, kSplashWidth - 1, 295);
  const int half = (kSplashWidth / 2 - 80) * (index + 1) / kPublisherFrames;
  canvas.FillRect(kSplashWidth / 2 - half, 310, kSplashWidth / 2 + half, 315, kGold);
  return canvas;
}

// The maker's logo over a sea, the horizon rising in the first frames.
CCaptionCanvas MakerFrame(int index) {
  CCaptionCanvas canvas(kSplashWidth, kSplashHeight, kNight);
  const int horizon = kSplashHeight - 60 - 120 * (index + 1) / kMakerFrames;
  canvas.FillRect(0, horizon, kSplashWidth - 1, kSplashHeight - 1, kSea);
  canvas.DrawCentred("QUILLMOOR", kCaptionFace, 64, true, kFoam, 0, 120, kSplashWidth - 1, 210);
  canvas.DrawCentred("presents Solvantis", kCaptionFace, 26, false, kGold, 0, 215, kSplashWidth - 1, 255);
  return canvas;
}

}  // namespace

std::vector<uint8_t> CanvasToQm(const CCaptionCanvas& canvas) {
  // Colours are looked up in a table over every 16-bit value: the pictures
  // have hundreds of thousands of pixels.
  constexpr size_t kValues = 0x10000;
  const std::vector<uint16_t> exact = canvas.Rgb15();
  std::vector<uint16_t> colours = exact;
  std::vector<uint8_t> used(kValues);
  size_t distinct = 0;
  for (const uint16_t mask : {uint16_t{0x7FFF}, uint16_t{0x7BDE}, uint16_t{0x739C}, uint16_t{0x6318}, uint16_t{0x4210}}) {
    colours = Coarsen(exact, mask);
    used.assign(kValues, 0);
    distinct = 0;
    for (const uint16_t c : colours) {
      if (distinct > static_cast<size_t>(kPaletteLimit)) break;
      if (!used[c]) ++distinct;
      used[c] = 1;
    }
    if (distinct <= static_cast<size_t>(kPaletteLimit)) break;
  }
  // Slot 0 stays transparent; colours past the palette's limit fall to it.
  std::vector<uint16_t> palette{0};
  std::vector<uint8_t> slot(kValues, 0);
  for (size_t colour = 0; colour < kValues && palette.size() <= static_cast<size_t>(kPaletteLimit); ++colour) {
    if (!used[colour]) continue;
    slot[colour] = static_cast<uint8_t>(palette.size());
    palette.push_back(static_cast<uint16_t>(colour));
  }
  const int width = canvas.Width();
  std::vector<uint8_t> indices(colours.size());
  for (size_t i = 0; i < colours.size(); ++i) indices[i] = slot[colours[i]];
  std::vector<std::vector<QmRowOp>> rows;
  for (int y = 0; y < canvas.Height(); ++y) rows.push_back(QmRunsOfRow(indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width));
  return WriteQmCoded(width, canvas.Height(), palette, rows);
}

std::vector<uint8_t> WritePublisherSplashArt() {
  ArtSetWriterEntry logo{"Opening", {}};
  for (int i = 0; i < kPublisherFrames; ++i) logo.frames.push_back(PictureFrame(PublisherFrame(i), kPublisherFrameTimeMs));
  return WriteArtSet({logo, NillButton()});
}

std::vector<uint8_t> WriteMakerSplashArt() {
  ArtSetWriterEntry logo{"Background", {}};
  for (int i = 0; i < kMakerFrames; ++i) logo.frames.push_back(PictureFrame(MakerFrame(i), kMakerFrameTimeMs));
  return WriteArtSet({logo, NillButton()});
}
