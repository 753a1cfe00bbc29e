/*
 * Declares particle modules, each tied to a block keyword, whose ParseBlock appends a record's
 * bytes to a vector and whose WriteBlock turns such a record back into text. GetPhases reports
 * which calls a module takes part in, and GetParticleBytes the particle stride its fields need.
 * The update calls get the whole system rather than one particle, while InitParticle gets a single
 * index. All the settings arrive through the RecordSpan argument; only the colour blend also keeps
 * data of its own between calls.
 */
#pragma once
// The modules that change how particles look over their lives: 2D and 3D spin,
// and alpha, colour, size and stretch driven by functions.
#include <utility>
#include <vector>

#include "particles/ParticleModule.h"

inline constexpr uint32_t kRotationLinkToSpeed = 0x1;

// Both spin modules use this record. With minSpeed 2 and maxSpeed 6, a first draw of 0.25 gives 2
// + 4 * 0.25 = 3, and a second draw of 0.3, being below 0.5, turns it into -3.
struct RotationRecord {
  float minSpeed = 0.0f;
  float maxSpeed = 0.0f;
  float speedPerLinearSpeed = 0.0f;
  uint32_t flags = 0;
};
// Records are kept as raw bytes, so a changed size would shift whatever is read from them.
static_assert(sizeof(RotationRecord) == 16);

// Followed by the timing function.
struct ColorBlendRecord {
  uint32_t destination1 = 0xFFFFFFFFu;
  uint32_t destination2 = 0xFFFFFFFFu;
  uint8_t blendOverLife = 0;
  // Fills the record out to 4 + 4 + 1 + 3 = 12 bytes with no hidden padding.
  uint8_t spare[3] = {};
};
// The timing function starts right behind these 12 bytes, so this size is also its offset.
static_assert(sizeof(ColorBlendRecord) == 12);

class C2DParticleRotation : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "2DRotation"; }
  uint32_t GetPhases() const override { return kPhaseInit | kPhaseUpdate; }
  uint32_t GetParticleBytes() const override { return kStrideRotation; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;

 protected:
  // The random speed both kinds share: min + (max - min) u, negated on a second draw below 0.5.
  static float RandomSpeed(const RotationRecord& r);
};

// Inherits ParseBlock, WriteBlock and GetPhases, so a 3D block has the same keys and the same
// record as a 2D one. Only the keyword, the stride and the per-particle work differ.
class C3DParticleRotation : public C2DParticleRotation {
 public:
  const char* GetKeyword() const override { return "3DRotation"; }
  uint32_t GetParticleBytes() const override { return kStride3DRotation; }
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
};

// The modules whose whole block is one function of the particle's life.
class CLifeFunctionModule : public CParticleModule {
 public:
  uint32_t GetPhases() const override { return kPhaseUpdate; }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;

 protected:
  // The comment lines before the template.
  virtual const char* GetDescription() const = 0;
};

class CParticleAlphaFunction : public CLifeFunctionModule {
 public:
  const char* GetKeyword() const override { return "AlphaFunction"; }
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;

 protected:
  const char* GetDescription() const override;
};

class CParticleGrowth : public CLifeFunctionModule {
 public:
  const char* GetKeyword() const override { return "GrowthRate"; }
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;

 protected:
  const char* GetDescription() const override;
};

class CParticleSize : public CLifeFunctionModule {
 public:
  const char* GetKeyword() const override { return "ParticleSize"; }
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;

 protected:
  const char* GetDescription() const override;
};

class CParticleSquashAndStretch : public CLifeFunctionModule {
 public:
  const char* GetKeyword() const override { return "StretchAmount"; }
  // Replaces the base stride of the other life function modules, as this one needs a larger
  // particle layout.
  uint32_t GetParticleBytes() const override { return kStrideStretch; }
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;

 protected:
  const char* GetDescription() const override;
};

class CParticleBlendFunction : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "ColorBlendFunction"; }
  // The stateful bit goes with colours_, which is indexed by particle and so cannot be shared
  // between systems.
  uint32_t GetPhases() const override { return kPhaseInit | kPhaseUpdate | kPhaseStateful; }
  // Hands back a new module with an empty colours_; nothing is copied from this one, so the
  // colours must be filled by later InitParticle calls.
  std::unique_ptr<CParticleModule> Clone() const override { return std::make_unique<CParticleBlendFunction>(); }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;

 private:
  // Start and target colour by particle index.
  std::vector<std::pair<uint32_t, uint32_t>> colours_;
};
