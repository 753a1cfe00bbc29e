/*
 * Builds the text shown on arrival at a port and applies its effects on reputation and, at the end
 * of a career cruise, on the player's profile. When the dialog is added, WelcomeToPort works out
 * message and reputation change from the voyage's leg totals, and the change goes to the running
 * game's profile. Once the dialog is finished, Update docks the ship. If that happens at port
 * index 0 in a career game, the cruise is booked into the career profile, both are saved, the game
 * is shut down and the result screen is pushed.
 */
#include "screens/voyage/WelcomeToPort.h"

#include <cmath>
#include <vector>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "ingame/GameSession.h"
#include "ingame/IngameLogic.h"
#include "platform/MessageBox.h"
#include "ingame/GameShutdown.h"
#include "screens/frontend/CareerPage.h"
#include "screens/frontend/CareerResultScreens.h"
#include "screens/voyage/VoyagePanel.h"
#include "ship/PlayerProfile.h"
#include "ship/Voyage.h"

namespace {

constexpr const char* kNoticeCaption = "Solvantis";

void Tell(const std::string& text) { platform::ShowMessageBox(kNoticeCaption, text.c_str()); }

// The guest rooms of the ship are the rooms the career keeps for this ship.
void CountShipRooms(PlayerProfile& profile) {
  // Without a running game, or with lastShipPlayed outside the ships list (negative included), the
  // stored room count stays as it was.
  CIngameLogic* logic = GetIngameLogic();
  if (logic == nullptr || profile.lastShipPlayed < 0 ||
      profile.lastShipPlayed >= static_cast<int32_t>(profile.ships.size())) {
    return;
  }
  std::vector<CAnimatedObject*> rooms;
  CollectGuestRooms(logic->GetLevelObjects(), rooms);
  profile.ships[static_cast<size_t>(profile.lastShipPlayed)].rooms = static_cast<int32_t>(rooms.size());
}

// The two saves are independent: a failed profile save is reported, and the career game is still
// written. A path that can't be built gives the same notice as a failed write.
void SaveCareerGame(CGameWorld& world, const PlayerProfile& profile) {
  if (!profile.Save()) Tell("Your player profile could not be saved.");
  // The career page finds the save by the same path.
  std::string path;
  const bool saved = BuildCareerSavePath(path) && SaveWholeGame(world, path);
  if (!saved) Tell("Your career game could not be saved.");
}

}  // namespace

PortWelcome WelcomeToPort(const std::string& portName, int32_t aboard, int32_t finished, float happinessSum,
                          float reputation) {
  PortWelcome welcome;
  // An empty ship returns early, because the average below divides by the number aboard.
  // changesReputation stays false, so the dialog leaves the reputation alone.
  if (aboard <= 0) {
    welcome.message = PanelText("Welcome to %s!\n\nNo guests are on board.\n\nYour reputation is %.1f.",
                                portName.c_str(), static_cast<double>(reputation));
    return welcome;
  }
  // The gain shrinks as reputation nears 100. With 10 aboard, a happiness sum of 2.0 and
  // reputation 60, it is 0.2 * 0.01 * 4 * 10 * 5 = 0.4, so the message reads 60.00 to 60.40. A
  // negative sum lowers the reputation by the same rule.
  const double n = aboard;
  const double change = (static_cast<double>(happinessSum) / n) * static_cast<double>(0.01f) *
                        ((100.0 - static_cast<double>(reputation)) * 0.1) * n * 5.0;
  welcome.change = static_cast<float>(change);
  welcome.changesReputation = true;
  const float after = reputation + welcome.change;
  // The average change per guest as a whole percentage, cut toward zero: 2.0 over 10 guests gives
  // 20, and an average of -0.035 gives -3.
  const int percent = static_cast<int>(std::trunc(static_cast<double>(happinessSum) * 100.0 / n));
  // Only exactly one finished guest takes the singular text; zero uses the plural. Both formats
  // must keep the same argument order, as they share one call.
  const char* format =
      finished == 1
          ? "** Welcome to %s! **\n\n%i guest has completed their cruise at this port.  Guest happiness changed by "
            "%i%% during this leg of your cruise.\n\nYour reputation has changed from %.2f to %.2f."
          : "** Welcome to %s! **\n\n%i guests have completed their cruise at this port.  Guest happiness changed by "
            "%i%% during this leg of your cruise.\n\nYour reputation has changed from %.2f to %.2f.";
  welcome.message = PanelText(format, portName.c_str(), static_cast<int>(finished), percent,
                              static_cast<double>(reputation), static_cast<double>(after));
  return welcome;
}

