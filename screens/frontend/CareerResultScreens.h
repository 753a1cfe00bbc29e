#pragma once
// The two screens that lie over the career page: the competitors list, which
// ranks the player among the ten rival cruise lines by cash, and the career
// result a career ship's arrival in port shows. Each clears the career
// overlay flag when it closes.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/3d/3DUIActionLayer.h"

class PlayerProfile;

inline constexpr int kCareerMessageSize = 256;

struct CompetitorRow {
  std::string name;
  int32_t cash = 0;
  std::string ship;
  bool player = false;
};

// The largest career ship the profile owns ("Big Ship" .. "Small Ship"), or
// "No Ship".
const char* LargestOwnedShip(const PlayerProfile& profile);
// The ten rows of the list: the competitors by cash, highest first, equal
// cash in record order; the player stands before the first competitor with
// less cash (pushing the last one out), and is missing when none has less.
std::vector<CompetitorRow> RankCompetitors(const PlayerProfile& profile);

// A screen over the career page, drawn over it without clearing the frame,
// that closes with its "CANCEL" and then clears the career overlay flag.
class CCareerOverlayScreen : public C3DUIActionLayer {
 public:
  void Update(float dt) override;

 protected:
  CCareerOverlayScreen(const char* scenePath, const char* logName) : scenePath_(scenePath), logName_(logName) {}
  // Loads the screen's scene; false without it.
  bool OpenScene();

 private:
  const char* scenePath_;
  const char* logName_;
};

class CCareerCongratScreen final : public CCareerOverlayScreen {
 public:
  static constexpr const char* kScenePath = "data/ui/CAREER_CONGRATS/CAREER_CONGRATS.mesh";

  CCareerCongratScreen() : CCareerOverlayScreen(kScenePath, "CCareerCongratScreen") {}
  // The text is cut to the screen's 255 characters.
  void SetMessage(const char* message);
  const char* GetMessage() const { return message_; }
  void OnAdded(bool added) override;

 private:
  char message_[kCareerMessageSize] = {};
};

class CCompetitorsScreen final : public CCareerOverlayScreen {
 public:
  static constexpr const char* kScenePath = "data/ui/CAREER_COMPETITORS/CAREER_COMPETITORS.mesh";

  CCompetitorsScreen() : CCareerOverlayScreen(kScenePath, "CCompetitorsScreen") {}
  void OnAdded(bool added) override;
};

// Opens the competitors list over the career page.
void PushCompetitorsScreen();
// A career ship has come into port and its game is over: shows the career
// result with `message` over a new main menu opened on the career page. The
// caller has shut the game down first.
void PushCareerCongratScreen(const char* message);
