/*
 * Paints the picture series in which the frame number says what is shown: a building type, a staff
 * or guest type, or a deck. For buildings and heads, the types come from the game's .ini files and
 * their colours from the content tool's text files; a lookup by the type's name picks the frame.
 * The frames start as framed blanks, and the first type painted into a frame keeps it. The decks
 * need no source and differ only in which deck is lit.
 */
#include "tools/content/windows/WindowPictures.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "screens/windows/GuestWindowText.h"
#include "screens/windows/StaffWindowText.h"
#include "screens/windows/StructureWindowText.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/SourceText.h"

namespace {

namespace fs = std::filesystem;

// kUnknownBuildingFrame is the highest index in use, hence one more frame than its value.
constexpr int kBuildingFrames = kUnknownBuildingFrame + 1;
constexpr int kDeckFrames = 10;
constexpr PaintColour kInk = {20, 20, 30, 255};
constexpr PaintColour kHighlight = {250, 220, 60, 255};

std::vector<SourceSection> ReadSections(const fs::path& path) { return ParseSourceText(ReadSourceText(path)); }

// The result points into the given vector, so it must not outlive it or be kept across a change to
// it. With duplicate names the first section wins; no match gives null, which callers check.
const SourceSection* FindSection(const std::vector<SourceSection>& sections, const std::string& name) {
  for (const SourceSection& s : sections) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string Upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char above 127 may have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void LabelBelow(Canvas& canvas, const std::string& text, PaintColour colour) {
  const std::string label = Upper(text);
  // A label wider than the picture starts at column 1 and runs out at the right, so its beginning
  // stays readable.
  canvas.Label(std::max(1, (canvas.Width() - Canvas::LabelWidth(label, 1)) / 2), canvas.Height() - 8, label, colour, 1);
}

// How one structure type looks: its own look section over its kind's.
struct BuildingLook {
  std::string name;
  PaintColour body{200, 200, 200, 255};
  PaintColour accent{60, 60, 60, 255};
  // One of the names PaintBuilding tests for; any other value is drawn as a room.
  std::string shape = "room";
  // In units of 16 pixels: 2.5 is drawn 40 pixels tall.
  float height = 2.5f;
  bool roof = false;
};

std::string LookValue(const SourceSection* own, const SourceSection* kind, const char* key, const char* fallback) {
  // An empty value counts as missing, so a type cannot blank out what its kind sets; it has to
  // give another value.
  if (own != nullptr && !own->Get(key).empty()) return own->Get(key);
  if (kind != nullptr && !kind->Get(key).empty()) return kind->Get(key);
  return fallback;
}

// Every type of the kind files, each file's first section being the list that names its types.
std::vector<BuildingLook> ReadBuildingLooks(const fs::path& sourceRoot) {
  const std::vector<SourceSection> looks = ReadSections(sourceRoot / "tools/content/sources/structures.txt");
  std::vector<BuildingLook> out;
  // With the error code, a missing folder yields no looks instead of an exception, and every
  // building frame is then labelled "NONE".
  std::error_code error;
  for (const fs::directory_entry& file : fs::directory_iterator(sourceRoot / "data/objects/buildings", error)) {
    if (file.path().extension() != ".ini") continue;
    const std::vector<SourceSection> sections = ReadSections(file.path());
    if (sections.empty()) continue;
    // The first section's name does double duty: it heads the list of types and, after "Kind ",
    // names the look they share.
    const SourceSection* kind = FindSection(looks, "Kind " + sections.front().name);
    for (const SourceLine& entry : sections.front().lines) {
      const SourceSection* type = FindSection(sections, entry.key);
      // A listed type without a section of its own in the same file is passed over.
      if (type == nullptr) continue;
      BuildingLook look;
      look.name = type->Get("UniqueName");
      // The own look is found by the type's UniqueName, not by the key that lists it.
      const SourceSection* own = FindSection(looks, look.name);
      look.body = ParsePaintColour(LookValue(own, kind, "Colour", "200, 200, 200"));
      look.accent = ParsePaintColour(LookValue(own, kind, "Accent", "60, 60, 60"));
      look.shape = LookValue(own, kind, "Shape", "room");
      // Text that is not a number gives 0, which PaintBuilding raises to its least height.
      look.height = std::strtof(LookValue(own, kind, "Height", "2.5").c_str(), nullptr);
      look.roof = LookValue(own, kind, "Roof", "0") == "1";
      out.push_back(look);
    }
  }
  return out;
}

// The structure seen from the front, standing on a deck line.
void PaintBuilding(Canvas& c, const BuildingLook& look) {
  const int w = c.Width();
  // The 22 rows below hold the deck line and the label.
  const int floor = c.Height() - 22;
  // The clamp keeps low structures visible and leaves 10 rows free above tall ones. Its bounds
  // must be in order, so h - 32 may not be below 12: the picture has to be at least 44 pixels
  // high.
  const int tall = std::clamp(static_cast<int>(look.height * 16.0f), 12, floor - 10);
  const int cx = w / 2;
  c.Rect(0, floor, w - 1, floor + 2, kInk);
  if (look.shape == "pool") {
    c.Rect(6, floor - 14, w - 7, floor - 1, look.body);
    c.Rect(10, floor - 10, w - 11, floor - 4, look.accent);
  } else if (look.shape == "round") {
    // The base takes two fifths of the height and the column the rest: at 40 pixels, 16 and 24,
    // with the disc centred on the column's top.
    c.Rect(cx - 34, floor - tall * 2 / 5, cx + 34, floor - 1, look.body);
    c.Rect(cx - 8, floor - tall, cx + 8, floor - tall * 2 / 5, look.accent);
    c.Disc(cx, floor - tall, 14, look.accent, true);
  } else if (look.shape == "post") {
    c.Rect(cx - 3, floor - tall, cx + 3, floor - 1, look.body);
    c.Disc(cx, floor - tall - 6, 9, look.accent, false);
  } else if (look.shape == "seat") {
    c.Rect(16, floor - tall * 3 / 5, w - 17, floor - tall * 3 / 5 + 6, look.body);
    c.Rect(16, floor - tall, w - 17, floor - tall * 3 / 5, look.accent);
    c.Rect(20, floor - tall * 3 / 5, 24, floor - 1, look.accent);
    c.Rect(w - 25, floor - tall * 3 / 5, w - 21, floor - 1, look.accent);
  } else if (look.shape == "plant") {
    c.Rect(cx - 12, floor - 14, cx + 12, floor - 1, look.accent);
    // At a height of 40 the crown has radius 20 and just touches the pot. Low plants keep a radius
    // of 10 and overlap it.
    c.Disc(cx, floor - 14 - tall / 2, std::max(10, tall / 2), look.body, false);
  } else if (look.shape == "court") {
    c.Rect(4, floor - 4, w - 5, floor - 1, look.body);
    c.Rect(8, floor - tall - 10, 11, floor - 4, look.accent);
    c.Rect(w - 12, floor - tall - 10, w - 9, floor - 4, look.accent);
  } else {
    c.Rect(12, floor - tall, w - 13, floor - 1, look.body);
    c.Rect(10, floor - tall * 3 / 5, w - 11, floor - tall * 9 / 20, look.accent);
    c.Rect(cx - 6, floor - 14, cx + 6, floor - 1, kInk);
    // The roof sits in the five rows above the walls, within the space the clamp on the height
    // keeps free.
    if (look.roof) c.Rect(8, floor - tall - 5, w - 9, floor - tall - 1, look.accent);
  }
  LabelBelow(c, look.name, kInk);
}

// A head and shoulders in the type's colours.
void PaintHead(Canvas& c, const SourceSection& look, const std::string& name) {
  const PaintColour skin = ParsePaintColour(look.Get("Skin", "230, 190, 160"));
  const PaintColour hair = ParsePaintColour(look.Get("Hair", "60, 40, 20"));
  const PaintColour shirt = ParsePaintColour(look.Get("Shirt", "120, 120, 120"));
  const int cx = c.Width() / 2;
  const int cy = c.Height() / 2 - 8;
  // The head scales with the picture's width: 64 pixels give a radius of 16. The margins around it
  // are fixed.
  const int r = c.Width() / 4;
  // Painted from back to front: shirt, neck, hair, face, features, hat. Another order would hide
  // parts.
  c.Rect(cx - r - 14, cy + r + 4, cx + r + 14, c.Height() - 12, shirt);
  c.Rect(cx - 6, cy + r - 4, cx + 6, cy + r + 6, skin);
  // The hair is two pixels larger than the face and centred five rows higher, so the face drawn
  // over it leaves hair showing on top and none under the chin.
  c.Disc(cx, cy - 3, r + 2, hair, false);
  c.Disc(cx, cy + 2, r, skin, false);
  c.Disc(cx - r / 3, cy, 2, kInk, false);
  c.Disc(cx + r / 3, cy, 2, kInk, false);
  c.Rect(cx - r / 3, cy + r / 2, cx + r / 3, cy + r / 2 + 1, kInk);
  // Only a look that names a hat colour gets one, a brim with a narrower crown above it.
  if (!look.Get("Hat").empty()) {
    const PaintColour hat = ParsePaintColour(look.Get("Hat"));
    c.Rect(cx - r - 6, cy - r + 2, cx + r + 6, cy - r + 5, hat);
    c.Rect(cx - r + 4, cy - r - 10, cx + r - 4, cy - r + 2, hat);
  }
  LabelBelow(c, name, kInk);
}

Canvas Blank(int width, int height, PaintColour backdrop) {
  Canvas canvas(width, height, backdrop);
  canvas.Frame(0, 0, width - 1, height - 1, kInk);
  return canvas;
}

// Frame n shows the first type whose frame is n.
template <class FrameOf>
std::vector<Canvas> PaintHeads(const fs::path& sourceRoot, const char* file, const char* list, int frames,
                               FrameOf frameOf, int width, int height, PaintColour backdrop) {
  const std::vector<SourceSection> looks = ReadSections(sourceRoot / "tools/content/sources/people.txt");
  const std::vector<SourceSection> types = ReadSections(sourceRoot / "data/objects/people" / file);
  // A frame that no type claims stays this blank, without a label.
  std::vector<Canvas> out(static_cast<size_t>(frames), Blank(width, height, backdrop));
  std::vector<bool> painted(static_cast<size_t>(frames), false);
  const SourceSection* names = FindSection(types, list);
  // A missing list is treated as an empty one. The conditional yields a temporary copy of the
  // lines, which the loop keeps alive until it ends.
  for (const SourceLine& entry : names != nullptr ? names->lines : std::vector<SourceLine>{}) {
    const SourceSection* type = FindSection(types, entry.key);
    const std::string name = type != nullptr ? type->Get("UniqueName") : "";
    const int frame = frameOf(name);
    const SourceSection* look = FindSection(looks, name);
    // The range is tested before the index is used. A type skipped here does not mark its frame,
    // so a later type can still take it.
    if (frame < 0 || frame >= frames || painted[static_cast<size_t>(frame)] || look == nullptr) continue;
    PaintHead(out[static_cast<size_t>(frame)], *look, name);
    painted[static_cast<size_t>(frame)] = true;
  }
  return out;
}

}  // namespace

std::vector<Canvas> PaintBuildingPictures(const fs::path& sourceRoot, int width, int height, PaintColour sky) {
  std::vector<Canvas> out(kBuildingFrames, Blank(width, height, sky));
  std::vector<bool> painted(kBuildingFrames, false);
  for (const BuildingLook& look : ReadBuildingLooks(sourceRoot)) {
    // The number is used as an index without a check, so BuildingPictureFrame must return 0 to
    // kUnknownBuildingFrame for every name.
    const auto frame = static_cast<size_t>(BuildingPictureFrame(look.name));
    // Types that share a frame show the look read first.
    if (painted[frame]) continue;
    PaintBuilding(out[frame], look);
    painted[frame] = true;
  }
  for (size_t frame = 0; frame < out.size(); ++frame) {
    // Marks the frames no type has claimed, which sets them apart from a painted picture.
    if (!painted[frame]) LabelBelow(out[frame], "NONE", kInk);
  }
  return out;
}

std::vector<Canvas> PaintStaffHeads(const fs::path& sourceRoot, int width, int height, PaintColour backdrop) {
  // Nine frames: a type whose pictureFrame is outside 0 to 8 is left out by PaintHeads.
  return PaintHeads(
      sourceRoot, "Staff.ini", "StaffTypes", 9, [](const std::string& name) { return FindStaffTypeText(name).pictureFrame; },
      width, height, backdrop);
}

std::vector<Canvas> PaintGuestHeads(const fs::path& sourceRoot, int width, int height, PaintColour backdrop) {
  return PaintHeads(sourceRoot, "Guests.ini", "GuestTypes", 13, GuestHeadFrame, width, height, backdrop);
}

std::vector<Canvas> PaintDecks(int width, int height, PaintColour sky) {
  std::vector<Canvas> out;
  // The sea takes the lowest 14 rows and 16 stay free above the decks. A height of 130 gives bands
  // of 10; below 40 the division gives 0 and the decks have no height.
  const int band = (height - 30) / kDeckFrames;
  const PaintColour hull = {235, 235, 240, 255};
  for (int lit = 0; lit < kDeckFrames; ++lit) {
    Canvas c = Blank(width, height, sky);
    c.Rect(1, height - 14, width - 2, height - 2, PaintColour{40, 90, 160, 255});
    for (int deck = 0; deck < kDeckFrames; ++deck) {
      // Deck 0 is the lowest. At height 130 it covers rows 107 to 116 and deck 1 rows 97 to 106,
      // each deck two pixels narrower on either side than the one below. Frame n lights deck n.
      const int bottom = height - 14 - deck * band;
      const int inset = deck * 2;
      c.Rect(8 + inset, bottom - band + 1, width - 9 - inset, bottom, deck == lit ? kHighlight : hull);
      // Redraws the band's lowest row in ink, which separates neighbouring decks of the same
      // colour.
      c.Rect(8 + inset, bottom, width - 9 - inset, bottom, kInk);
    }
    out.push_back(std::move(c));
  }
  return out;
}
