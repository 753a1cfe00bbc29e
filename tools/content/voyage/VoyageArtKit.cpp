/*
 * Draws the shared pieces on caption canvases and packs finished canvases into art set entries.
 * Both PictureEntry and ButtonEntry go through PictureFrame, which sets the picture's extent,
 * offset and hit box.
 */
#include "tools/content/voyage/VoyageArtKit.h"

#include "tools/content/frontend/SplashArt.h"

namespace {

// ButtonEntry makes one frame per colour in this order, so reordering them swaps the button's
// states.
constexpr CanvasColour kButtonFaces[3] = {{40, 92, 140, 255}, {66, 126, 178, 255}, {24, 60, 96, 255}};

}  // namespace

CCaptionCanvas TitledPanel(int width, int height, const std::string& title) {
  CCaptionCanvas canvas(width, height, kPanelBlue);
  canvas.FillGradient(kPanelBlue, kDeepSea);
  canvas.Frame(3, kBrass);
  if (!title.empty()) Caption(canvas, title, 20, 0, 8, width - 1, 36);
  return canvas;
}

void ValueBox(CCaptionCanvas& canvas, int left, int top, int right, int bottom) {
  // The outline lies outside the given corners: a box from 20 to 209 also covers columns 19 and
  // 210.
  canvas.FillRect(left - 1, top - 1, right + 1, bottom + 1, kBrass);
  canvas.FillRect(left, top, right, bottom, kBoxBlack);
}

void Caption(CCaptionCanvas& canvas, const std::string& text, int size, int left, int top, int right, int bottom) {
  canvas.DrawCentred(text, kCaptionFace, size, true, kFoamWhite, left, top, right, bottom);
}

ArtSetWriterFrame PictureFrame(const CCaptionCanvas& canvas, int x, int y, bool hittable, float timeMs) {
  ArtSetWriterImage image;
  // Corners are the last pixel inside, not the size: a canvas 100 wide ends at 99.
  image.used[2] = canvas.Width() - 1;
  image.used[3] = canvas.Height() - 1;
  image.x = x;
  image.y = y;
  image.qm = CanvasToQm(canvas);
  ArtSetWriterFrame frame;
  frame.time = timeMs;
  if (hittable) {
    // The hit box moves with the offset: a button 100 wide at x = 121 is hit from 121 to 220.
    frame.hitBox[0] = x;
    frame.hitBox[1] = y;
    frame.hitBox[2] = x + canvas.Width() - 1;
    frame.hitBox[3] = y + canvas.Height() - 1;
  }
  frame.images.push_back(std::move(image));
  return frame;
}

ArtSetWriterEntry PictureEntry(const std::string& name, const CCaptionCanvas& canvas, int x, int y) {
  return {name, {PictureFrame(canvas, x, y, false, 100.0f)}};
}

ArtSetWriterEntry ButtonEntry(const std::string& name, const std::string& caption, int width, int height, int x,
                              int y) {
  ArtSetWriterEntry entry{name, {}};
  for (const CanvasColour& face : kButtonFaces) {
    CCaptionCanvas canvas(width, height, face);
    canvas.Frame(2, kBrass);
    Caption(canvas, caption, height >= 40 ? 18 : 14, 0, 0, width - 1, height - 1);
    entry.frames.push_back(PictureFrame(canvas, x, y, true, 100.0f));
  }
  return entry;
}
