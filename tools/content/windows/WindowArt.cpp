// The in-game windows' art sets from layouts.txt: backdrops, panels, buttons
// with a frame per state, the quick-select row, and the picture series.
#include "tools/content/windows/WindowArt.h"

#include <algorithm>
#include <map>

#include "screens/windows/QuickQueue.h"
#include "tools/ArtSetWriter.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/Painter.h"
#include "tools/content/SourceText.h"
#include "tools/content/windows/WindowPictures.h"

namespace {

namespace fs = std::filesystem;

constexpr PaintColour kWhite = {250, 250, 250, 255};
constexpr PaintColour kDark = {15, 15, 25, 255};

struct Placement {
  int x = 0, y = 0, w = 1, h = 1;
};

Placement ReadPlacement(const SourceSection& s) {
  // Fractions are cut off. A width or height below 1 becomes 1, so that no canvas is made without
  // pixels.
  const std::vector<float> n = SourceNumbers(s.Get("Place", "0, 0, 1, 1"), 4);
  return {static_cast<int>(n[0]), static_cast<int>(n[1]), std::max(1, static_cast<int>(n[2])),
          std::max(1, static_cast<int>(n[3]))};
}

PaintColour Shade(PaintColour c, int amount) {
  // The sum is made as an int and clamped before it goes back to a byte, so it cannot wrap: 250 +
  // 40 gives 255 and 15 - 40 gives 0. Alpha is left alone.
  auto step = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v + amount, 0, 255)); };
  return {step(c.r), step(c.g), step(c.b), c.a};
}

void CentredLabel(Canvas& c, const std::string& text, PaintColour colour) {
  // Double size needs a canvas at least 20 rows high and a label that leaves four columns free.
  // Otherwise single size is used, even when the label is still too wide. At height 40 the
  // double-size label starts at row (40 - 10) / 2 = 15.
  const int scale = c.Height() >= 20 && Canvas::LabelWidth(text, 2) <= c.Width() - 4 ? 2 : 1;
  c.Label((c.Width() - Canvas::LabelWidth(text, scale)) / 2 + scale / 2, (c.Height() - 5 * scale) / 2, text, colour,
          scale);
}

// One frame of one picture placed at the entry's position; buttons are hit
// anywhere in their box.
ArtSetWriterFrame PlacedFrame(const Canvas& canvas, const Placement& at) {
  ArtSetWriterImage image;
  image.used[2] = canvas.Width() - 1, image.used[3] = canvas.Height() - 1;
  image.x = at.x, image.y = at.y;
  image.qm = CanvasQm(canvas);
  ArtSetWriterFrame frame;
  // Entries of every kind get this box, backdrops included, covering the whole picture at its
  // place.
  frame.hitBox[0] = at.x, frame.hitBox[1] = at.y;
  frame.hitBox[2] = at.x + canvas.Width() - 1, frame.hitBox[3] = at.y + canvas.Height() - 1;
  frame.images.push_back(std::move(image));
  return frame;
}

void Box(Canvas& c, const std::string& corners, PaintColour fill, PaintColour border) {
  // The inner boxes are optional: a backdrop without the key gets none. The four numbers are left,
  // top, right and bottom, not a size.
  if (corners.empty()) return;
  const std::vector<float> n = SourceNumbers(corners, 4);
  c.Rect(static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3]), fill);
  c.Frame(static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3]), border);
}

Canvas PaintBackdrop(const SourceSection& s, const Placement& at) {
  const PaintColour body = ParsePaintColour(s.Get("Colour", "40, 40, 60"));
  const PaintColour strip = ParsePaintColour(s.Get("Colour2", "80, 80, 120"));
  // Only the rows above Open are painted, by default the full height. With a height of 300 and
  // Open = 200, body and border end at row 199 and the rest of the canvas stays as it was created.
  const int open = static_cast<int>(s.Number("Open", static_cast<float>(at.h)));
  Canvas c(at.w, at.h);
  c.Rect(0, 0, at.w - 1, open - 1, body);
  c.Frame(0, 0, at.w - 1, open - 1, Shade(strip, 60));
  // Starts one pixel in, so that the strip does not cover the border drawn just before it.
  c.Rect(1, 1, at.w - 2, 21, strip);
  c.Label(8, 6, s.Get("Label"), kWhite, 2);
  Box(c, s.Get("Frame"), kDark, Shade(strip, 40));
  Box(c, s.Get("Frame2"), kDark, Shade(strip, 40));
  return c;
}

