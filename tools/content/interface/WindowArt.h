#pragma once
// The art sets of the interface's small windows: the trash can
// (Data/UI/Trash/Trash.bin), the exit confirmation
// (Data/UI/INGAME_YESNO2D/yesno.bin) and the build window with its 55
// structure pictures (Data/UI/BUILD2D/Build2D.bin).
#include <cstdint>
#include <vector>

std::vector<uint8_t> WriteTrashArt();
std::vector<uint8_t> WriteYesNoArt();
std::vector<uint8_t> WriteBuildWindowArt();
