#pragma once
// Parameters that vary with time: an arithmetic expression of built-in waves
// and constants, parsed once into a compact node tree stored in a module's
// parameter record and evaluated at a time t (the system time in seconds, or a
// particle's remaining life, 1.0 at birth falling to 0).
#include <cstdint>
#include <string>
#include <vector>

#include "particles/ParticleModule.h"

enum FunctionNodeKind : uint32_t {
  kFunctionConstant = 0,
  kFunctionWave = 1,
  kFunctionMultiply = 2,
  kFunctionAdd = 3,
  kFunctionSubtract = 4,
  kFunctionDivide = 5,
};

// 12 bytes. An operator node is followed by its left operand; its right operand
// starts rightOffset bytes after the node's own start. A wave node is followed
// by its WaveFunction.
struct FunctionNode {
  uint32_t kind = kFunctionConstant;
  int32_t rightOffset = -1;
  float value = 0.0f;
};
static_assert(sizeof(FunctionNode) == 12);

inline constexpr uint16_t kWaveRepeat = 0x1;
inline constexpr uint16_t kWaveMasked = 0x2;
inline constexpr uint32_t kWaveTypeCount = 17;

// 28 bytes, then pointCount floats (a user curve replacing the built-in wave).
struct WaveFunction {
  float phase = 0.0f;
  float period = 1.0f;
  float inversePeriod = 1.0f;
  float amp = 1.0f;
  float maskFactor = 1.0f;
  uint16_t type = 0;
  uint16_t flags = 0;
  uint32_t pointCount = 0;

  // points: the curve's values (count entries), or null for the built-in wave.
  float Evaluate(float t, const float* points) const;
};
static_assert(sizeof(WaveFunction) == 28);

// The names of the built-in waves, by type index (NULL, CONSTANT, NOISE, ...).
const char* GetWaveName(uint32_t type);

// Appends the nodes of the expression; an empty text gives the constant 0.
void ParseFunction(const char* text, std::vector<uint8_t>& out);
// Appends one WaveFunction with its points.
void ParseWaveFunction(const char* text, std::vector<uint8_t>& out);
// The function whose root node starts the span; 0 for a span too short to
// hold what it claims.
float EvaluateFunction(RecordSpan function, float t);
float InterpolateTable(const float* points, uint32_t count, float t);
// The form a definition author fills in where a function belongs.
void WriteFunctionTemplate(std::string& out);
