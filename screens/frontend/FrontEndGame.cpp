/*
 * Keeps the one starter pointer that the menu's pages fetch and use.
 */
#include "screens/frontend/FrontEndGame.h"

namespace {

FrontEndGameStarter* g_starter = nullptr;

}  // namespace

void SetFrontEndGameStarter(FrontEndGameStarter* starter) { g_starter = starter; }
FrontEndGameStarter* GetFrontEndGameStarter() { return g_starter; }
