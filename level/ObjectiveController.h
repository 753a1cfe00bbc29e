#pragma once
// The objective state machine a derived level may run: objectives start, run
// and finish one after another; a failed one is checked again every tick.
#include <cstdint>

class CObjectiveController {
 public:
  enum ObjectiveState : int32_t { kStart = 0, kRunning = 1, kFinished = 2, kAllDone = 4 };

  virtual ~CObjectiveController() = default;

  virtual void SetState(int32_t state) { State = state; }
  virtual bool ShouldReport() { return false; }
  virtual int32_t GetObjectiveCount() = 0;
  virtual bool IsObjectiveMet(int32_t index) = 0;
  virtual void OnObjectiveNotMet(int32_t /*index*/) {}
  // False: the objective is over at once.
  virtual bool StartObjective(int32_t index) = 0;
  // True when the objective has finished.
  virtual bool UpdateObjective(int32_t index, float step) = 0;
  virtual void OnAllObjectivesDone() {}
  virtual void UpdateAllDone(float /*step*/) {}

  // Run by the level's update while the controller exists.
  void Tick(float step);

  int32_t State = kStart;
  uint32_t Spare = 0;
  float TotalTime = 0.0f;
  float StateTime = 0.0f;
  int32_t ObjectiveIndex = 0;
};
