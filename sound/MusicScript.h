#pragma once
// A loaded music script: its routines, its variables' current values and the
// performance its steps play through.
#include <cstdint>
#include <string>
#include <vector>

#include "sound/MusicScriptReader.h"

class CMusicPerformance;

// Results of SetVariableNumber.
inline constexpr int32_t kMusicOk = 0;
inline constexpr int32_t kMusicVariableNotFound = static_cast<int32_t>(0x8878121Au);
inline constexpr int32_t kMusicNotInitialized = static_cast<int32_t>(0x88781162u);

class CMusicScript {
 public:
  // folder: where the script's segment files lie.
  CMusicScript(MusicScriptData data, std::string folder);

  // False without a performance.
  bool Init(CMusicPerformance* performance);
  // Runs the routine's steps; a routine the script lacks does nothing.
  void CallRoutine(const std::string& name);
  int32_t SetVariableNumber(const std::string& name, int32_t value);
  // False when the script has no such variable.
  bool GetVariableNumber(const std::string& name, int32_t& value) const;

 private:
  void RunStep(const MusicScriptStep& step);

  MusicScriptData data_;
  std::string folder_;
  std::vector<int32_t> values_;
  CMusicPerformance* performance_ = nullptr;
};
