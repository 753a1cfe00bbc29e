// Sound recipe format, one statement a line (a word beginning with "#" starts
// a comment):
//
//   sound PATH [rate HZ]   starts a recipe; PATH lies below the data folder and
//                          ends in .wav (PCM, 16 bits, mono) or .ogg (Vorbis)
//   length SECONDS         the sound's length
//   VOICE [options]        a layer; all layers are added together
//   end                    closes the recipe
//
// Voices:
//   tone HZ [to HZ]        sine wave, optionally sweeping to the second pitch
//   square HZ [to HZ]      square wave
//   saw HZ [to HZ]         sawtooth wave
//   noise                  white noise
//   notes BEAT NOTE ...    a sine melody; each NOTE (C4, F#3, Bb2, - for a
//                          rest) lasts BEAT seconds
// Options, in any order after the voice:
//   amp A (0..1)  at SECONDS  for SECONDS  attack SECONDS  release SECONDS
//   tremolo HZ  lowpass HZ  seed N (the noise's sequence)
//
// The same recipe always gives the same samples.
#include "tools/content/audio/SoundRecipe.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "tools/content/audio/ContentFiles.h"

namespace {

bool ParseNumber(const std::string& word, double& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(word.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(value);
}

bool ParseNonNegative(const std::string& word, double& value) { return ParseNumber(word, value) && value >= 0.0; }

bool ParseFrequency(const std::string& word, double& value) {
  return ParseNumber(word, value) && value > 0.0 && value < 20000.0;
}

class RecipeParser {
 public:
  RecipeParser(const std::string& sourceName, std::vector<SoundRecipe>& out) : sourceName_(sourceName), out_(out) {}

  bool Line(const std::vector<std::string>& words) {
    ++line_;
    if (words.empty()) return true;
    if (!open_) return words[0] == "sound" ? Start(words) : Fail("expected \"sound\"");
    if (words[0] == "end" && words.size() == 1) return Finish();
    if (words[0] == "length" && words.size() == 2) {
      return ParseNonNegative(words[1], recipe_.length) && recipe_.length > 0.0 &&
                     recipe_.length <= kMaxRecipeLength
                 ? true
                 : Fail("bad length");
    }
    return Voice(words);
  }

  bool Close() { return open_ ? Fail("recipe not closed by \"end\"") : true; }

 private:
  bool Fail(const char* why) {
    DebugPrintf("SoundRecipe: %s line %d: %s\n", sourceName_.c_str(), line_, why);
    return false;
  }

  bool Start(const std::vector<std::string>& words) {
    recipe_ = SoundRecipe{};
    recipe_.line = line_;
    if (words.size() != 2 && words.size() != 4) return Fail("expected \"sound PATH [rate HZ]\"");
    recipe_.path = words[1];
    if (!recipe_.path.ends_with(".wav") && !recipe_.path.ends_with(".ogg")) return Fail("a sound ends in .wav or .ogg");
    if (!platform::IsConfinedPath(recipe_.path)) return Fail("a sound lies inside the data folder");
    if (words.size() == 4) {
      double rate = 0.0;
      if (words[2] != "rate" || !ParseNumber(words[3], rate) || rate < kMinRecipeRate || rate > kMaxRecipeRate ||
          rate != std::floor(rate)) {
        return Fail("bad rate");
      }
      recipe_.rate = static_cast<uint32_t>(rate);
    }
    open_ = true;
    return true;
  }

  bool Finish() {
    if (recipe_.length <= 0.0) return Fail("recipe without length");
    if (recipe_.voices.empty()) return Fail("recipe without voices");
    out_.push_back(recipe_);
    open_ = false;
    return true;
  }

  bool Voice(const std::vector<std::string>& words) {
    SoundVoice voice;
    size_t next = 1;
    if (!VoiceHead(words, voice, next)) return false;
    for (; next < words.size(); next += 2) {
      if (next + 1 >= words.size()) return Fail("option without value");
      if (!Option(words[next], words[next + 1], voice)) return Fail("bad option");
    }
    recipe_.voices.push_back(voice);
    return true;
  }

  bool VoiceHead(const std::vector<std::string>& words, SoundVoice& voice, size_t& next) {
    const std::string& kind = words[0];
    if (kind == "noise") {
      voice.wave = VoiceWave::kNoise;
      return true;
    }
    if (kind == "notes") return Melody(words, voice, next);
    if (kind == "tone") voice.wave = VoiceWave::kSine;
    else if (kind == "square") voice.wave = VoiceWave::kSquare;
    else if (kind == "saw") voice.wave = VoiceWave::kSaw;
    else return Fail("unknown voice");
    if (words.size() < 2 || !ParseFrequency(words[1], voice.frequency)) return Fail("bad frequency");
    voice.sweepTo = voice.frequency;
    next = 2;
    if (words.size() >= 4 && words[2] == "to") {
      if (!ParseFrequency(words[3], voice.sweepTo)) return Fail("bad sweep");
      next = 4;
    }
    return true;
  }

  bool Melody(const std::vector<std::string>& words, SoundVoice& voice, size_t& next) {
    if (words.size() < 3 || !ParseNonNegative(words[1], voice.beat) || voice.beat <= 0.0) return Fail("bad beat");
    for (next = 2; next < words.size(); ++next) {
      const double frequency = NoteFrequency(words[next]);
      if (frequency < 0.0) break;
      voice.notes.push_back(frequency);
    }
    return voice.notes.empty() ? Fail("melody without notes") : true;
  }

  static bool Option(const std::string& key, const std::string& value, SoundVoice& voice) {
    if (key == "seed") {
      double seed = 0.0;
      if (!ParseNumber(value, seed) || seed < 0.0 || seed > 4294967295.0 || seed != std::floor(seed)) return false;
      voice.seed = static_cast<uint32_t>(seed);
      return true;
    }
    double* field = key == "amp"       ? &voice.amplitude
                    : key == "at"      ? &voice.start
                    : key == "for"     ? &voice.duration
                    : key == "attack"  ? &voice.attack
                    : key == "release" ? &voice.release
                    : key == "tremolo" ? &voice.tremolo
                    : key == "lowpass" ? &voice.lowpass
                                       : nullptr;
    if (field == nullptr || !ParseNonNegative(value, *field)) return false;
    return key != "amp" || voice.amplitude <= 1.0;
  }

  const std::string& sourceName_;
  std::vector<SoundRecipe>& out_;
  SoundRecipe recipe_;
  bool open_ = false;
  int line_ = 0;
};

}  // namespace

double NoteFrequency(const std::string& name) {
  if (name == "-") return 0.0;
  static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return -1.0;
  int semitone = kSemitones[name[0] - 'A'];
  size_t octaveAt = 1;
  if (name.size() == 3) {
    if (name[1] == '#') ++semitone;
    else if (name[1] == 'b') --semitone;
    else return -1.0;
    octaveAt = 2;
  }
  const char octave = name[octaveAt];
  if (octave < '0' || octave > '8') return -1.0;
  const int fromA4 = (octave - '4') * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

bool ReadSoundRecipes(const std::string& text, const std::string& sourceName, std::vector<SoundRecipe>& out) {
  RecipeParser parser(sourceName, out);
  for (const std::vector<std::string>& words : SplitSourceLines(text)) {
    if (!parser.Line(words)) return false;
  }
  return parser.Close();
}
