#pragma once
// What the render-to-texture passes (shadows, reflections) share: the pixel
// layout their targets copy from the back buffer, and the world clock the
// mesh instances run on.
#include "render/RasterizerInterface.h"

// The back buffer's layout; 32-bit ARGB when there is no rasterizer or it
// reports no surface yet.
LockedSurfaceInfo BackBufferLayout(CRasterizerInterface* rasterizer);
// The world time in seconds as the mesh instances see it; 0 without a clock.
float SceneWorldTime();
