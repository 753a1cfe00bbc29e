#pragma once
// A scene light as the device lights see it. The scene's light keeps its world
// frame current and hands these values over; the kinds are the scene's.
#include <cstdint>

#include "framework/Vector.h"

enum class RasterizerLightKind : uint32_t { Ambient, Directional, Point, Spot };

struct RasterizerLight {
  RasterizerLightKind kind = RasterizerLightKind::Directional;
  float colour[3] = {1.0f, 1.0f, 1.0f};
  float factor = 1.0f;
  TVector position;   // world position
  TVector direction;  // first axis of the world matrix
  float length = 0.0f;       // range of a directional light
  float outerRadius = 0.0f;  // range of point and spot lights
  uint32_t falloffMode = 0;
  float innerHalfAngle = 0.0f;  // radians
  float outerHalfAngle = 0.0f;
};
