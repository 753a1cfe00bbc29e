#pragma once
// Whole-surface loads with pixel conversion, the part of the device utility
// library the texture cache uses: 32-bit ARGB (bytes blue, green, red, alpha)
// or DXT3 blocks into a surface of any texture format, and any surface back
// to 32-bit ARGB. Surfaces that cannot be locked go through a system-memory
// image of the same format.
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"

// `pitch` is the bytes of one source row (of one row of blocks for DXT3); the
// source covers the whole destination surface.
platform::gfx::Result LoadSurfaceFromMemory(platform::gfx::IDevice& device, platform::gfx::Surface& destination,
                                            const uint8_t* source, uint32_t sourceFormat, uint32_t pitch);
// The surface's pixels as width x height 32-bit ARGB texels.
platform::gfx::Result ReadSurfaceArgb(platform::gfx::IDevice& device, platform::gfx::Surface& source,
                                      std::vector<uint8_t>& out);
