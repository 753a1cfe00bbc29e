#pragma once
// Windows bitmap files of surfaces: screenshots are written through it.
#include <cstdint>

// Writes a surface of any 2-, 3- or 4-byte layout (channel masks as in the
// locked-surface record) as an uncompressed 24-bit BMP without palette.
// `path` is a confined path inside the game folder; its folder is made when
// missing. False when the file cannot be written or the layout is unknown.
bool SaveSurfaceBitmap(const char* path, const void* bits, uint32_t width, uint32_t height, uint32_t pitch,
                       uint32_t bytesPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
