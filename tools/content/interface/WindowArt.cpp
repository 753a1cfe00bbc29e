#include "tools/content/interface/WindowArt.h"

#include <map>
#include <string>

#include "screens/ingame/BuildWindow.h"
#include "screens/ingame/InterfaceLayout.h"
#include "tools/content/interface/ArtPictures.h"

namespace {

// A bin with its lid shut, lifted, or tipped open.
CCaptionCanvas TrashCan(int lidLift, CanvasColour body) {
  CCaptionCanvas can(62, 70, kClear);
  can.FillRect(10, 22, 51, 67, body);
  for (int x = 18; x <= 44; x += 9) can.FillRect(x, 28, x + 2, 62, kDeepNavy);
  can.FillRect(6, 14 - lidLift, 55, 19 - lidLift, kCream);
  can.FillRect(25, 9 - lidLift, 36, 13 - lidLift, kCream);
  return can;
}

std::map<int, std::string> PictureCaptions() {
  std::map<int, std::string> captions;
  for (const BuildCategory& category : BuildCategories()) {
    for (const StructureButton& button : category.buttons) {
      BuildWindowPlace place;
      if (GetBuildWindowPlace(button.id, place)) captions[place.frame] = std::string(button.entry).substr(5);
    }
  }
  return captions;
}

// A simple house with the structure's name across it.
CCaptionCanvas BuildingPicture(const std::string& caption, int frame) {
  CCaptionCanvas picture(120, 96, kDeepNavy);
  const CanvasColour wall{static_cast<uint8_t>(90 + (frame * 37) % 140), static_cast<uint8_t>(80 + (frame * 53) % 150),
                          static_cast<uint8_t>(100 + (frame * 29) % 130), 255};
  picture.FillRect(20, 40, 99, 86, wall);
  for (int row = 0; row < 20; ++row) picture.FillRect(60 - row * 2, 20 + row, 59 + row * 2, 20 + row, kBrass);
  picture.FillRect(52, 62, 67, 86, kDeepNavy);
  picture.DrawCentred(caption, kCaptionFace, 10, true, kCream, 0, 2, 119, 18);
  picture.Frame(1, kSteel);
  return picture;
}

}  // namespace

std::vector<uint8_t> WriteTrashArt() {
  // Coded by the game's own encoder, as are the build window's pictures.
  const ArtSetWriterEntry trash = Entry(
      "Trash", {EncodedFrame(TrashCan(0, kSteel), 0, 0), EncodedFrame(TrashCan(6, kSky), 0, 0), EncodedFrame(TrashCan(12, kRed), 0, 0)});
  return WriteArtSet({trash});
}

std::vector<uint8_t> WriteYesNoArt() {
  CCaptionCanvas background(400, 200, kNavy);
  background.Frame(3, kBrass);
  background.DrawCentred("Leave this game?", kCaptionFace, 24, true, kCream, 0, 30, 399, 70);
  // Leaving saves nothing; a game saved before keeps what its save holds.
  background.DrawCentred("Anything since the last save", kCaptionFace, 14, false, kSky, 0, 75, 399, 95);
  background.DrawCentred("is lost.", kCaptionFace, 14, false, kSky, 0, 95, 399, 115);
  // Stored packed: the dialog is seldom open, its pictures seldom drawn.
  return WriteArtSet({Packed(Entry("Background", {PlacedFrame(background, 0, 0)})),
                      Packed(ButtonEntry("Yes", 60, 130, 120, 46, "YES", 18)),
                      Packed(ButtonEntry("No", 220, 130, 120, 46, "NO", 18))});
}

std::vector<uint8_t> WriteBuildWindowArt() {
  CCaptionCanvas background(350, 150, kNavy);
  background.Frame(2, kBrass);
  // The window writes its info in blue and the name in magenta: both stand
  // on paper, where they read.
  background.FillRect(155, 22, 344, 135, kCream);
  background.FillRect(28, 117, 130, 148, kCream);
  const std::map<int, std::string> captions = PictureCaptions();
  std::vector<ArtSetWriterFrame> pictures;
  for (int frame = 0; frame < kBuildingPicFrames; ++frame) {
    const auto found = captions.find(frame);
    pictures.push_back(EncodedFrame(BuildingPicture(found != captions.end() ? found->second : "?", frame), 19, 16));
  }
  return WriteArtSet({Entry("Background", {EncodedFrame(background, 0, 0)}), Entry("BuildingPics", std::move(pictures))});
}
