#pragma once
// Scalar, byte-colour and floating-point-mode helpers.
#include <cstdint>

// low when v < low or v is NaN, high when v > high, otherwise v.
float ClampFloat(float v, float low, float high);
int ClampInt(int v, int low, int high);
// v between a and b, both included, in either order of the bounds.
bool IsInRange(float v, float a, float b);
// Periodic wrap into [low, high): values at or above high land in (low, high],
// so high itself stays high. A zero-width range gives low.
float WrapToRange(float v, float low, float high);

// A byte colour is four bytes: red, green, blue, alpha. A packed colour's low
// byte goes with red, the next with green, the third with blue.
// Adds the packed colour's three low bytes to colour[0..2], each capped at 255.
void AddColorSaturated(uint8_t* colour, uint32_t packed);
// Random red, green and blue from platform::Random(), alpha 255.
void MakeRandomColor(uint8_t* colour);
// The line drawer's identity colour conversion.
inline uint32_t PassColor(uint32_t colour) { return colour; }

// Unmasks the divide-by-zero and invalid-operation traps of the calling thread,
// leaving the other masks as they are.
void EnableFpuExceptions();
// x87 precision control. SSE arithmetic on x86-64 already rounds each float
// operation to 24 bits, so these leave the state alone.
void SetFpuSinglePrecision();
void ReapplyFpuPrecision();
