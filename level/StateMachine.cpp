/*
 * Entering a state restarts both timers, going through the virtual SetSubState so that an override
 * sees the reset.
 */
#include "level/StateMachine.h"

void CStateMachine::SetSubState(int32_t value) {
  subState = value;
  subStateTime = 0.0f;
}

void CStateMachine::SetState(int32_t value) {
  state = value;
  stateTime = 0.0f;
  SetSubState(0);
}
