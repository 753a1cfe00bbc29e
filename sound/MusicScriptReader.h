#pragma once
// The music script text: named routines of simple steps and named numeric
// variables. The game calls routines by name at moments of play and sets
// variables; the script decides what plays. The format is described at the
// top of MusicScriptReader.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class MusicStepKind : uint8_t {
  kPlay,  // segment, loop
  kStop,
  kVolume,  // variable (hundredths of a decibel)
  kSet,  // variable, value
};

struct MusicScriptStep {
  MusicStepKind kind = MusicStepKind::kStop;
  std::string segment;
  bool loop = false;
  int32_t variable = -1;  // index into the variables
  int32_t value = 0;
  // The step runs only while this variable holds guardValue; -1 always runs.
  int32_t guardVariable = -1;
  int32_t guardValue = 0;
};

struct MusicScriptRoutine {
  std::string name;
  std::vector<MusicScriptStep> steps;
};

struct MusicScriptVariable {
  std::string name;
  int32_t initial = 0;
};

struct MusicScriptData {
  std::vector<MusicScriptVariable> variables;
  std::vector<MusicScriptRoutine> routines;

  int32_t FindVariable(const std::string& name) const;
  const MusicScriptRoutine* FindRoutine(const std::string& name) const;
};

inline constexpr size_t kMaxMusicScriptBytes = 64 * 1024;
inline constexpr size_t kMaxMusicScriptNames = 256;  // routines, and variables
inline constexpr size_t kMaxMusicRoutineSteps = 64;
inline constexpr size_t kMaxMusicNameLength = 64;

// False (out left empty) for a text that breaks the format; one line on the
// debug output says where.
bool ReadMusicScript(const char* text, size_t size, MusicScriptData& out);
