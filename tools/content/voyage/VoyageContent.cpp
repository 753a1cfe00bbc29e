/*
 * Paints the voyage screens' art sets in code and writes them together with the route maps. A
 * table pairs each output path with the function that paints it; WriteVoyageContent writes the
 * maps, then walks the table through WriteVoyageArt. Each painter builds canvases, wraps them as
 * named entries and returns the bytes of one art set. Any failure makes the final result false
 * without stopping the remaining files.
 */
#include "tools/content/voyage/VoyageContent.h"

#include <cmath>

#include "tools/content/output/ContentOutput.h"
#include "tools/content/voyage/RouteMapArt.h"
#include "tools/content/voyage/VoyageArtKit.h"

namespace {

constexpr int kMovieWidth = 320;
constexpr int kMovieHeight = 240;
constexpr int kMovieFrames = 6;
// Six frames of 330 ms make a movie of just under two seconds.
constexpr float kMovieFrameMs = 330.0f;
constexpr int kWaterline = 150;
constexpr CanvasColour kSky{120, 170, 214, 255};
constexpr CanvasColour kSea{24, 86, 140, 255};
constexpr CanvasColour kHull{190, 40, 36, 255};
constexpr CanvasColour kDeckWhite{240, 240, 236, 255};
constexpr CanvasColour kIce{226, 244, 255, 255};
constexpr CanvasColour kRock{96, 84, 72, 255};
constexpr CanvasColour kSquid{150, 60, 150, 255};
constexpr CanvasColour kTug{230, 180, 40, 255};
constexpr CanvasColour kNight{4, 8, 20, 255};

std::vector<uint8_t> GenericDialogArt() {
  CCaptionCanvas panel = TitledPanel(342, 260, "Notice");
  ValueBox(panel, 18, 49, 324, 203);
  // The button is centred: (342 - 100) / 2 = 121. Its top at 214 clears the notice box, whose
  // outline ends at row 204.
  return WriteArtSet({PictureEntry("Background", panel), ButtonEntry("Done", "Done", 100, 34, 121, 214)});
}

// A small cruise ship, its bow at (x, y) on the waterline.
void DrawShip(CCaptionCanvas& canvas, int x, int y, int tilt) {
  // The hull reaches 90 pixels to the left of the bow, so the ship faces right. Tilt does not turn
  // anything: it moves all three blocks down by the same number of rows.
  canvas.FillRect(x - 90, y - 18 + tilt, x, y + tilt, kHull);
  canvas.FillRect(x - 80, y - 34 + tilt, x - 16, y - 19 + tilt, kDeckWhite);
  canvas.FillRect(x - 60, y - 50 + tilt, x - 44, y - 35 + tilt, kHull);
}

// The sea scene with what the ship meets drawn by `obstacle` for frame f.
template <typename Obstacle>
ArtSetWriterEntry Movie(const char* caption, Obstacle obstacle) {
  // Every movie names its single entry "EndMovie"; the files differ only in path and pictures.
  ArtSetWriterEntry movie{"EndMovie", {}};
  for (int f = 0; f < kMovieFrames; ++f) {
    CCaptionCanvas canvas(kMovieWidth, kMovieHeight, kSky);
    canvas.FillRect(0, kWaterline, kMovieWidth - 1, kMovieHeight - 1, kSea);
    // The obstacle is drawn over sky and sea but under the frame and caption, which therefore stay
    // whole whatever the scene paints.
    obstacle(canvas, f);
    canvas.Frame(3, kBrass);
    Caption(canvas, caption, 22, 0, 196, kMovieWidth - 1, 232);
    movie.frames.push_back(PictureFrame(canvas, 0, 0, false, kMovieFrameMs));
  }
  return movie;
}

// Moves 18 pixels a frame, from 40 in frame 0 to 130 in frame 5; each scene adds its own offset to
// place the bow.
int Approach(int f) { return 40 + f * 18; }
// The ship lists once it has struck.
int Tilt(int f, int step) { return f > 3 ? (f - 3) * step : 0; }

std::vector<uint8_t> IcebergMovie() {
  return WriteArtSet({Movie("ICEBERG!", [](CCaptionCanvas& c, int f) {
    // The ice widens by a pixel on each side every second row, from its tip at row 72 to row 151,
    // where it spans 211 to 289. The bow is at 204 in frame 3 and at 222 in frame 4, the first
    // frame in which Tilt lowers the ship.
    for (int row = 0; row < 80; ++row) c.FillRect(250 - row / 2, 72 + row, 250 + row / 2, 72 + row, kIce);
    DrawShip(c, Approach(f) + 110, kWaterline + 2, Tilt(f, 8));
  })});
}

std::vector<uint8_t> RockMovie() {
  return WriteArtSet({Movie("ON THE ROCKS", [](CCaptionCanvas& c, int f) {
    c.FillRect(220, 122, 280, 160, kRock);
    c.FillRect(250, 104, 300, 160, kRock);
    DrawShip(c, Approach(f) + 100, kWaterline + 2, Tilt(f, 6));
  })});
}

std::vector<uint8_t> EdgeMovie() {
  return WriteArtSet({Movie("LOST AT SEA", [](CCaptionCanvas& c, int f) {
    // The dark reaches down to row 149 in frame 0 and to row 69 in frame 5, while the bow slips
    // back from 240 to 170.
    c.FillRect(0, 0, kMovieWidth - 1, kWaterline - 1 - f * 16, kNight);
    DrawShip(c, 240 - f * 14, kWaterline + 2, 0);
  })});
}

std::vector<uint8_t> SquidMovie() {
  return WriteArtSet({Movie("SEA MONSTER!", [](CCaptionCanvas& c, int f) {
    // The ship comes first so that the arms rise in front of it. An arm is one row high in frame 0
    // and 81 rows in frame 5, always standing on row 190.
    DrawShip(c, 230, kWaterline + 2, Tilt(f, 10));
    for (int arm = 0; arm < 4; ++arm) {
      const int x = 120 + arm * 26;
      c.FillRect(x, kWaterline + 40 - f * 16, x + 10, kWaterline + 40, kSquid);
    }
  })});
}

std::vector<uint8_t> TugMovie() {
  return WriteArtSet({Movie("TOWED TO PORT", [](CCaptionCanvas& c, int f) {
    const int tug = 110 + f * 28;
    c.FillRect(tug, kWaterline - 14, tug + 50, kWaterline + 2, kTug);
    c.FillRect(tug + 10, kWaterline - 30, tug + 26, kWaterline - 15, kDeckWhite);
    // The tow line runs 40 pixels back from the tug, and the ship's bow is set at its far end, so
    // the two move as one. In frame 0 the bow is at 70 and the stern lies off the left edge, at
    // -20.
    c.FillRect(tug - 40, kWaterline - 10, tug, kWaterline - 9, kBoxBlack);
    DrawShip(c, tug - 40, kWaterline + 2, 0);
  })});
}

constexpr const char* kRoomNames[] = {"Single Interior",     "Single Portal",  "Twin Interior",      "Twin Portal",
                                      "Single Suite Inside", "Single Suite",   "Demi Suite Interior", "Demi Suite Portal",
                                      "Suite Interior",      "Suite Portal"};
// Pairs with kRoomNames by index, and the painting loop runs over this list, so the two must stay
// the same length. The two rows of a pair are 33 pixels apart, with 44 or 45 from one pair to the
// next.
constexpr int kRowTops[] = {104, 137, 181, 214, 259, 292, 337, 370, 415, 448};

std::vector<uint8_t> BookRoomsArt() {
  CCaptionCanvas plate = TitledPanel(800, 600, "Book Rooms");
  // The headings use the same left and right edges as the boxes below them, so a column has to be
  // moved in both places.
  Caption(plate, "Free/All", 14, 280, 74, 383, 96);
  Caption(plate, "Booked", 14, 451, 74, 528, 96);
  Caption(plate, "Price", 14, 576, 74, 653, 96);
  Caption(plate, "All prices", 14, 640, 40, 780, 58);
  for (size_t row = 0; row < std::size(kRowTops); ++row) {
    const int top = kRowTops[row];
    Caption(plate, kRoomNames[row], 15, 40, top, 270, top + 23);
    ValueBox(plate, 280, top, 383, top + 23);
    ValueBox(plate, 451, top, 528, top + 23);
    ValueBox(plate, 576, top, 653, top + 23);
  }
  Caption(plate, "Reputation", 14, 130, 500, 260, 527);
  ValueBox(plate, 266, 500, 376, 527);
  Caption(plate, "Spend", 14, 40, 551, 150, 577);
  ValueBox(plate, 266, 551, 376, 577);
  Caption(plate, "Revenue", 14, 500, 551, 600, 576);
  ValueBox(plate, 606, 551, 756, 576);
  return WriteArtSet({PictureEntry("BookingBackPlate", plate), ButtonEntry("BookRoomsButton", "Book Rooms", 150, 40),
                      ButtonEntry("BookNowButton", "Book Now", 156, 44), ButtonEntry("SetSailButton", "Set Sail", 156, 44),
                      ButtonEntry("PlusButton", "+", 40, 30), ButtonEntry("MinusButton", "-", 40, 30),
                      ButtonEntry("CancelButton", "Cancel", 90, 30)});
}

std::vector<uint8_t> NavigationArt() {
  CCaptionCanvas backdrop = TitledPanel(800, 600, "Navigation");
  // The box is 516 pixels square, enough for the 256-pixel route map at twice its size with four
  // pixels to spare.
  ValueBox(backdrop, 261, 59, 776, 574);
  Caption(backdrop, "Distance", 14, 10, 139, 94, 162);
  ValueBox(backdrop, 96, 139, 172, 162);
  Caption(backdrop, "Steer", 14, 40, 186, 240, 210);
  // The fuel panel is an entry of its own, so its coordinates count from its own corner and not
  // from the backdrop's.
  CCaptionCanvas fuel(220, 150, kPanelBlue);
  fuel.Frame(2, kBrass);
  Caption(fuel, "Fuel", 14, 4, 8, 110, 37);
  ValueBox(fuel, 120, 8, 210, 37);
  Caption(fuel, "Cost", 14, 4, 79, 110, 107);
  ValueBox(fuel, 120, 79, 210, 107);
  return WriteArtSet({PictureEntry("Background", backdrop), ButtonEntry("TurnLeft", "Left", 90, 40, 40, 214),
                      ButtonEntry("TurnRight", "Right", 90, 40, 138, 214), ButtonEntry("Close", "Close", 120, 40),
                      PictureEntry("FuelBackground", fuel), ButtonEntry("PlusButton", "+", 40, 28),
                      ButtonEntry("MinusButton", "-", 40, 28)});
}

std::vector<uint8_t> EnterNameArt() {
  CCaptionCanvas panel = TitledPanel(230, 124, "Save Game");
  // The buttons line up with this box: OK starts at its left edge, 20, and Cancel ends at its
  // right edge, 130 + 79 = 209.
  ValueBox(panel, 20, 52, 209, 72);
  return WriteArtSet({PictureEntry("Background", panel), ButtonEntry("OK", "OK", 80, 30, 20, 84),
                      ButtonEntry("Cancel", "Cancel", 80, 30, 130, 84)});
}

}  // namespace

