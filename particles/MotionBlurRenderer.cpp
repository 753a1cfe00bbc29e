/*
 * Draws a trail behind particles from a short history of their positions. Bind sizes the history
 * and must come first; InitParticle fills a particle's slots with its birth position, and each
 * update overwrites one slot. The slots form a ring, and currentSlot_, shared by all particles,
 * marks the newest sample. Rendering draws either one stretched sprite back to the oldest sample
 * or a row of sprites spaced along the path. With camera blur on, samples are stored in camera
 * space and turned back to world space when drawn.
 */
#include "particles/MotionBlurRenderer.h"

#include <algorithm>
#include <cmath>

#include "framework/Camera.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "particles/InitialValueModules.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystem.h"

namespace {

constexpr float kDefaultTick = 0.033f;

const TCamera* CurrentCamera() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetCurrentCamera() : nullptr;
}

// Each channel of a + (b - a) i / n, truncated and clamped.
uint32_t BlendColour(uint32_t a, uint32_t b, uint32_t i, uint32_t n) {
  uint32_t out = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF);
    const float cb = static_cast<float>((b >> shift) & 0xFF);
    out |= ClampChannel(ca + (cb - ca) * static_cast<float>(i) / static_cast<float>(n)) << shift;
  }
  return out;
}

// Leaves alpha alone and divides only the other three channels: 0xFF804020 divided by 4 becomes
// 0xFF201008. The count must not be zero.
uint32_t DivideColour(uint32_t colour, uint32_t n) {
  uint32_t out = colour & 0xFF000000u;
  for (uint32_t shift = 0; shift < 24; shift += 8) {
    out |= ClampChannel(static_cast<float>((colour >> shift) & 0xFF) / static_cast<float>(n)) << shift;
  }
  return out;
}

}  // namespace

void CMotionBlurRenderer::ParseBlock(const char* text, std::vector<uint8_t>& out) const {
  MotionBlurRecord r;
  const std::pair<uint32_t, const char*> options[] = {
      {kBlurUseHeadColor, "UseHeadColor"},        {kBlurUseTailColor, "UseTailColor"},
      {kBlurLockTail, "LockTailPosition"},        {kBlurCamera, "EnableCameraBlur"},
      {kBlurSingleStreak, "RenderAsSingleStreak"}, {kBlurUniformFade, "UniformFadeOnSegments"}};
  for (const auto& [bit, word] : options) {
    if (HasKey(text, word)) r.flags |= bit;
  }
  r.tailColour = GetColor(text, "TailColor");
  r.headColour = GetColor(text, "HeadColor");
  r.streakDelay = std::max(0.0f, GetFloat(text, "StreakDelay"));
  r.segmentSpacing = GetFloat(text, "SegmentSpacing");
  // Written as a negated test so that a NaN is replaced along with zero and negative values.
  if (!(r.segmentSpacing > 0.0f)) r.segmentSpacing = 1.0f;
  r.maxSegments = static_cast<int32_t>(GetFloat(text, "MaxSegments"));
  // Only zero is replaced. A negative count is kept, and DrawSegments then draws nothing.
  if (r.maxSegments == 0) r.maxSegments = 1;
  AppendRecord(out, r);
}

void CMotionBlurRenderer::WriteBlock(RecordSpan record, std::string& out) const {
  const MotionBlurRecord r = record.Read<MotionBlurRecord>();
  out += "  // Flags (put a '//' before flag to disable).\r\n";
  const std::pair<uint32_t, const char*> lines[] = {
      {kBlurUseHeadColor, "UseHeadColor // specify to set the head of the streak to the head color."},
      {kBlurUseTailColor, "UseTailColor // specify to set the tail of the streak to the tail color."},
      {kBlurLockTail, "LockTailPosition // specify to lock the tail position to the particle's initial position."},
      {kBlurCamera, "EnableCameraBlur // specify to blur the particles relative to the camera."},
      {kBlurSingleStreak,
       "RenderAsSingleStreak // specify to render blur by stretching the sprite, otherwise a series of facing "
       "sprites will be used."},
      {kBlurUniformFade,
       "UniformFadeOnSegments // for segmented rendering, fades the segments by how many are used, so that the "
       "particle always emits the same brightness."}};
  // Options that are off are written too, with a different prefix, so the block always lists all
  // the choices.
  for (const auto& [bit, line] : lines) AppendFormat(out, "  %s%s\r\n", OptionPrefix((r.flags & bit) != 0), line);
  out += "  \r\n";
  out += "  HeadColor = ";
  AppendColourValues(r.headColour, out);
  out += "\r\n  TailColor = ";
  AppendColourValues(r.tailColour, out);
  out += "\r\n";
  AppendFormat(out, "  StreakDelay = %f // how long in seconds the motion blur lasts.\r\n", r.streakDelay);
  AppendFormat(out,
               "  SegmentSpacing = %f // how much to space the particle out (relative to its size) a value of 1 "
               "means they touch.\r\n",
               r.segmentSpacing);
  AppendFormat(out,
               "  MaxSegments = %d // cap on the number of segments rendered (will end up shortening the delay "
               "period)\r\n",
               r.maxSegments);
}

