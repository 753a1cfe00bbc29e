#pragma once
// A parsed particle definition: system-wide properties and one entry per
// module block, each pointing at the parameter record its module parsed. The
// resource registry owns definitions; every system made from one shares it
// read-only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "particles/ParticleModule.h"

class CResourceRegistry;
struct ResourceFile;

// Option bits.
inline constexpr uint32_t kParticleTagRender = 0x1;
inline constexpr uint32_t kParticleVisCheckOnCreation = 0x2;
inline constexpr uint32_t kParticleLightOnCreation = 0x4;
inline constexpr uint32_t kParticleAnimateTextures = 0x8;
inline constexpr uint32_t kParticleGlobalSystem = 0x10;
inline constexpr uint32_t kParticleAdditiveTextures = 0x20;
inline constexpr uint32_t kParticleAnimatePingPong = 0x40;
inline constexpr uint32_t kParticleClipWithinRange = 0x80;
inline constexpr uint32_t kParticleWrapWithinRange = 0x100;
inline constexpr uint32_t kParticleShadeWithEmitterColor = 0x200;
inline constexpr uint32_t kParticleTickGeneratorsSeparate = 0x400;
inline constexpr uint32_t kParticleScaleInitialSize = 0x800;

inline constexpr size_t kParticleNameSize = 32;
inline constexpr size_t kParticleSourceArtSize = 64;
inline constexpr size_t kParticleKeywordSize = 32;

struct ParticleSystemHeader {
  char name[kParticleNameSize] = {};
  uint32_t options = 0;
  // A material slot of the owning mesh, or -1 (always so from the text parser).
  int32_t textureHandle = -1;
  char sourceArt[kParticleSourceArtSize] = {};
  int32_t numTextureAnimationLoops = 0;
  int32_t maxParticlesLowDetail = 0;
  int32_t maxParticlesHighDetail = 0;
  float minPixels = 0.0f;
  float maxPixels = 1.0f;
  float inversePixelRange = 1.0f;
  float defaultParticleSize = 0.0f;
  // Life lost per second: 1 / DefaultLifespan, or the value as read when not above 0.
  float lifeRate = 0.0f;
  float emitScalarReference = 1.0f;
  float inverseEmitScalarReference = 1.0f;
  float minEmitScalar = 0.0f;
  float maxEmitScalar = 0.0f;
  uint32_t stride = 0;
  float range = 0.0f;
  uint32_t moduleCount = 0;
};

struct ParticleModuleEntry {
  char keyword[kParticleKeywordSize] = {};
  uint32_t offset = 0;  // into the record bytes
  uint32_t size = 0;
};

class ParticleSystemDesc {
 public:
  ParticleSystemHeader header;
  std::vector<ParticleModuleEntry> entries;
  std::vector<uint8_t> records;

  bool HasOption(uint32_t bit) const { return (header.options & bit) != 0; }
  RecordSpan GetRecord(uint32_t entry) const;
};

std::unique_ptr<ParticleSystemDesc> ParseParticleSystem(const char* text);
void WriteParticleSystem(const ParticleSystemDesc& desc, std::string& out);
// One module block: keyword, " = {", the module's lines and "}".
void WriteModuleBlock(const CParticleModule& module, RecordSpan record, std::string& out);
// The developer template of every module with its keys.
void WriteParticleTemplate(std::string& out);
bool WriteParticleTemplateFile(const char* fileName);

// The resource registry's loader of .psys entries.
void* LoadParticleSystemResource(const ResourceFile& file);
void RegisterParticleLoader(CResourceRegistry& registry);