const std::vector<VoyageArtFile>& VoyageArtFiles() {
  // Holds functions, not pictures: nothing is painted until WriteVoyageArt calls write.
  static const std::vector<VoyageArtFile> files = {
      {"ui/GENERIC_DIALOG/Generic.bin", GenericDialogArt},
      {"ui/endgame/Iceend.bin", IcebergMovie},
      {"ui/endgame/Rockend.bin", RockMovie},
      {"ui/endgame/Edgeend.bin", EdgeMovie},
      {"ui/endgame/Squidend.bin", SquidMovie},
      {"ui/endgame/tugend.bin", TugMovie},
      {"ui/bookrooms/bookRooms.bin", BookRoomsArt},
      {"ui/NavigationUI/NavigationUI.bin", NavigationArt},
      {"ui/INGAME_ENTERNAME2D/entername.bin", EnterNameArt},
  };
  return files;
}

bool WriteVoyageArt(const std::filesystem::path& dataRoot, const VoyageArtFile& file, std::vector<std::string>& written) {
  // The captions are drawn with faces from the data tree, so these are registered before
  // file.write() paints. A result of 0 ends the call with nothing written.
  if (RegisterCaptionFaces((dataRoot / "fonts").string()) == 0) return false;
  ContentOutput out(dataRoot, written);
  return out.Bytes(file.path, file.write());
}

bool WriteVoyageContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written) {
  bool ok = WriteRouteMaps(sourceRoot, dataRoot, written);
  // The call stands before "&& ok", so an earlier failure does not skip the files after it.
  for (const VoyageArtFile& file : VoyageArtFiles()) ok = WriteVoyageArt(dataRoot, file, written) && ok;
  return ok;
}
