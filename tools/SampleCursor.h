#pragma once
// The sample game's mouse cursor art set (data/ui/global/mousecursor.bin):
// one entry "mousecursor" whose frame 0 is empty (the hidden shape) and whose
// frame 1 is a 12 x 19 arrow, black outline on white, hot spot at its tip.
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> WriteSampleCursorArtSet();
// Writes the art set to a file; false when it cannot be written.
bool WriteSampleCursorFile(const std::string& path);
