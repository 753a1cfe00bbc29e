#pragma once
// The engine-debug keys the level handles while it draws, and the state they
// switch. The state is program-wide, not per level: a frozen cull camera
// stays frozen across a level change until F8 thaws it.
#include <cstdint>
#include <functional>

#include "framework/Camera.h"

struct LevelRenderDebug {
  // While on, the level culls with this copy of the camera taken when F8 froze it.
  TCamera cullCamera;
  bool cullCameraOn = false;
  bool wireframe = false;
  bool shadowDebug = false;
  bool renderTiming = false;
  // Frames still to measure pass by pass on the device (Ctrl+Shift+Q starts 30).
  uint32_t passFramesLeft = 0;
};
LevelRenderDebug& GetLevelRenderDebug();

// Seconds of the four parts of one level frame.
struct LevelRenderTimes {
  double fetch = 0.0;
  double terrain = 0.0;
  double background = 0.0;
  double glow = 0.0;
};

// The four measurements on the debug output while render timing is on.
void ReportRenderTiming(const LevelRenderTimes& times);

// Where the light-calculation keys say what they do; the program installs its
// window's title. Empty: the title is not changed.
void InstallLevelTitleSetter(std::function<void(const char*)> setter);