void CMotionBlurRenderer::Bind(RecordSpan record, CParticleSystem&) {
  const MotionBlurRecord r = record.Read<MotionBlurRecord>();
  currentSlot_ = 0;
  histories_.clear();
  if ((r.flags & kBlurLockTail) != 0) {
    // A locked tail needs just the birth position. UpdateParticles leaves it untouched, and with
    // one slot the oldest sample is always slot 0.
    slotCount_ = 1;
  } else {
    CGameWorld* world = GetGameWorld();
    const float tick = world != nullptr && world->GetTickLength() > 0.0f ? world->GetTickLength() : kDefaultTick;
    // One slot per tick, rounded up: a delay of 0.1 at a tick of 0.033 needs 4 slots. A delay of 0
    // still gives 1, since slotCount_ is used as a divisor, and the upper limit is applied before
    // the conversion to an integer.
    const float slots = std::ceil(r.streakDelay / tick);
    slotCount_ = slots >= 1.0f ? static_cast<uint32_t>(std::min(slots, static_cast<float>(kMaxBlurSlots))) : 1;
  }
  segments_.clear();
  if ((r.flags & kBlurSingleStreak) == 0 && r.maxSegments > 0) {
    segments_.reserve(std::min<uint32_t>(static_cast<uint32_t>(r.maxSegments), kMaxBlurSlots));
  }
}

TVector CMotionBlurRenderer::SamplePoint(const TVector& position, uint32_t flags) const {
  // Without the flag, or when there is no current camera, the position is used as it stands.
  const TCamera* camera = (flags & kBlurCamera) != 0 ? CurrentCamera() : nullptr;
  return camera != nullptr ? camera->frame.InverseTransformPoint(position) : position;
}

TVector CMotionBlurRenderer::ToWorld(const TVector& sample, uint32_t flags) const {
  const TCamera* camera = (flags & kBlurCamera) != 0 ? CurrentCamera() : nullptr;
  return camera != nullptr ? camera->frame.TransformPoint(sample) : sample;
}

std::vector<TVector>& CMotionBlurRenderer::History(uint32_t index) {
  // Grows on demand and may move the outer vector, so a reference from an earlier call must not be
  // kept across this one.
  if (histories_.size() <= index) histories_.resize(index + 1);
  return histories_[index];
}

void CMotionBlurRenderer::InitParticle(CParticleSystem& system, RecordSpan record, uint32_t index,
                                       const COrientation&, const TVector&, CBoundedObject*) {
  const MotionBlurRecord r = record.Read<MotionBlurRecord>();
  std::vector<TVector>& history = History(index);
  // Filling all the slots makes the trail start with no length and wipes samples left at this
  // index. It also means that the current place in the ring does not matter for a new particle.
  history.assign(slotCount_, SamplePoint(system.Particle(index).Position(), r.flags));
}

void CMotionBlurRenderer::UpdateParticles(CParticleSystem& system, RecordSpan record, float) {
  const MotionBlurRecord r = record.Read<MotionBlurRecord>();
  if ((r.flags & kBlurLockTail) != 0) return;
  // Moves on once per update, before the loop, so that all live particles write the same slot.
  currentSlot_ = (currentSlot_ + 1) % slotCount_;
  system.ForEachLive([&](uint32_t index, ParticleRef p) {
    std::vector<TVector>& history = History(index);
    // Catches live particles that have no history of the right size, for instance after Bind has
    // cleared them.
    if (history.size() != slotCount_) history.assign(slotCount_, SamplePoint(p.Position(), r.flags));
    history[currentSlot_] = SamplePoint(p.Position(), r.flags);
  });
}

