#pragma once
// Pixels between the engine's surface layouts and the 32-bit B, G, R, A bytes
// that OpenGL reads and writes.
#include <cstddef>
#include <cstdint>

namespace platform::gfx {

// Bytes of one pixel of a colour layout.
uint32_t ColourBytes(uint32_t format);

// `count` pixels of 4 bytes (B, G, R, A) into the layout `format`, and back.
// Narrower channels keep their top bits on the way in and repeat them into
// the low bits on the way out.
void PackPixels(uint32_t format, const uint8_t* bgra, uint8_t* out, size_t count);
void UnpackPixels(uint32_t format, const uint8_t* in, uint8_t* bgra, size_t count);

}  // namespace platform::gfx
