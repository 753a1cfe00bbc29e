/*
 * Runs the career page: it follows the ship picked in the boat list, sells ships for the profile's
 * cash and starts or resumes the chosen ship's game. Fill sets the page up, then Update collects
 * the selected elements, passes them to Press, and Refresh brings buttons, texts and course back
 * in line with the profile. The profile's lastShipPlayed holds the chosen ship between these
 * steps, and buying, sailing and the save path all work from it. A file-wide flag tells the page
 * that another screen lies over it.
 */
#include "screens/frontend/CareerPage.h"

#include <cstdio>
#include <filesystem>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "screens/frontend/BoatCourseFiles.h"
#include "screens/frontend/CareerResultScreens.h"
#include "screens/frontend/FrontEndPageHost.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/frontend/ProfilePage.h"
#include "screens/frontend/ProfileNames.h"
#include "ship/PlayerProfile.h"
#include "ship/SavedGame.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"

namespace {

// The position in the table is the boat number, which also indexes the profile's ships and the
// lines of the boat list, so the order must stay the same in all three.
struct CareerShip {
  const char* line;
  float price;
};

constexpr CareerShip kCareerShips[kCareerShipCount] = {
    {"Small Ship", 50000.0f}, {"Medium Ship", 80000.0f}, {"Fancy Ship", 150000.0f}, {"Big Ship", 250000.0f}};
constexpr const char* kBoats = "CAREER_BOATS";
constexpr const char* kRight = "CAREER_RIGHT";
constexpr float kHighlight[3] = {1.0f, 0.0f, 0.0f};
constexpr int kBoatLines = 5;

bool IsCareerShip(int boat) { return boat >= 0 && boat < kCareerShipCount; }

std::string Format(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void ShowLines(C3DUIManager* scene, const char* name, const std::vector<std::string>& lines) {
  C3DUITextField* field = FindTextField(scene, name);
  if (field == nullptr) return;
  field->Clear();
  field->SetJustification(kJustifyCentre);
  for (const std::string& line : lines) field->AddLine(line.c_str());
}

void ShowText(C3DUIManager* scene, const char* name, const std::string& text, bool wrap) {
  C3DUITextField* field = FindTextField(scene, name);
  if (field == nullptr) return;
  field->SetWordWrap(wrap);
  field->Clear();
  field->AddText(text.c_str(), true);
}

// Shared by the page and the screens over it: they set it through SetCareerOverlay when pushed and
// clear it when closed, and Update checks it on each call.
bool g_careerOverlay = false;

}  // namespace

const char* CareerShipLine(int boat) { return IsCareerShip(boat) ? kCareerShips[boat].line : ""; }

float CareerShipPrice(int boat) { return IsCareerShip(boat) ? kCareerShips[boat].price : 0.0f; }

// The range test matters because CareerShipPrice gives 0 for an unknown boat, which a positive
// cash amount would otherwise exceed.
bool CanBuyCareerShip(float cash, int boat) { return IsCareerShip(boat) && cash > CareerShipPrice(boat); }

std::vector<std::string> CareerShipSummary(const PlayerProfile& profile) {
  const int boat = profile.lastShipPlayed;
  // The cast drops the fraction for display: 1234.9 is shown as 1234.
  const int cash = static_cast<int>(profile.cash);
  if (IsCareerShip(boat) && profile.ships[static_cast<size_t>(boat)].owned)
    return {Format("Cash = $%i", cash), Format("Guest Rooms = %i", profile.ships[static_cast<size_t>(boat)].rooms),
            "Ready to Sail!"};
  return {Format("Current Cash = $%i", cash), " ", Format("Cost To Buy = $%i", static_cast<int>(CareerShipPrice(boat)))};
}

// The stored port is an index into the ship's course list, not a course number. With port 2, a
// list of three courses gives 2, while a list of two gives -1 and the player chooses again.
int StoredCareerCourse(const PlayerProfile& profile, int courseCount) {
  const int boat = profile.lastShipPlayed;
  if (!IsCareerShip(boat)) return -1;
  const ShipProfileRecord& ship = profile.ships[static_cast<size_t>(boat)];
  return ship.owned && ship.port >= 0 && ship.port < courseCount ? ship.port : -1;
}

std::string CareerStemOf(const PlayerProfile& profile) {
  if (profile.defaultPlayer || profile.filePath.empty()) return std::string();
  const std::filesystem::path file(profile.filePath);
  // The parent folder is compared as written, so a profile file in a subfolder or elsewhere gets
  // no career folder, whatever its name.
  if (file.parent_path() != kProfileFolder || file.extension() != ".ini") return std::string();
  const std::string stem = file.stem().string();
  return IsSafeProfileStem(stem) ? stem : std::string();
}

bool BuildCareerSavePath(std::string& out) {
  const PlayerProfile& profile = GetPlayerProfile();
  const std::string stem = CareerStemOf(profile);
  std::string path;
  // The order matters: the folder is made only for a stem that passed CareerStemOf, and the path
  // is built only once the folder is there.
  if (stem.empty() || !EnsureCareerFolder(stem) || !MakeCareerSavePath(stem, profile.lastShipPlayed, path)) return false;
  out = path;
  return true;
}

void SetCareerOverlay(bool shown) { g_careerOverlay = shown; }

bool IsCareerOverlayShown() { return g_careerOverlay; }

// ---------------------------------------------------------------- the page

void CCareerPage::Fill(C3DUIManager* scene, FrontEndPageHost& screen) {
  if (C3DUITextField* boats = FindTextField(scene, kBoats)) {
    boats->SetHighlight(kHighlight, 1.0f);
    boats->SetMaxLines(kBoatLines);
    boats->Clear();
    boats->SetJustification(kJustifyCentre);
    for (const CareerShip& ship : kCareerShips) boats->AddLine(ship.line);
    boats->SelectLine(0);
    boats->UpdateLineColours(true);
  }
  PlayerProfile& profile = GetPlayerProfile();
  // Matches the first line selected above, so the page opens on the small ship whatever ship was
  // played last.
  profile.lastShipPlayed = 0;
  ShowText(scene, "CAREER_GOAL",
           "The goal in career mode is to earn 1 million dollars in as few cruises as possible.\n", true);
  ShowText(scene, "CAREER_COURSESCOMPLETE", Format("Current Cruises: %i", profile.cruisesCompleted), false);
  Refresh(scene, screen);
  SetCareerOverlay(false);
  overlaySeen_ = false;
}

int CCareerPage::SelectedBoat(C3DUIManager* scene) const {
  C3DUITextField* boats = FindTextField(scene, kBoats);
  const int line = boats != nullptr ? boats->GetCaretLine() : 0;
  // A caret that is on no ship line leaves the current choice as it is.
  return IsCareerShip(line) ? line : GetPlayerProfile().lastShipPlayed;
}

void CCareerPage::Refresh(C3DUIManager* scene, FrontEndPageHost& screen) {
  PlayerProfile& profile = GetPlayerProfile();
  const int boat = SelectedBoat(scene);
  // The host's boat is compared as well: after Fill the profile already says 0, yet the host may
  // still show another boat.
  if (boat != profile.lastShipPlayed || boat != screen.GetBoatIndex()) {
    profile.lastShipPlayed = boat;
    screen.SetBoatIndex(boat);
    // Showing a boat reloads its courses and goes back to index 0, so it has to come before the
    // stored course is looked up and set below.
    screen.ShowBoatDescription();
    DebugPrintf("CCareerPage: %s chosen\n", CareerShipLine(boat));
  }
  // Both arrows are shown first and hidden again only for an owned ship with a stored course, so
  // nothing lingers from the ship shown before.
  screen.SetElementState("CAREER_NEXT", k3DStateNormal);
  screen.SetElementState("CAREER_PREVIOUS", k3DStateNormal);
  const bool owned = IsCareerShip(boat) && profile.ships[static_cast<size_t>(boat)].owned;
  if (owned) {
    // A ship that has sailed keeps its course.
    const int stored = StoredCareerCourse(profile, static_cast<int>(screen.GetCourses().size()));
    if (stored >= 0) {
      screen.SetCourseIndex(stored);
      screen.SetElementState("CAREER_NEXT", k3DStateHidden);
      screen.SetElementState("CAREER_PREVIOUS", k3DStateHidden);
    }
    screen.SetElementState("CAREER_UPGRADE", k3DStateHidden);
    screen.SetElementState("CAREER_SETSAIL", k3DStateNormal);
  } else {
    screen.SetElementState("CAREER_UPGRADE", CanBuyCareerShip(profile.cash, boat) ? k3DStateNormal : k3DStateHidden);
    screen.SetElementState("CAREER_SETSAIL", k3DStateHidden);
  }
  ShowLines(scene, kRight, CareerShipSummary(profile));
  // Comes last so that it shows the stored course if one was set above.
  screen.ShowCourseDescription();
}

void CCareerPage::Update(C3DUIManager* scene, FrontEndPageHost& screen) {
  if (scene == nullptr) return;
  if (IsCareerOverlayShown()) {
    screen.ShowCareerPage(true);
    screen.SetElementState("BACK", k3DStateNormal);
    overlaySeen_ = true;
    return;
  }
  // Showing every element over the overlay also showed the buy and sail
  // buttons; the chosen ship's own state comes back once it has closed.
  if (overlaySeen_) {
    overlaySeen_ = false;
    Refresh(scene, screen);
  }
  std::vector<C3DUIElement*> selected;
  scene->CollectSelectedElements(selected);
  // The choice is brought up to date before the buttons are handled, since BuyShip and SetSail act
  // on lastShipPlayed and not on the list.
  if (SelectedBoat(scene) != GetPlayerProfile().lastShipPlayed) Refresh(scene, screen);
  for (C3DUIElement* element : selected) {
    const std::string name = element->GetName();
    if (name != "BACK" && name != "OK" && name.rfind("CAREER_", 0) != 0 && name != "COMPETITORS") continue;
    // The boat list counts as selected through its own lines, so it is not a button and keeps its
    // state.
    if (name == kBoats) continue;
    // The state is reset before Press, because Press may hide this very button through Refresh,
    // and a later reset would show it again.
    element->SetState(k3DStateNormal);
    Press(name, scene, screen);
    // After a press that left the page or opened an overlay, the remaining selected elements are
    // no longer handled.
    if (screen.IsLeaving() || screen.GetState() != kMenuCareer || IsCareerOverlayShown()) return;
  }
}

void CCareerPage::Press(const std::string& name, C3DUIManager* scene, FrontEndPageHost& screen) {
  if (name == "BACK") {
    GetPlayerProfile().careerGame = false;
    screen.SetState(kMenuBookClosing, kMenuPlay);
    screen.SetElementState("CAREER_UPGRADE", k3DStateHidden);
    screen.SetElementState("CAREER_SETSAIL", k3DStateHidden);
  } else if (name == "OK") {
    screen.SetState(kMenuBookClosing, kMenuPlay);
  } else if (name == "CAREER_NEXT" || name == "CAREER_PREVIOUS") {
    StepCourse(name == "CAREER_NEXT" ? 1 : -1, scene, screen);
  } else if (name == "CAREER_UPGRADE") {
    BuyShip(scene, screen);
  } else if (name == "CAREER_SETSAIL") {
    SetSail(screen);
  } else if (name == "COMPETITORS") {
    PushCompetitorsScreen();
  }
}

void CCareerPage::StepCourse(int step, C3DUIManager* scene, FrontEndPageHost& screen) {
  screen.SetCourseIndex(StepWrapped(screen.GetCourseIndex(), step, static_cast<int>(screen.GetCourses().size())));
  screen.ShowCourseDescription();
  // Refresh puts a stored course back, so a ship that has sailed cannot be stepped off its course
  // even if a step gets through.
  Refresh(scene, screen);
}

void CCareerPage::BuyShip(C3DUIManager* scene, FrontEndPageHost& screen) {
  PlayerProfile& profile = GetPlayerProfile();
  const int boat = profile.lastShipPlayed;
  // Tested again here rather than relying on the button being hidden. With 90000 in cash the
  // Medium Ship leaves 10000, and Refresh then swaps the buy button for the sail button.
  if (CanBuyCareerShip(profile.cash, boat) && !profile.ships[static_cast<size_t>(boat)].owned) {
    profile.cash -= CareerShipPrice(boat);
    profile.ships[static_cast<size_t>(boat)].owned = true;
    PlayFrontEndSound(kCareerBuySound);
    DebugPrintf("CCareerPage: bought the %s\n", CareerShipLine(boat));
  }
  Refresh(scene, screen);
  if (!profile.Save()) DebugPrintf("CCareerPage: the profile could not be saved\n");
}

// Only an owned ship sails; its career save is loaded when there is one,
// else it starts on the chosen course, which it then keeps.
void CCareerPage::SetSail(FrontEndPageHost& screen) {
  PlayerProfile& profile = GetPlayerProfile();
  const int boat = profile.lastShipPlayed;
  if (!IsCareerShip(boat) || !profile.ships[static_cast<size_t>(boat)].owned) return;
  std::string path;
  if (!BuildCareerSavePath(path)) {
    screen.ShowNotice("This profile has no career folder; please choose it again on the profiles page.");
    return;
  }
  // The profile's cash goes into the settings on both ways, so a resumed game is also given the
  // profile's amount.
  const double cash = static_cast<double>(profile.cash);
  profile.careerGame = true;
  bool started = false;
  if (DataFileExists(path)) {
    StartedGameSettings settings;
    settings.cash = cash;
    started = screen.LoadGame(path, settings);
  } else {
    started = SailNewGame(screen, cash);
  }
  if (!started) return;
  // Saved after the start, so that the course SailNewGame has just stored is written too.
  if (!profile.Save()) DebugPrintf("CCareerPage: the profile could not be saved\n");
}

bool CCareerPage::SailNewGame(FrontEndPageHost& screen, double cash) {
  StartedGameSettings settings;
  settings.cash = cash;
  if (!screen.StartChosenGame(settings)) return false;
  // Stored only once the game has started, so a refused start leaves the ship free to choose its
  // course.
  GetPlayerProfile().ships[static_cast<size_t>(screen.GetBoatIndex())].port = screen.GetCourseIndex();
  return true;
}
