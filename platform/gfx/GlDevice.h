#pragma once
// The OpenGL 3.3 core implementation of the device layer, in an SDL window.
#include "platform/gfx/GfxDevice.h"

namespace platform::gfx {

// Null when the video layer cannot start.
SystemPtr CreateGlSystem();

}  // namespace platform::gfx
