#pragma once
// The building block of every particle effect: a module parses one block of a
// definition into a parameter record of bytes, and then initialises, moves,
// recolours or draws the particles of any system that uses that record. One
// prototype of each kind lives in the module registry; stateful kinds hand
// each system a clone of its own.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "level/ParamText.h"

class CBoundedObject;
class CParticleSystem;
class CParticleRenderContext;

// Phase mask bits.
inline constexpr uint32_t kPhaseInit = 0x1;
inline constexpr uint32_t kPhaseUpdate = 0x2;
inline constexpr uint32_t kPhaseRender = 0x4;
inline constexpr uint32_t kPhaseEmitter = 0x8;
inline constexpr uint32_t kPhaseStateful = 0x10;

// Byte offsets of the particle record fields; a record holds the prefix its
// system's stride allows, so optional fields are guarded by these sizes.
namespace particle_field {
inline constexpr uint32_t kNext = 0;
inline constexpr uint32_t kLife = 4;
inline constexpr uint32_t kLifeRate = 8;
inline constexpr uint32_t kPosition = 12;
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kColour = 28;
inline constexpr uint32_t kVelocity = 32;
inline constexpr uint32_t kInverseMass = 44;
inline constexpr uint32_t kStretch = 48;
inline constexpr uint32_t kAngle = 52;
inline constexpr uint32_t kAngularSpeed = 56;
inline constexpr uint32_t kOrientation = 60;
inline constexpr uint32_t kRotationAxis = 96;
}  // namespace particle_field

// Strides that make the optional fields present.
inline constexpr uint32_t kStrideBase = 32;
inline constexpr uint32_t kStrideVelocity = 44;
inline constexpr uint32_t kStrideMass = 48;
inline constexpr uint32_t kStrideStretch = 52;
inline constexpr uint32_t kStrideRotation = 60;
inline constexpr uint32_t kStride3DRotation = 108;

// A module's parameter record inside a definition. Readers never go past size:
// fields beyond the end read as zero, so a short record is harmless.
struct RecordSpan {
  const uint8_t* data = nullptr;
  uint32_t size = 0;

  // The fixed part of a record as its struct (zero beyond the end).
  template <typename T>
  T Read() const {
    T value{};
    std::memcpy(&value, data, size < sizeof(T) ? size : sizeof(T));
    return value;
  }
  // What follows the first offset bytes (a function behind a fixed part).
  RecordSpan From(uint32_t offset) const {
    if (offset >= size) return {nullptr, 0};
    return {data + offset, size - offset};
  }
};

template <typename T>
void AppendRecord(std::vector<uint8_t>& out, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Kind codes of ListParameters.
inline constexpr uint32_t kParameterInteger = 1;
inline constexpr uint32_t kParameterFloat = 2;
inline constexpr uint32_t kParameterVector = 3;
inline constexpr uint32_t kParameterShape = 7;
inline constexpr uint32_t kParameterFunction = 8;

class CParticleModule {
 public:
  virtual ~CParticleModule() = default;
  virtual const char* GetKeyword() const = 0;
  virtual uint32_t GetPhases() const = 0;
  // A fresh per-system copy of a stateful kind; null for stateless kinds.
  virtual std::unique_ptr<CParticleModule> Clone() const { return nullptr; }
  virtual uint32_t GetParticleBytes() const = 0;
  virtual void ParseBlock(const char* text, std::vector<uint8_t>& out) const {
    (void)text;
    (void)out;
  }
  virtual void WriteBlock(RecordSpan record, std::string& out) const {
    (void)record;
    (void)out;
  }
  virtual void Bind(RecordSpan record, CParticleSystem& system) {
    (void)record;
    (void)system;
  }
  virtual void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                            const TVector& velocity, CBoundedObject* group) {
    (void)system;
    (void)record;
    (void)index;
    (void)pose;
    (void)velocity;
    (void)group;
  }
  virtual void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) {
    (void)system;
    (void)record;
    (void)dt;
  }
  virtual void RenderParticles(CParticleSystem& system, RecordSpan record, CParticleRenderContext& context) {
    (void)system;
    (void)record;
    (void)context;
  }
  virtual void DrawDebug(CParticleRenderContext& context, CParticleSystem& system, RecordSpan record) {
    (void)context;
    (void)system;
    (void)record;
  }
  virtual void ListParameters(std::vector<std::string>& names, std::vector<uint32_t>& kinds) const {
    (void)names;
    (void)kinds;
  }
  // The parameter's bytes; false for an index the module does not have.
  virtual bool GetParameter(uint32_t index, std::vector<uint8_t>& out, RecordSpan record) const {
    (void)index;
    (void)out;
    (void)record;
    return false;
  }
};

// A draw in 0..1 inclusive: platform::Random() / 32767.
float RandomUnit();
// "" for a set option, "//" for one that is off (the writers' prefix).
const char* OptionPrefix(bool on);
// The colour word's bytes in memory order blue, green, red, alpha.
void SetColorBytes(uint32_t& colour, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
inline uint32_t ColorRed(uint32_t colour) { return (colour >> 16) & 0xFF; }
inline uint32_t ColorGreen(uint32_t colour) { return (colour >> 8) & 0xFF; }
inline uint32_t ColorBlue(uint32_t colour) { return colour & 0xFF; }
inline uint32_t ColorAlpha(uint32_t colour) { return colour >> 24; }
// Truncates toward zero and clamps into 0..255.
uint32_t ClampChannel(float value);
// A random unit vector from the mesh code's table of unit normals.
TVector RandomUnitVector();
