#pragma once
// The in-game windows as the interface, the picks and the logic open them.
// Each screens library fills the entries of the windows it owns when the
// program starts; an empty entry opens nothing.
#include <cstdint>
#include <functional>

class CAnimatedObject;
class CGameWorld;

struct IngameScreens {
  // Ship statistics window on a page (0-12), or on no page for -1; the open
  // window is reused.
  std::function<void(CGameWorld& world, int32_t page)> openShipStats;
  // The deck popup, unless one is open already.
  std::function<void(CGameWorld& world)> openDeckPopup;
  // The inspection windows of one guest, staff member or building.
  std::function<void(CGameWorld& world, uint32_t characterId)> openGuestWindow;
  std::function<void(CGameWorld& world, uint32_t characterId)> openStaffWindow;
  std::function<void(CGameWorld& world, CAnimatedObject& structure)> openStructureWindow;
  // Empties the guest, staff and building windows' quick-select lists.
  std::function<void()> clearQuickSelect;
  // Closes every statistics window (the voyage does when the ship sails).
  std::function<void(CGameWorld& world)> closeStatsWindows;
  // The save-name screen; it clears *frozen when it closes.
  std::function<void(CGameWorld& world, uint8_t* frozen)> openSaveScreen;
  // Shows or hides the bookings screen's Book Rooms button.
  std::function<void(bool shown)> showBookRooms;
  // The generic message dialog with a text; with returnToMenu its closing
  // ends the game. False when no dialog was opened.
  std::function<bool(CGameWorld& world, const char* text, bool returnToMenu)> openGenericDialog;
  // The interface's trash window over a building being moved.
  std::function<void(CGameWorld& world)> openTrashWindow;
  // The interface picks the character up with the mouse.
  std::function<void(CGameWorld& world, uint32_t characterId)> pickUpCharacter;
};

// The entries are filled in place, each by the library that owns its window.
IngameScreens& GetIngameScreens();
