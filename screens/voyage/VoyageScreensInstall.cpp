/*
 * Connects the in-game code to the concrete voyage screens through factories and callbacks, so
 * that code can open them without naming their classes. InstallVoyageScreens has to run before any
 * of these screens is requested.
 */
#include "screens/voyage/VoyageScreensInstall.h"

#include <memory>

#include "ingame/IngameScreens.h"
#include "screens/voyage/BookingsScreen.h"
#include "screens/voyage/EndGame.h"
#include "screens/voyage/NavigationPanel.h"
#include "screens/voyage/SaveScreen.h"
#include "screens/voyage/WelcomeToPort.h"

namespace {

class CVoyageScreenMaker final : public VoyageScreenFactory {
 public:
  std::unique_ptr<CBookingsScreen> MakeBookings(CVoyage& voyage) override {
    return std::make_unique<CBookings>(voyage);
  }
  std::unique_ptr<CGameActionLayer> MakeArrivalDialog(CVoyage& voyage) override {
    return std::make_unique<CWelcomeToPortDialog>(voyage);
  }
  std::unique_ptr<CGameActionLayer> MakeEndGame(int32_t cause, CVoyage& voyage) override {
    return std::make_unique<CEndGame>(cause, voyage);
  }
};

}  // namespace

void InstallVoyageScreens() {
  // The factory is registered by address, so the object is static and stays valid after this
  // function returns.
  static CVoyageScreenMaker maker;
  InstallVoyageScreenFactory(&maker);
  InstallRouteMapWindowFactory([] { return std::make_unique<CNavigationUI>(); });
  IngameScreens& screens = GetIngameScreens();
  screens.openSaveScreen = OpenSaveScreen;
  screens.showBookRooms = [](bool shown) {
    // The bookings screen is looked up at each call because it may not exist then, in which case
    // nothing happens.
    if (CBookings* bookings = FindBookingsScreen()) bookings->ShowBookRooms(shown);
  };
}