void CMotionBlurRenderer::RenderParticles(CParticleSystem& system, RecordSpan record,
                                          CParticleRenderContext& context) {
  const MotionBlurRecord r = record.Read<MotionBlurRecord>();
  const uint32_t frame = context.GetFrameCounter();
  system.ForEachLive([&](uint32_t index, ParticleRef p) {
    // Draws only particles tagged for this frame. An index beyond the histories has not been
    // sampled yet, so there is nothing to draw from.
    if (!system.IsTaggedForFrame(index, frame) || index >= histories_.size()) return;
    const std::vector<TVector>& history = histories_[index];
    if (history.size() != slotCount_) return;
    const uint32_t head = (r.flags & kBlurUseHeadColor) != 0 ? r.headColour : p.Colour();
    const uint32_t tail = (r.flags & kBlurUseTailColor) != 0 ? r.tailColour : p.Colour();
    CTexture* texture = system.FrameFor(index, p.Life());
    const float s = p.Size();
    if ((r.flags & kBlurSingleStreak) != 0) {
      // The slot after the newest is the next to be overwritten and so the oldest. With 4 slots
      // and the newest in 3, the oldest is in 0.
      const TVector oldest = ToWorld(history[(currentSlot_ + 1) % slotCount_], r.flags);
      const float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
      context.DrawStreakSprite(oldest, p.Position(), s, texture, head, tail, rect);
      return;
    }
    DrawSegments(r, history, s, texture, head, tail, context);
  });
}

void CMotionBlurRenderer::DrawSegments(const MotionBlurRecord& r, const std::vector<TVector>& history, float size, CTexture* texture, uint32_t head, uint32_t tail,
                                       CParticleRenderContext& context) {
  // A SegmentSpacing of 1 and a size of 0.5 put the sprites 1 unit apart.
  const float spacing = r.segmentSpacing * size * 2.0f;
  if (!(spacing > 0.0f) || r.maxSegments <= 0) return;
  const uint32_t maxPoints = std::min<uint32_t>(static_cast<uint32_t>(r.maxSegments), kMaxBlurSlots);
  segments_.clear();
  // The newest sample is placed first, so the count below is at least 1 and safe to divide by.
  segments_.push_back(history[currentSlot_]);
  for (uint32_t step = 1; step < slotCount_ && segments_.size() < maxPoints; ++step) {
    // Walks back in time; adding slotCount_ first keeps the unsigned subtraction from wrapping
    // below zero.
    const TVector& q = history[(currentSlot_ + slotCount_ - step) % slotCount_];
    const TVector last = segments_.back();
    const TVector d = q - last;
    const float length = d.FastLength();
    // The last placed point stays put when a sample is too near, so several short moves add up
    // until they exceed one spacing.
    if (!(length > spacing)) continue;
    const float room = static_cast<float>(maxPoints - segments_.size());
    // Truncated to whole steps: 3.5 units at spacing 1 places points at 1, 2 and 3, and the next
    // sample is measured from the one at 3. The room left keeps the total within maxPoints.
    const uint32_t n = static_cast<uint32_t>(std::min(room, length / spacing));
    for (uint32_t j = 1; j <= n; ++j) segments_.push_back(last + d * (static_cast<float>(j) * spacing / length));
  }
  const uint32_t count = static_cast<uint32_t>(segments_.size());
  if ((r.flags & kBlurUniformFade) != 0) {
    // Shares the brightness among the sprites actually placed, so this has to wait until the count
    // is known.
    head = DivideColour(head, count);
    tail = DivideColour(tail, count);
  }
  for (uint32_t i = 0; i < count; ++i) {
    // With 4 sprites the blend runs 0, 1/4, 1/2, 3/4: the first has the pure head colour and the
    // last is still a quarter head.
    context.DrawPointSprite(ToWorld(segments_[i], r.flags), size, texture, BlendColour(head, tail, i, count));
  }
}
