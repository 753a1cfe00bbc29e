// Feeds fuzz input to the music-script reader. An accepted script must only
// name declared variables and confined segment paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Path.h"
#include "sound/MusicScriptReader.h"

// Runs one input through ReadMusicScript and aborts when the result breaks a rule. A refused
// script must leave no routines or variables behind, and an accepted one is checked step by step.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MusicScriptData script;
  if (!ReadMusicScript(reinterpret_cast<const char*>(data), size, script)) {
    if (!script.routines.empty() || !script.variables.empty()) std::abort();
    return 0;
  }
  // Kept signed so that an index of -1 compares as below the count; against a size_t it would
  // become a huge value and abort.
  const auto variables = static_cast<int32_t>(script.variables.size());
  for (const MusicScriptRoutine& routine : script.routines) {
    if (routine.steps.size() > kMaxMusicRoutineSteps) std::abort();
    for (const MusicScriptStep& step : routine.steps) {
      // With two variables declared, 0 and 1 pass and 2 aborts. Negative indices pass here and are
      // refused below only for kVolume and kSet.
      if (step.guardVariable >= variables || step.variable >= variables) std::abort();
      if (step.kind == MusicStepKind::kPlay && !platform::IsConfinedPath(step.segment)) std::abort();
      if ((step.kind == MusicStepKind::kVolume || step.kind == MusicStepKind::kSet) && step.variable < 0) std::abort();
    }
  }
  return 0;
}