Canvas PaintPanel(const SourceSection& s, const Placement& at) {
  Canvas c(at.w, at.h, ParsePaintColour(s.Get("Colour", "30, 30, 50")));
  c.Frame(0, 0, at.w - 1, at.h - 1, ParsePaintColour(s.Get("Colour2", "90, 90, 130")));
  return c;
}

// The frames the buttons show: normal, under the mouse, pressed, selected,
// selected under the mouse, pressed while selected.
std::vector<Canvas> PaintButton(PaintColour colour, const std::string& label, const Placement& at) {
  // Indexed by frame, so the order is the order of the button's states. From frame 3 on the button
  // is selected, shown by a white border and a dark label. For the colour 90, 90, 150, frame 5
  // becomes 70, 70, 130.
  const int shades[6] = {0, 40, -40, 70, 95, -20};
  std::vector<Canvas> frames;
  for (int f = 0; f < 6; ++f) {
    Canvas c(at.w, at.h, Shade(colour, shades[f]));
    c.Frame(0, 0, at.w - 1, at.h - 1, f >= 3 ? kWhite : Shade(colour, -60));
    CentredLabel(c, label, f >= 3 ? kDark : kWhite);
    frames.push_back(std::move(c));
  }
  return frames;
}

std::vector<Canvas> PaintEntry(const fs::path& sourceRoot, const SourceSection& s, const Placement& at) {
  const std::string kind = s.Get("Kind", "panel");
  // This default is for the buttons and picture series; backdrops and panels read the key again
  // with defaults of their own.
  const PaintColour colour = ParsePaintColour(s.Get("Colour", "120, 120, 120"));
  if (kind == "backdrop") return {PaintBackdrop(s, at)};
  if (kind == "button") return PaintButton(colour, s.Get("Label"), at);
  if (kind == "buildings") return PaintBuildingPictures(sourceRoot, at.w, at.h, colour);
  if (kind == "staffheads") return PaintStaffHeads(sourceRoot, at.w, at.h, colour);
  if (kind == "guestheads") return PaintGuestHeads(sourceRoot, at.w, at.h, colour);
  if (kind == "decks") return PaintDecks(at.w, at.h, colour);
  // An unknown kind also ends here, so a misspelt one yields a plain panel and no error.
  return {PaintPanel(s, at)};
}

ArtSetWriterEntry MakeEntry(const std::string& name, const std::vector<Canvas>& pictures, const Placement& at) {
  ArtSetWriterEntry entry{name, {}};
  // Picture n becomes frame n, and all of them share one position.
  for (const Canvas& picture : pictures) entry.frames.push_back(PlacedFrame(picture, at));
  return entry;
}

// The six quick-select buttons ride on the quick-select strip.
void AddQuickButtons(std::vector<ArtSetWriterEntry>& entries, const Placement& strip) {
  for (int i = 0; i < static_cast<int>(kQuickQueueLimit); ++i) {
    // Buttons are 50 wide with gaps of 6; the sixth covers 292 to 341 from the strip's left edge.
    // Four rows stay free above and below, so the strip must be more than 8 high: unlike in
    // ReadPlacement, the height is not raised to 1 here.
    const Placement at{strip.x + 12 + i * 56, strip.y + 4, 50, strip.h - 8};
    entries.push_back(
        MakeEntry("Quick" + std::to_string(i + 1), PaintButton({90, 90, 150, 255}, std::to_string(i + 1), at), at));
  }
}

}  // namespace

bool WriteWindowArt(const fs::path& sourceRoot, const fs::path& dataRoot, std::vector<std::string>& written) {
  const std::vector<SourceSection> layouts =
      ParseSourceText(ReadSourceText(sourceRoot / "tools/content/windows/layouts.txt"));
  // Collects the entries by output file. Sections of one file may be scattered through the layouts
  // and keep their relative order, while the files are written sorted by path.
  std::map<std::string, std::vector<ArtSetWriterEntry>> files;
  for (const SourceSection& s : layouts) {
    const size_t colon = s.name.find(" : ");
    if (colon == std::string::npos) return false;
    const std::string entryName = s.name.substr(colon + 3);
    const Placement at = ReadPlacement(s);
    std::vector<ArtSetWriterEntry>& entries = files[s.name.substr(0, colon)];
    entries.push_back(MakeEntry(entryName, PaintEntry(sourceRoot, s, at), at));
    // Added straight after their strip, so the buttons land in the same file and follow it there.
    if (entryName == "QuickSelectBackground") AddQuickButtons(entries, at);
  }
  ContentOutput out(dataRoot, written);
  // Layouts without a section count as failure.
  bool ok = !files.empty();
  for (const auto& [file, entries] : files) ok = out.Bytes(file, WriteArtSet(entries)) && ok;
  return ok;
}
