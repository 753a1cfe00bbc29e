#pragma once
// Puts this library's windows into the in-game window openers, so that the
// menus and the clicks on buildings and people open them. Called once at
// start-up.
#include <cstdint>

class CAnimatedObject;
class CGameWorld;

void InstallIngameWindows();

// The inspection window of one kind on the object (reused when one is open),
// the object put at the front of the kind's quick-select list.
void OpenGuestWindow(CGameWorld& world, uint32_t guestId);
void OpenStaffWindow(CGameWorld& world, uint32_t crewId);
void OpenStructureWindow(CGameWorld& world, CAnimatedObject& structure);
// Every statistics window of the world marks itself for destruction.
void CloseStatsWindows(CGameWorld& world);
