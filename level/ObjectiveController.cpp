/*
 * Moves the objectives forward by at most one step of the state machine per tick, asking the
 * derived class to start, update and judge each one.
 */
#include "level/ObjectiveController.h"

#include "framework/FileUtils.h"

void CObjectiveController::Tick(float step) {
  TotalTime += step;
  StateTime += step;
  if (ShouldReport()) DebugPrintf("Objective No. %d, State = %d\n", ObjectiveIndex, State);
  switch (State) {
    case kStart:
      if (ObjectiveIndex < GetObjectiveCount()) SetState(StartObjective(ObjectiveIndex) ? kRunning : kFinished);
      break;
    case kRunning:
      if (UpdateObjective(ObjectiveIndex, step)) SetState(kFinished);
      break;
    case kFinished:
      // The state stays kFinished here, so the callback repeats each tick until the objective
      // counts as met.
      if (!IsObjectiveMet(ObjectiveIndex)) {
        OnObjectiveNotMet(ObjectiveIndex);
      } else if (ObjectiveIndex >= GetObjectiveCount() - 1) {
        SetState(kAllDone);
        OnAllObjectivesDone();
      } else {
        ++ObjectiveIndex;
        SetState(kStart);
      }
      break;
    case kAllDone:
      UpdateAllDone(step);
      break;
    default:
      break;
  }
}
