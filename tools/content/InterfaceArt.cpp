// Textures and 2D art sets painted from sources/art: each texture section is
// one Targa file, each art-set section one entry of an art-set file; and the
// pictures drawn by their own writers in tools/ (the mouse cursor, the
// starter's window, the tree control's links).
#include <cstdio>
#include <map>

#include "tools/ArtSetWriter.h"
#include "tools/SampleCursor.h"
#include "tools/SampleStarterArt.h"
#include "tools/SampleTreeLinks.h"
#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/Painter.h"
#include "tools/content/SourceText.h"

namespace {

// One picture of a source section; `frame` of `frames` for the animated ones.
Canvas PaintSection(const SourceSection& s, int frame, int frames) {
  const std::vector<float> size = SourceNumbers(s.Get("Size", "32, 32"), 2);
  const int width = static_cast<int>(size[0]);
  const int height = static_cast<int>(size[1]);
  const PaintColour colour = ParsePaintColour(s.Get("Colour", "255, 255, 255"));
  const PaintColour second = ParsePaintColour(s.Get("Colour2", "0, 0, 0"));
  const std::string shape = s.Get("Shape", "fill");
  // Fills and bars start on the second colour, which a bar leaves showing where it has not grown
  // yet. The other shapes start fully transparent, so what a disc does not cover stays clear.
  Canvas canvas(width, height, shape == "fill" || shape == "bar" ? second : PaintColour{0, 0, 0, 0});
  if (shape == "fill") canvas.Rect(0, 0, width - 1, height - 1, colour);
  // The radius is one less than half the shorter side, so the disc keeps inside the picture: 32 by
  // 32 gives 15.
  if (shape == "disc" || shape == "soft disc")
    canvas.Disc(width / 2, height / 2, std::min(width, height) / 2 - 1, colour, shape == "soft disc");
  if (shape == "checker") canvas.Checker(static_cast<int>(s.Number("Cell", 8)), colour, second);
  // The bar grows with the frame number and is full on the last one: 32 wide with 4 frames, frame
  // 0 fills columns 0 to 7 and frame 3 fills 0 to 31. Multiplying before dividing keeps the
  // rounding from adding up.
  if (shape == "bar") canvas.Rect(0, 0, (width * (frame + 1)) / frames - 1, height - 1, colour);
  if (!s.Get("Border").empty()) canvas.Frame(0, 0, width - 1, height - 1, ParsePaintColour(s.Get("Border")));
  std::string label = s.Get("Label");
  const std::vector<std::string> frameLabels = SourceWords(s.Get("FrameLabels"));
  // A frame with a word of its own in FrameLabels shows that; frames past the end of the list fall
  // back to Label.
  if (static_cast<size_t>(frame) < frameLabels.size()) label = frameLabels[static_cast<size_t>(frame)];
  if (!label.empty()) {
    char text[64];
    std::snprintf(text, sizeof(text), label.c_str(), frame);
    const int scale = static_cast<int>(s.Number("LabelScale", 2));
    // Centred both ways, with letters five units high: at scale 2 in a picture 32 high, the text
    // starts at row 11.
    canvas.Label((width - Canvas::LabelWidth(text, scale)) / 2, (height - 5 * scale) / 2, text,
                 ParsePaintColour(s.Get("LabelColour", "255, 255, 255")), scale);
  }
  return canvas;
}

bool WriteTextures(const std::filesystem::path& sources, ContentOutput& out) {
  bool ok = true;
  for (const SourceSection& s : ParseSourceText(ReadSourceText(sources / "textures.txt"))) {
    // The write stands before "&& ok", so one failed texture does not keep the later ones from
    // being written.
    ok = out.Bytes(s.name, CanvasTga(PaintSection(s, 0, 1))) && ok;
  }
  return ok;
}

// Sections are named "<file> : <entry>"; the entries of one file keep their order.
bool WriteArtSets(const std::filesystem::path& sources, ContentOutput& out) {
  std::map<std::string, std::vector<ArtSetWriterEntry>> files;
  for (const SourceSection& s : ParseSourceText(ReadSourceText(sources / "artsets.txt"))) {
    const size_t colon = s.name.find(" : ");
    // A section name without the separator ends the whole step before any art set is written,
    // because the files go out only after this loop.
    if (colon == std::string::npos) return false;
    // Skips the three characters of " : ", so "ui/a.bin : ok" gives the file "ui/a.bin" and the
    // entry "ok".
    ArtSetWriterEntry entry{s.name.substr(colon + 3), {}};
    const int frames = static_cast<int>(s.Number("Frames", 1));
    for (int f = 0; f < frames; ++f) {
      const Canvas canvas = PaintSection(s, f, frames);
      ArtSetWriterImage image;
      // These are the last column and row, not a size: a picture 32 wide stores 31. The hit box
      // below follows the same rule.
      image.used[2] = canvas.Width() - 1, image.used[3] = canvas.Height() - 1;
      image.qm = CanvasQm(canvas);
      ArtSetWriterFrame frame;
      frame.hitBox[0] = 0, frame.hitBox[2] = canvas.Width() - 1, frame.hitBox[3] = canvas.Height() - 1;
      frame.images.push_back(std::move(image));
      entry.frames.push_back(std::move(frame));
    }
    files[s.name.substr(0, colon)].push_back(std::move(entry));
  }
  bool ok = true;
  for (const auto& [file, entries] : files) ok = out.Bytes(file, WriteArtSet(entries)) && ok;
  return ok;
}

bool WriteDrawnArt(ContentOutput& out) {
  // Each result is kept first and combined at the end, so all three pictures are attempted even
  // when one fails.
  const bool cursor = out.Bytes("ui/global/mousecursor.bin", WriteSampleCursorArtSet());
  const bool starter = out.Bytes("ui/updater/main.bin", WriteSampleStarterArtSet());
  return out.Bytes("textures/treelinks.tga", WriteSampleTreeLinks()) && cursor && starter;
}

}  // namespace

bool WriteInterfaceArt(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written) {
  const std::filesystem::path sources = sourceRoot / "tools/content/sources/art";
  ContentOutput out(dataRoot, written);
  const bool textures = WriteTextures(sources, out);
  const bool drawn = WriteDrawnArt(out);
  // WriteArtSets stands first in the condition, so it runs whatever the two earlier steps
  // returned.
  return WriteArtSets(sources, out) && textures && drawn;
}
