/*
 * Ranks the player among the competitors and provides the two screens that lie over the career
 * page. Both load their scene and fill its text fields in OnAdded, and share an Update that closes
 * them on "CANCEL". The career overlay flag goes up when a screen is pushed and down when it
 * closes, which holds the career page back in between.
 */
#include "screens/frontend/CareerResultScreens.h"

#include <cstdio>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "screens/frontend/CareerPage.h"
#include "screens/frontend/FrontEndPageHost.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/frontend/ProfilePage.h"
#include "ship/PlayerProfile.h"
#include "ui/3d/3DUITextField.h"

namespace {

constexpr const char* kColumns[] = {"NAME", "CASH", "SHIPNAME"};

std::string Number(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// Takes ownership of the screen: without a world to push it to, it is deleted and the flag stays
// down.
void PushOverCareer(C3DUIActionLayer* screen) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) {
    delete screen;
    return;
  }
  world->PushLayer(screen);
  SetCareerOverlay(true);
}

}  // namespace

const char* LargestOwnedShip(const PlayerProfile& profile) {
  // Searches from the highest boat number down, so the first owned ship found is the largest.
  for (int boat = kCareerShipCount - 1; boat >= 0; --boat) {
    if (profile.ships[static_cast<size_t>(boat)].owned) return CareerShipLine(boat);
  }
  return "No Ship";
}

std::vector<CompetitorRow> RankCompetitors(const PlayerProfile& profile) {
  std::vector<CompetitorRow> rows;
  for (const CompetitorRecord& competitor : profile.competitors) {
    CompetitorRow row{competitor.name, competitor.cash, competitor.shipClass, false};
    // Moves up only past strictly smaller cash, so equal cash keeps record order.
    auto at = rows.end();
    while (at != rows.begin() && (at - 1)->cash < row.cash) --at;
    rows.insert(at, row);
  }
  for (auto at = rows.begin(); at != rows.end(); ++at) {
    // For competitors with 900, 500 and 300 and a player with 500, the test fails at the equal 500
    // and holds at 300. The player goes in third and the 300 row drops out.
    if (!(static_cast<float>(at->cash) < profile.cash)) continue;
    rows.insert(at, {profile.name, static_cast<int32_t>(profile.cash), LargestOwnedShip(profile), true});
    rows.pop_back();
    // The insert invalidates the loop's iterator, so the loop must end here.
    break;
  }
  return rows;
}

// ---------------------------------------------------------------- screens

bool CCareerOverlayScreen::OpenScene() {
  const bool loaded = LoadScene(scenePath_);
  if (!loaded) DebugPrintf("%s: no scene '%s'\n", logName_, scenePath_);
  SetClearFrame(false);
  DebugPrintf("%s: open\n", logName_);
  return loaded;
}

void CCareerOverlayScreen::Update(float dt) {
  // A screen already closing does nothing more, so it cannot clear a flag that another screen has
  // raised since.
  if (IsMarkedForDestroy()) return;
  C3DUIActionLayer::Update(dt);
  if (TakeSelected(GetScene(), {"CANCEL"}).empty()) return;
  SetCareerOverlay(false);
  MarkForDestroy();
  DebugPrintf("%s: closed\n", logName_);
}

void CCareerCongratScreen::SetMessage(const char* message) {
  // The message is passed as an argument, not as the format, so a percent sign in it is plain
  // text.
  std::snprintf(message_, sizeof message_, "%s", message != nullptr ? message : "");
}

void CCareerCongratScreen::OnAdded(bool added) {
  (void)added;
  OpenScene();
  if (C3DUITextField* retired = FindTextField(GetScene(), "RETIRED")) {
    retired->Clear();
    retired->SetWordWrap(true);
    retired->AddText(message_, true);
  }
}

// ---------------------------------------------------------------- competitors

void CCompetitorsScreen::OnAdded(bool added) {
  (void)added;
  OpenScene();
  C3DUITextField* columns[3] = {};
  for (int i = 0; i < 3; ++i) {
    columns[i] = FindTextField(GetScene(), kColumns[i]);
    if (columns[i] == nullptr) continue;
    columns[i]->SetWordWrap(true);
    columns[i]->Clear();
  }
  if (columns[0] != nullptr) columns[0]->SetJustification(kJustifyLeft);
  for (const CompetitorRow& row : RankCompetitors(GetPlayerProfile())) {
    const std::string cells[3] = {row.name, Number(row.cash), row.ship};
    for (int i = 0; i < 3; ++i) {
      if (columns[i] == nullptr) continue;
      columns[i]->AddLine(cells[i].c_str());
      // Each column gets the same blank line after its cell, which keeps name, cash and ship on
      // the same line number.
      columns[i]->AddLine(" ");
    }
  }
}

void PushCompetitorsScreen() { PushOverCareer(new CCompetitorsScreen()); }

void PushCareerCongratScreen(const char* message) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  auto* result = new CCareerCongratScreen();
  // Must come before the push, since OnAdded copies the message into the text field only once.
  result->SetMessage(message);
  world->PushLayer(result);
  InsertMainMenuAtBottom(*world, kMenuCareer);
  // After the career page's fill, which clears the flag.
  SetCareerOverlay(true);
}
