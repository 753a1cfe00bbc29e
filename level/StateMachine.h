#pragma once
// The small state machine of doors and cut scenes: a state and a sub-state,
// each with the time spent in it. The owner advances the timers.
#include <cstdint>

class CStateMachine {
 public:
  virtual void SetSubState(int32_t subState);
  // Always starts the state over, sub-state 0 included, even when it is the
  // state already held.
  virtual void SetState(int32_t state);

  int32_t GetState() const { return state; }
  int32_t GetSubState() const { return subState; }

  int32_t state = 0;
  int32_t subState = 0;
  float stateTime = 0.0f;
  float subStateTime = 0.0f;

 protected:
  // Held as a base only; never deleted through this class.
  ~CStateMachine() = default;
};
