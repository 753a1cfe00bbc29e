#pragma once
// The sample game's mouse cursor art set (data/ui/global/mousecursor.bin):
// one entry "mousecursor" whose frame 0 is empty (the hidden shape), frame 1
// a 12 x 19 arrow, black outline on white, hot spot at its tip, and frame 2
// the 16 x 16 grabbing hand shown while the player carries someone.
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> WriteSampleCursorArtSet();
// Writes the art set to a file; false when it cannot be written.
bool WriteSampleCursorFile(const std::string& path);
