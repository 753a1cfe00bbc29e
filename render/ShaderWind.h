#pragma once
// What the linked programs' wind registers are made of: the warp block of a
// wind-blown mesh and one wind channel of the scene's weather.
#include "framework/Orientation.h"
#include "framework/Vector.h"

// The warp block of a mesh: its factors, the time of its last update and the
// state the constants advance.
struct ShaderWarpBlock {
  float phaseFactor = 0.0f;
  float bendFactor = 0.0f;
  float amount = 0.0f;
  float swayFactor = 0.0f;
  float refractionFactor = 0.0f;
  double lastTime = 0.0;
  float phase[2] = {0.0f, 0.0f};
  TVector sway[2];
};

struct ShaderWindChannel {
  COrientation frame;  // first axis: the wind's direction
  float strength = 0.0f;
  float reciprocalStrength = 0.0f;
  float animationTime = 0.0f;
};
