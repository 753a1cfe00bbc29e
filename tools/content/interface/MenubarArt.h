#pragma once
// The menu bar's art set (Data/UI/MENUBAR_2D/Menubar.bin): the bar picture
// in its three widths, the five sliding panels, the bar's buttons, the lamps,
// the deck picture, the game-speed pictures, the menus' buttons, the 54
// structure buttons, the lock and the 13 page buttons, each entry at its
// position in the 800 x 600 layout.
#include <cstdint>
#include <vector>

std::vector<uint8_t> WriteMenubarArt();