std::string CareerResultMessage(bool careerCompleted, int32_t cruisesForCareer, int32_t cruises, float cash) {
  if (careerCompleted) {
    return PanelText(
        "You have reached the goal of making 1 million dollars after %d cruises! You have completed a total of %d "
        "cruises.",
        static_cast<int>(cruisesForCareer), static_cast<int>(cruises));
  }
  // Cents are dropped before the subtraction, so 750000.50 in cash leaves $250000 to earn. The
  // literal goal has to stay equal to kRetirementCash, which decides when the career counts as
  // completed.
  return PanelText("You have completed a total of %d cruises.  You need $%d more cash to retire!",
                   static_cast<int>(cruises), 1000000 - static_cast<int>(std::trunc(cash)));
}

void CWelcomeToPortDialog::OnAdded(bool addedNew) {
  CIngameLogic* logic = GetIngameLogic();
  const PortDock* port = voyage_.GetCurrentPort();
  // Read before AddReputation runs, so that the message can show the old value beside the new one.
  // With no running game the greeting still appears, counting from 0, and no change is applied.
  const float reputation = logic != nullptr ? logic->Profile().reputation : 0.0f;
  const PortWelcome welcome =
      WelcomeToPort(port != nullptr ? port->dockName : std::string(), static_cast<int32_t>(voyage_.guestsAboard),
                    static_cast<int32_t>(voyage_.guestsFinished), voyage_.happinessChange, reputation);
  SetMessage(welcome.message);
  if (welcome.changesReputation && logic != nullptr) logic->Profile().AddReputation(welcome.change);
  CGenericDialogWindow::OnAdded(addedNew);
  DebugPrintf("Window: welcome to port\n");
}

void CWelcomeToPortDialog::Update(float dt) {
  if (!UpdateDialog(dt)) return;
  // The ship is docked before the career check, since EndCareerCruise may shut the whole game
  // down.
  voyage_.SetState(CVoyage::kDocked);
  if (voyage_.portIndex == 0 && GetPlayerProfile().careerGame) EndCareerCruise();
}

void CWelcomeToPortDialog::EndCareerCruise() {
  CGameWorld* world = GetGameWorld();
  CIngameLogic* logic = GetIngameLogic();
  if (world == nullptr || logic == nullptr) return;
  PlayerProfile& profile = GetPlayerProfile();
  // The cash earned lives in the running game's profile and is copied over first, because the
  // retirement test and the result message read it from the career profile.
  profile.cash = static_cast<float>(logic->Profile().cash);
  profile.cruisesCompleted += 1;
  profile.AdvanceCompetitors();
  // The cruise was counted above, so it is included in the number kept here: with 4 cruises done
  // before, reaching the goal stores 5. careerCompleted lets this happen once, and later cruises
  // raise only the total. Exactly 1000000 is not yet enough.
  if (!profile.careerCompleted && profile.cash > kRetirementCash) {
    profile.careerCompleted = true;
    profile.cruisesCompletedForCareer = profile.cruisesCompleted;
  }
  // Rooms are counted and the game saved while the level still exists; both steps read the running
  // game, so they must come before ShutDownGame. After it, only the profile is used.
  CountShipRooms(profile);
  SaveCareerGame(*world, profile);
  ShutDownGame(*world);
  // The career's result screen over a main menu on the career page.
  const std::string message = CareerResultMessage(profile.careerCompleted, profile.cruisesCompletedForCareer,
                                                  profile.cruisesCompleted, profile.cash);
  PushCareerCongratScreen(message.c_str());
}
