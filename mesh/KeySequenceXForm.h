#pragma once
// Plays a named sequence (or the raw key track) on every node it drives: each
// node samples its own key track at the sequence's track time.
#include <cstdint>

#include "mesh/XFormControlOp.h"

struct AnimSequence;

class CKeySequenceXForm : public CXFormControlOp {
 public:
  CKeySequenceXForm() : CXFormControlOp(kKeySequence, 0) {}

  const char* GetName() const override;
  void Evaluate(COrientation& out, CXFormNode& node, int operandIndex) override;
  float Weight(CXFormNode& node, int operandIndex) override;
  void Update(float dt) override;

  void Start(const AnimSequence* sequence, float time, float rate);
  // 1.0 while the event range eventId of the sequence covers the current frame.
  float GetEventWeight(uint32_t eventId) const;

  const AnimSequence* GetSequence() const { return sequence_; }
  // Unwrapped play time in seconds.
  float GetTime() const { return time_; }
  void SetTime(float time) { time_ = time; }
  float GetRate() const { return rate_; }

 private:
  // The time at which node's track is sampled; false when there is nothing to
  // sample (no track, or a sequence without a key range).
  bool GetTrackTime(const CXFormNode& node, float& trackTime) const;

  const AnimSequence* sequence_ = nullptr;
  float time_ = 0.0f;
  float rate_ = 1.0f;
};
