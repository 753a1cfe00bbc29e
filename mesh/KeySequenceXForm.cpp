/*
 * Advances one play time and lets each driven node sample its own key track at the matching
 * moment. The sequence turns play time into a frame, and the track's frame length turns that frame
 * into track time; with no sequence set, play time is used directly. Changes made through Start or
 * Update invalidate the nodes so that they are evaluated again.
 */
#include "mesh/KeySequenceXForm.h"

#include <cmath>
#include <cstdio>

#include "mesh/AnimSequence.h"
#include "mesh/KeyTrack.h"
#include "mesh/XFormNode.h"

namespace {

// Event tests do not fire in the first moments of play.
constexpr float kEventStartDelay = 0.05f;

// Truncates a frame position to a whole frame; positions outside the u32
// range (or NaN) give the nearest bound.
uint32_t TruncateFrame(float frame) {
  if (!(frame > 0.0f)) return 0;
  if (frame >= 4294967296.0f) return UINT32_MAX;
  return static_cast<uint32_t>(frame);
}

}  // namespace

const char* CKeySequenceXForm::GetName() const {
  if (sequence_ == nullptr) return "Key Sequence XForm";
  char* buffer = SharedNameBuffer();
  std::snprintf(buffer, kNameBufferSize, "Key Sequence XForm, \"%s\"", sequence_->name);
  return buffer;
}

bool CKeySequenceXForm::GetTrackTime(const CXFormNode& node, float& trackTime) const {
  const KeyTrack* track = node.GetKeyTrack();
  if (track == nullptr) return false;
  if (sequence_ == nullptr) {
    trackTime = time_;
    return true;
  }
  const AnimSequence* range = sequence_->FindChild(AnimSequence::kKeyRange, 0);
  if (range == nullptr) return false;
  // A range starting at frame 10 with 30 fps and a wrapped time of 0.5 gives frame 25; on a track
  // of 1/30 second per frame that is 0.833 seconds.
  const float frame = static_cast<float>(range->startFrame) + sequence_->WrapTime(time_) * range->framesPerSecond;
  trackTime = frame * track->GetSecondsPerFrame();
  return true;
}

void CKeySequenceXForm::Evaluate(COrientation& out, CXFormNode& node, int) {
  float trackTime = 0.0f;
  // With nothing to sample, out keeps what the caller put there.
  if (GetTrackTime(node, trackTime)) node.GetKeyTrack()->Sample(trackTime, out);
}

float CKeySequenceXForm::Weight(CXFormNode& node, int) {
  float trackTime = 0.0f;
  if (!GetTrackTime(node, trackTime)) return 1.0f;
  return node.GetKeyTrack()->SampleWeight(trackTime);
}

void CKeySequenceXForm::Update(float dt) {
  // A paused sequence leaves the nodes valid, which spares evaluating an unchanged pose.
  if (rate_ == 0.0f) return;
  time_ += dt * rate_;
  InvalidateNodes();
}

void CKeySequenceXForm::Start(const AnimSequence* sequence, float time, float rate) {
  sequence_ = sequence;
  time_ = time;
  rate_ = rate;
  InvalidateNodes();
}

// Takes the first event with this id; later events sharing the id are not consulted.
float CKeySequenceXForm::GetEventWeight(uint32_t eventId) const {
  if (sequence_ == nullptr || time_ < kEventStartDelay) return 0.0f;
  const AnimSequence* event = nullptr;
  for (uint32_t n = 0;; ++n) {
    event = sequence_->FindChild(AnimSequence::kEvent, n);
    if (event == nullptr) return 0.0f;
    if (event->argument == eventId) break;
  }
  const AnimSequence* range = event->FindEventReference();
  if (range == nullptr) return 0.0f;
  // The time wraps over the reference record's duration but by the event's own loop mode, so an
  // event may repeat differently from its range.
  const float position = range->WrapTimeByMode(time_, event->loopMode) * range->framesPerSecond;
  const uint32_t frame = TruncateFrame(position + static_cast<float>(range->startFrame));
  // Summed in 64 bits so that a large start plus count cannot wrap around. The end frame itself is
  // excluded.
  const uint64_t end = static_cast<uint64_t>(event->startFrame) + event->frameCount;
  return event->startFrame <= frame && frame < end ? 1.0f : 0.0f;
}
