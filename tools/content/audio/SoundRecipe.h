#pragma once
// A sound described as text: layers of waves and noise, each with its own
// envelope, mixed into one mono track. The format is described at the top of
// SoundRecipe.cpp; SoundSynth turns a recipe into samples.
#include <cstdint>
#include <string>
#include <vector>

enum class VoiceWave : uint8_t { kSine, kSquare, kSaw, kNoise };

struct SoundVoice {
  VoiceWave wave = VoiceWave::kSine;
  // Frequencies in Hz: from `frequency` to `sweepTo` over the voice's span
  // (equal when the voice does not sweep). Noise has none.
  double frequency = 0.0;
  double sweepTo = 0.0;
  // A melody instead of one pitch: each note lasts `beat` seconds; 0 is a rest.
  std::vector<double> notes;
  double beat = 0.0;
  double amplitude = 0.5;
  double start = 0.0;
  double duration = -1.0;  // to the end of the sound when negative
  double attack = 0.005;
  double release = 0.02;
  double tremolo = 0.0;  // Hz of a slow swell in loudness; 0 for none
  double lowpass = 0.0;  // Hz of a one-pole low-pass filter; 0 for none
  uint32_t seed = 1;     // of the noise
};

struct SoundRecipe {
  std::string path;  // below the data folder; ".wav" or ".ogg"
  uint32_t rate = 22050;
  double length = 0.0;
  std::vector<SoundVoice> voices;
  int line = 0;  // where the recipe starts in its source
};

inline constexpr uint32_t kMinRecipeRate = 8000;
inline constexpr uint32_t kMaxRecipeRate = 48000;
inline constexpr double kMaxRecipeLength = 60.0;

// False (with a line on the debug output naming the source and the line) for
// a text that breaks the format; out holds the recipes read before that.
bool ReadSoundRecipes(const std::string& text, const std::string& sourceName, std::vector<SoundRecipe>& out);

// The frequency of a note name such as A4 (440 Hz), C#3 or Bb2; 0 for "-"
// (a rest); negative for a word that is no note.
double NoteFrequency(const std::string& name);
