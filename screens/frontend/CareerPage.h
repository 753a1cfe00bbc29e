#pragma once
// The career page: the four career ships of the loaded profile, the chosen
// ship's course, its price or its readiness, and the buttons that buy a ship,
// sail it (loading its career save, or starting it on its course) and show
// the competitors. Each ship keeps its own game in the profile's career
// folder, keyed by the profile file's own stem.
#include <string>
#include <vector>

class C3DUIManager;
class FrontEndPageHost;
class PlayerProfile;

inline constexpr int kCareerShipCount = 4;
inline constexpr const char* kCareerBuySound = "data/sounds/UI/popup_menu_b.wav";

// "Small Ship", "Medium Ship", "Fancy Ship", "Big Ship"; empty outside 0 to 3.
const char* CareerShipLine(int boat);
// The ship's price; 0 outside 0 to 3.
float CareerShipPrice(int boat);
// Only cash above the price buys a ship, never cash equal to it.
bool CanBuyCareerShip(float cash, int boat);
// The lines "CAREER_RIGHT" shows for the profile's last ship played.
std::vector<std::string> CareerShipSummary(const PlayerProfile& profile);
// The course index a ship sails on: its stored course when it has sailed
// and the course is still on its list, else -1 (free to choose).
int StoredCareerCourse(const PlayerProfile& profile, int courseCount);
// The career folder is the profile file's stem under data/profiles.
std::string CareerStemOf(const PlayerProfile& profile);
// The career save path of the profile's last ship played; creates the
// profile's career folder on the way. False (out untouched) for a profile
// without a safe file of its own, or when the folder cannot be made.
bool BuildCareerSavePath(std::string& out);

// While the competitors list or the career result lies over the page, the
// page keeps its elements shown and takes no "BACK".
void SetCareerOverlay(bool shown);
bool IsCareerOverlayShown();

class CCareerPage {
 public:
  void Fill(C3DUIManager* scene, FrontEndPageHost& screen);
  void Refresh(C3DUIManager* scene, FrontEndPageHost& screen);
  void Update(C3DUIManager* scene, FrontEndPageHost& screen);

 private:
  int SelectedBoat(C3DUIManager* scene) const;
  void Press(const std::string& name, C3DUIManager* scene, FrontEndPageHost& screen);
  void StepCourse(int step, C3DUIManager* scene, FrontEndPageHost& screen);
  void BuyShip(C3DUIManager* scene, FrontEndPageHost& screen);
  void SetSail(FrontEndPageHost& screen);
  bool SailNewGame(FrontEndPageHost& screen, double cash);

  bool overlaySeen_ = false;
};
