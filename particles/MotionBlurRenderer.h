/*
 * Declares a particle module that keeps its data in two places. The settings form a plain record
 * that is passed as bytes to the write, bind, init, update and render calls. The position
 * histories and slot counters live in the module object and persist between those calls. The
 * reported phases therefore include the stateful flag beside init, update and render.
 */
#pragma once
// The trail renderer: keeps a short history of positions per particle and
// draws it as one stretched streak or as a row of facing sprites.
#include <vector>

#include "particles/ParticleModule.h"

class CTexture;

// Each option is a separate bit, so they combine by OR: locking the tail of a single streak gives
// 0x4 | 0x10 = 0x14.
inline constexpr uint32_t kBlurUseHeadColor = 0x1;
inline constexpr uint32_t kBlurUseTailColor = 0x2;
inline constexpr uint32_t kBlurLockTail = 0x4;
inline constexpr uint32_t kBlurCamera = 0x8;
inline constexpr uint32_t kBlurSingleStreak = 0x10;
inline constexpr uint32_t kBlurUniformFade = 0x20;

// Six four-byte fields fill the 24 bytes without padding; a new or resized field changes the
// stored layout and trips the assertion below.
struct MotionBlurRecord {
  uint32_t flags = 0;
  uint32_t tailColour = 0xFFFFFFFFu;
  uint32_t headColour = 0xFFFFFFFFu;
  float streakDelay = 0.0f;
  float segmentSpacing = 1.0f;
  int32_t maxSegments = 1;
};
static_assert(sizeof(MotionBlurRecord) == 24);

// History samples are kept for at most this many ticks.
inline constexpr uint32_t kMaxBlurSlots = 1024;

class CMotionBlurRenderer : public CParticleModule {
 public:
  const char* GetKeyword() const override { return "MotionBlurRenderer"; }
  uint32_t GetPhases() const override { return kPhaseInit | kPhaseUpdate | kPhaseRender | kPhaseStateful; }
  // Nothing is copied from this object: the clone starts with empty histories, one slot and
  // current slot 0.
  std::unique_ptr<CParticleModule> Clone() const override { return std::make_unique<CMotionBlurRenderer>(); }
  uint32_t GetParticleBytes() const override { return kStrideBase; }
  void ParseBlock(const char* text, std::vector<uint8_t>& out) const override;
  void WriteBlock(RecordSpan record, std::string& out) const override;
  void Bind(RecordSpan record, CParticleSystem& system) override;
  void InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index, const COrientation& pose,
                    const TVector& velocity, CBoundedObject* group) override;
  void UpdateParticles(CParticleSystem& system, RecordSpan record, float dt) override;
  void RenderParticles(CParticleSystem& system, RecordSpan record, CParticleRenderContext& context) override;

  uint32_t GetSlotCount() const { return slotCount_; }

 private:
  TVector SamplePoint(const TVector& position, uint32_t flags) const;
  TVector ToWorld(const TVector& sample, uint32_t flags) const;
  std::vector<TVector>& History(uint32_t index);
  void DrawSegments(const MotionBlurRecord& r, const std::vector<TVector>& history, float size,
                    CTexture* texture, uint32_t head, uint32_t tail, CParticleRenderContext& context);

  std::vector<std::vector<TVector>> histories_;
  uint32_t slotCount_ = 1;
  uint32_t currentSlot_ = 0;
  std::vector<TVector> segments_;
};
