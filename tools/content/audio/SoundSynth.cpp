/*
 * Renders a recipe by adding its voices one after another into a shared buffer of doubles, which
 * is clamped and turned into 16-bit samples only at the end. Each voice gets a fresh
 * VoiceRenderer, whose noise and filter state move on with every sample, so samples must be
 * computed once each and in time order.
 */
#include "tools/content/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The same linear congruential steps as the game's generator, but a state of
// each voice's own, so sounds do not depend on one another.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed) {}
  double Next() {
    state_ = state_ * 214013u + 2531011u;
    // The 15 bits taken span 0 to 32767, which maps onto -1 to 1 inclusive.
    return static_cast<double>((state_ >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }

 private:
  uint32_t state_;
};

// Loudness at time t of a span of the given length: a linear rise over the
// attack and a linear fall over the release.
double Envelope(double t, double span, double attack, double release) {
  if (t < 0.0 || t >= span) return 0.0;
  double gain = 1.0;
  if (attack > 0.0 && t < attack) gain = t / attack;
  // Where attack and release overlap in a short span, the lower of the two ramps wins, so the gain
  // never jumps.
  if (release > 0.0 && span - t < release) gain = std::min(gain, (span - t) / release);
  return gain;
}

double Wave(VoiceWave wave, double phase) {
  const double cycle = phase - std::floor(phase);
  switch (wave) {
    case VoiceWave::kSine: return std::sin(kTwoPi * cycle);
    case VoiceWave::kSquare: return cycle < 0.5 ? 1.0 : -1.0;
    case VoiceWave::kSaw: return 2.0 * cycle - 1.0;
    case VoiceWave::kNoise: break;
  }
  return 0.0;
}

class VoiceRenderer {
 public:
  VoiceRenderer(const SoundVoice& voice, double rate, double soundLength)
      : voice_(voice), rate_(rate), noise_(voice.seed) {
    span_ = voice.duration >= 0.0 ? voice.duration : soundLength - voice.start;
    // The melody ends after its last note even if the duration is longer. A beat of 0 gives a span
    // of 0, so AddTo stops before Note could divide by it.
    if (!voice.notes.empty()) span_ = std::min(span_, voice.beat * static_cast<double>(voice.notes.size()));
    // The share of the gap to the input closed per sample: 1000 Hz at a rate of 22050 gives about
    // 0.25.
    if (voice.lowpass > 0.0) smoothing_ = 1.0 - std::exp(-kTwoPi * voice.lowpass / rate);
  }

  void AddTo(std::vector<double>& mix) {
    const size_t first = static_cast<size_t>(std::llround(voice_.start * rate_));
    for (size_t i = first; i < mix.size(); ++i) {
      const double t = static_cast<double>(i - first) / rate_;
      if (t >= span_) break;
      mix[i] += Sample(t) * voice_.amplitude * Swell(t);
    }
  }

 private:
  double Sample(double t) {
    double value = 0.0;
    if (voice_.wave == VoiceWave::kNoise) value = noise_.Next();
    else if (!voice_.notes.empty()) value = Note(t);
    else value = Tone(t);
    if (smoothing_ > 0.0) {
      filtered_ += smoothing_ * (value - filtered_);
      value = filtered_;
    }
    // Note has already shaped each note, so a melody gets no second envelope here.
    return value * (voice_.notes.empty() ? Envelope(t, span_, voice_.attack, voice_.release) : 1.0);
  }

  // A linear sweep: the phase is the integral of the frequency.
  double Tone(double t) {
    const double slope = span_ > 0.0 ? (voice_.sweepTo - voice_.frequency) / span_ : 0.0;
    // From 200 to 400 Hz over 2 s, the phase ends at 400 + 200 = 600 cycles, the average 300 Hz
    // times 2 s.
    return Wave(voice_.wave, voice_.frequency * t + 0.5 * slope * t * t);
  }

  double Note(double t) {
    // The clamp keeps a quotient rounded up at the very end on the last note.
    const size_t index = std::min(static_cast<size_t>(t / voice_.beat), voice_.notes.size() - 1);
    const double local = t - static_cast<double>(index) * voice_.beat;
    const double frequency = voice_.notes[index];
    if (frequency <= 0.0) return 0.0;
    return Wave(VoiceWave::kSine, frequency * local) * Envelope(local, voice_.beat, voice_.attack, voice_.release);
  }

  double Swell(double t) const {
    return voice_.tremolo > 0.0 ? 0.5 + 0.5 * std::sin(kTwoPi * voice_.tremolo * t) : 1.0;
  }

  const SoundVoice& voice_;
  double rate_;
  double span_ = 0.0;
  double smoothing_ = 0.0;
  double filtered_ = 0.0;
  NoiseSource noise_;
};

}  // namespace

std::vector<int16_t> SynthesiseSound(const SoundRecipe& recipe) {
  const double rate = static_cast<double>(recipe.rate);
  std::vector<double> mix(static_cast<size_t>(std::llround(recipe.length * rate)), 0.0);
  for (const SoundVoice& voice : recipe.voices) VoiceRenderer(voice, rate, recipe.length).AddTo(mix);
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    // Clamped after mixing, since overlapping voices can sum past 1; without it the cast could
    // wrap loud peaks.
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767.0));
  }
  return samples;
}
