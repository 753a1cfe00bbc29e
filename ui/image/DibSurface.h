#pragma once
// Describing the rasterizer's locked back buffer as a surface the image
// library draws into.
#include <cstdint>

#include "render/RasterizerInterface.h"
#include "ui/image/DibImage.h"

// Pixels, size and pitch of the locked surface; 15 or 16 bits for 2-byte
// surfaces by their masks, otherwise bytes x 8. No palette.
DibSurfaceDesc DescribeLockedSurface(const LockedSurfaceInfo& info);

// The art display depth of a 16-bit surface by its green mask: 0x3E0 gives
// 15, 0x7E0 gives 16; 0 for any other mask.
int DisplayDepthFromGreenMask(uint32_t greenMask);
