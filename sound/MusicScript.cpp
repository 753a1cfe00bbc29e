/*
 * Runs the routines of a parsed script: CallRoutine looks one up by name and passes its steps in
 * order to RunStep, which drives the performance or changes a variable. The reader has already
 * turned variable names into indexes, and values_ runs parallel to data_.variables, so a step's
 * index fits both. Without a performance, routines do nothing and variables cannot be set.
 */
#include "sound/MusicScript.h"

#include "platform/Path.h"
#include "sound/MusicPerformance.h"

CMusicScript::CMusicScript(MusicScriptData data, std::string folder) : data_(std::move(data)), folder_(std::move(folder)) {
  for (const MusicScriptVariable& variable : data_.variables) values_.push_back(variable.initial);
}

bool CMusicScript::Init(CMusicPerformance* performance) {
  performance_ = performance;
  return performance_ != nullptr;
}

void CMusicScript::CallRoutine(const std::string& name) {
  if (!performance_) return;
  const MusicScriptRoutine* routine = data_.FindRoutine(name);
  if (!routine) return;
  for (const MusicScriptStep& step : routine->steps) {
    // The guard is tested when its step is reached, so a set step earlier in the same routine
    // counts: after "set x 2", a step guarded by "when x 2" runs.
    if (step.guardVariable >= 0 && values_[static_cast<size_t>(step.guardVariable)] != step.guardValue) continue;
    RunStep(step);
  }
}

void CMusicScript::RunStep(const MusicScriptStep& step) {
  switch (step.kind) {
    case MusicStepKind::kPlay:
      // The reader let only confined relative names through.
      performance_->PlaySegment(platform::ResolvePath(folder_ + "/" + step.segment), step.loop);
      break;
    case MusicStepKind::kStop: performance_->StopSegment(); break;
    case MusicStepKind::kVolume: performance_->SetVolume(values_[static_cast<size_t>(step.variable)]); break;
    case MusicStepKind::kSet: values_[static_cast<size_t>(step.variable)] = step.value; break;
  }
}

int32_t CMusicScript::SetVariableNumber(const std::string& name, int32_t value) {
  if (!performance_) return kMusicNotInitialized;
  const int32_t index = data_.FindVariable(name);
  if (index < 0) return kMusicVariableNotFound;
  values_[static_cast<size_t>(index)] = value;
  return kMusicOk;
}

bool CMusicScript::GetVariableNumber(const std::string& name, int32_t& value) const {
  const int32_t index = data_.FindVariable(name);
  if (index < 0) return false;
  value = values_[static_cast<size_t>(index)];
  return true;
}
