#pragma once
// A clipped rectangle copy between two locked surfaces; the software mouse
// cursor saves and restores the pixels under it with it.
#include <cstdint>

struct LockedSurfaceInfo;

// False when a record is missing, has no bits, or the two pixel layouts
// differ; true otherwise, also when clipping leaves nothing to copy.
bool BlitSurfaceRect(LockedSurfaceInfo* dst, int dstX, int dstY, int width, int height, const LockedSurfaceInfo* src,
                     int srcX, int srcY);
