/*
 * Converts between the panel's controls and the stored settings in both directions. One table
 * serves both resolution lookups, and two formulas turn a control's state into a fraction and
 * back.
 */
#include "screens/frontend/OptionsMapping.h"

#include <algorithm>

namespace {

constexpr int kMostDetailState = 2;

// Two stored widths can lead to one button: 640 and 800 both show OPT_640480, which stands for 800
// x 600.
struct ModeButton {
  const char* name;
  uint32_t shownForWidthA;
  uint32_t shownForWidthB;
  ScreenMode mode;
};

constexpr ModeButton kModeButtons[] = {
    {"OPT_640480", 640, 800, {800, 600}},
    {"OPT_800600", 1024, 1024, {1024, 768}},
    {"OPT_1024768", 1280, 1280, {1280, 960}},
};

}  // namespace

std::string ResolutionButtonFor(uint32_t width) {
  for (const ModeButton& button : kModeButtons) {
    if (width == button.shownForWidthA || width == button.shownForWidthB) return button.name;
  }
  return std::string();
}

bool ResolutionOfButton(const std::string& button, ScreenMode& out) {
  for (const ModeButton& mode : kModeButtons) {
    if (button == mode.name) {
      out = mode.mode;
      return true;
    }
  }
  return false;
}

float CycleDetail(int state, int stateCount) {
  if (stateCount <= 1) return 0.0f;
  return std::clamp(static_cast<float>(state) / static_cast<float>(stateCount - 1), 0.0f, 1.0f);
}

int CycleStateOfDetail(float detail, int stateCount) {
  if (stateCount <= 1) return 0;
  // The cast truncates: with three states, 0.5 gives 1, and 0.9 gives 1.8 and so also 1.
  return std::min(static_cast<int>(static_cast<float>(stateCount - 1) * detail), kMostDetailState);
}
