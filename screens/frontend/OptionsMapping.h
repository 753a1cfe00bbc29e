#pragma once
// How the options panel's controls map onto the settings. The resolution
// buttons stand for the mode one step above their names.
#include <cstdint>
#include <string>

struct ScreenMode {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The button chosen for a stored width; empty for a width no button shows.
std::string ResolutionButtonFor(uint32_t width);
// The mode a chosen button stands for; false for any other name.
bool ResolutionOfButton(const std::string& button, ScreenMode& out);
// A cycle control's state as a detail from 0.0 to 1.0; a control of one
// state (or none) gives 0.0.
float CycleDetail(int state, int stateCount);
// The state a detail shows on a control: (count - 1) x detail, at most 2;
// 0 on a control of one state (or none).
int CycleStateOfDetail(float detail, int stateCount);
