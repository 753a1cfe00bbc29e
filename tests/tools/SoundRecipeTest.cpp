// The sound recipe text, the synthesis and the WAV and Ogg writers.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/DebugSink.h"
#include "sound/WaveFile.h"
#include "tools/content/audio/OggWriter.h"
#include "tools/content/audio/SoundRecipe.h"
#include "tools/content/audio/SoundSynth.h"
#include "tools/content/audio/WaveWriter.h"

namespace {

// Wraps one varying header and voice in an otherwise valid recipe, so a refused case fails for the
// part it varies.
std::string Recipe(const std::string& head, const std::string& body) {
  return "sound " + head + "\n  length 0.1\n" + body + "\nend\n";
}

TEST(SoundRecipeTest, ReadsVoicesAndTheirOptions) {
  std::vector<SoundRecipe> recipes;
  ASSERT_TRUE(ReadSoundRecipes("# a comment\n"
                               "sound sounds/a.wav rate 11025 # trailing comment\n"
                               "  length 0.5\n"
                               "  tone 440 to 880 amp 0.3 at 0.1 for 0.2 attack 0.01 release 0.05\n"
                               "  noise lowpass 800 seed 9 tremolo 2\n"
                               "  notes 0.1 A4 - C#5 Bb3 amp 0.2\n"
                               "end\n",
                               "test", recipes));
  ASSERT_EQ(recipes.size(), 1u);
  const SoundRecipe& r = recipes[0];
  EXPECT_EQ(r.path, "sounds/a.wav");
  EXPECT_EQ(r.rate, 11025u);
  ASSERT_EQ(r.voices.size(), 3u);
  // A plain tone line names no wave, and sine is what it gets.
  EXPECT_EQ(r.voices[0].wave, VoiceWave::kSine);
  EXPECT_DOUBLE_EQ(r.voices[0].sweepTo, 880.0);
  EXPECT_DOUBLE_EQ(r.voices[0].start, 0.1);
  EXPECT_DOUBLE_EQ(r.voices[0].duration, 0.2);
  EXPECT_EQ(r.voices[1].wave, VoiceWave::kNoise);
  EXPECT_EQ(r.voices[1].seed, 9u);
  // The note list ends at the word amp, and the rest takes a place of its own, making four
  // entries.
  ASSERT_EQ(r.voices[2].notes.size(), 4u);
  EXPECT_DOUBLE_EQ(r.voices[2].notes[1], 0.0);
  // C#5 lies four semitones above A4: 440 * 2^(4/12) is about 554.37.
  EXPECT_NEAR(r.voices[2].notes[2], 554.37, 0.01);
  EXPECT_DOUBLE_EQ(r.voices[2].amplitude, 0.2);
}

// Limits are tested in pairs on either side of the edge: rate 8000 passes and 7999 fails, length
// 60 passes and 60.01 fails, amp 1 passes and 1.01 fails.
TEST(SoundRecipeTest, RefusesBrokenRecipesAtTheirLimits) {
  const struct {
    std::string text;
    bool ok;
  } kCases[] = {
      {Recipe("a.wav rate 8000", "tone 440"), true},
      {Recipe("a.wav rate 7999", "tone 440"), false},
      {Recipe("a.wav rate 48000", "tone 440"), true},
      {Recipe("a.wav rate 48001", "tone 440"), false},
      {Recipe("a.wav rate 22050.5", "tone 440"), false},
      {"sound a.wav\n  length 60\n  tone 440\nend\n", true},
      {"sound a.wav\n  length 60.01\n  tone 440\nend\n", false},
      {"sound a.wav\n  length 0\n  tone 440\nend\n", false},
      {Recipe("a.wav", "tone 440 amp 1"), true},
      {Recipe("a.wav", "tone 440 amp 1.01"), false},
      {Recipe("a.wav", "tone 440 amp"), false},
      {Recipe("a.wav", "tone 440 volume 1"), false},
      {Recipe("a.wav", "tone 0"), false},
      {Recipe("a.wav", "tone 440 to"), false},
      {Recipe("a.wav", "hum 440"), false},
      {Recipe("a.wav", "notes 0.1 amp 0.5"), false},
      {Recipe("a.wav", "notes 0.1 H4"), false},
      {Recipe("a.wav", "noise at -1"), false},
      {Recipe("a.mp3", "tone 440"), false},
      {Recipe("../a.wav", "tone 440"), false},
      {Recipe("/tmp/a.wav", "tone 440"), false},
      {"sound a.wav\n  length 0.1\nend\n", false},
      {"sound a.wav\n  length 0.1\n  tone 440\n", false},
      {"tone 440\n", false},
  };
  for (const auto& c : kCases) {
    std::vector<SoundRecipe> recipes;
    // A fresh capture for each case keeps a message from an earlier refusal from satisfying this
    // one.
    platform::DebugCapture capture;
    EXPECT_EQ(ReadSoundRecipes(c.text, "case", recipes), c.ok) << c.text;
    if (!c.ok) {
      // The reader puts the source name it was given, here "case", in front of the line it
      // complains about.
      EXPECT_TRUE(capture.Contains("SoundRecipe: case line ")) << c.text;
    }
  }
}

TEST(SoundRecipeTest, NoteNames) {
  const struct {
    const char* name;
    double frequency;
  } kCases[] = {{"A4", 440.0}, {"A3", 220.0}, {"C4", 261.626}, {"C#4", 277.183}, {"Db4", 277.183},
                {"B8", 7902.13}, {"C0", 16.352}, {"-", 0.0},     {"A9", -1.0},     {"H4", -1.0},
                {"A", -1.0},     {"Ax4", -1.0},  {"a4", -1.0}};
  for (const auto& c : kCases) {
    // A negative frequency in the table marks a name that must be refused. The rest gives 0.0 and
    // goes to the other branch, so callers must test for below zero, not for zero.
    if (c.frequency < 0.0) {
      EXPECT_LT(NoteFrequency(c.name), 0.0) << c.name;
    } else {
      EXPECT_NEAR(NoteFrequency(c.name), c.frequency, 0.01) << c.name;
    }
  }
}

// Rate 8000 and the default length make 800 samples, which the sample positions in the tests below
// rest on. The voice text may hold several lines, as the layered squares do. A refused recipe is
// reported here and comes back empty.
SoundRecipe OneVoice(const std::string& voice, double length = 0.1) {
  std::vector<SoundRecipe> recipes;
  EXPECT_TRUE(ReadSoundRecipes("sound a.wav rate 8000\n length " + std::to_string(length) + "\n " + voice + "\nend\n",
                               "test", recipes));
  return recipes.empty() ? SoundRecipe{} : recipes[0];
}

int Peak(const std::vector<int16_t>& samples, size_t from, size_t to) {
  int peak = 0;
  // The range is half open and cut at the end of the samples. An empty range gives 0, the same as
  // silence, so check the size first where that matters.
  for (size_t i = from; i < to && i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

TEST(SoundSynthTest, VoicesSoundOnlyInTheirSpanAndStayInRange) {
  // At 8000 samples a second, 0.05 s is sample 400 and 0.02 s is 160 samples, so the voice fills
  // 400 to 560. Zero attack and release let the square reach full level inside that span without a
  // ramp.
  const std::vector<int16_t> placed = SynthesiseSound(OneVoice("square 400 amp 1 at 0.05 for 0.02 attack 0 release 0"));
  ASSERT_EQ(placed.size(), 800u);
  EXPECT_EQ(Peak(placed, 0, 400), 0);
  EXPECT_EQ(Peak(placed, 400, 560), 32767);
  EXPECT_EQ(Peak(placed, 560, 800), 0);
  // Loud layers add up but are clipped, never wrapped.
  const std::vector<int16_t> loud = SynthesiseSound(OneVoice("square 100 amp 1\n square 100 amp 1"));
  EXPECT_EQ(Peak(loud, 0, loud.size()), 32767);
  // Clipping is symmetric: the floor is -32767, although the type could hold -32768.
  EXPECT_GE(*std::min_element(loud.begin(), loud.end()), -32767);
  // A melody's rests are silent.
  const std::vector<int16_t> melody = SynthesiseSound(OneVoice("notes 0.05 - A4 amp 0.5"));
  // Each step of 0.05 s is 400 samples: the rest fills the first half and A4 the second. At amp
  // 0.5 the note should peak near 16383, well over the 8000 asked for.
  EXPECT_EQ(Peak(melody, 0, 400), 0);
  EXPECT_GT(Peak(melody, 400, 800), 8000);
}

TEST(SoundSynthTest, NoiseFollowsItsSeed) {
  const std::vector<int16_t> a = SynthesiseSound(OneVoice("noise seed 3"));
  // Equal seeds must give identical samples, which keeps generated sounds the same from run to
  // run.
  EXPECT_EQ(a, SynthesiseSound(OneVoice("noise seed 3")));
  EXPECT_NE(a, SynthesiseSound(OneVoice("noise seed 4")));
  // A low-pass filter takes the edge off: fewer sign changes.
  const auto crossings = [](const std::vector<int16_t>& s) {
    int n = 0;
    // Counts neighbours that differ in sign, with zero taken as positive.
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  EXPECT_LT(crossings(SynthesiseSound(OneVoice("noise seed 3 lowpass 200"))), crossings(a) / 2);
}

TEST(WaveWriterTest, TheWaveReaderTakesWhatItWrites) {
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32767};
  const std::vector<uint8_t> image = WriteMonoWave(samples, 11025);
  // The header takes 44 bytes and each sample two, so these five samples make 54 bytes.
  ASSERT_EQ(image.size(), 44u + samples.size() * 2);
  CWaveFile wave;
  ASSERT_TRUE(wave.Open(image.data(), static_cast<uint32_t>(image.size())));
  EXPECT_TRUE(wave.IsMono());
  EXPECT_EQ(wave.GetFormat().samplesPerSec, 11025u);
  EXPECT_EQ(wave.GetFormat().bitsPerSample, 16u);
  EXPECT_EQ(wave.GetDataSize(), samples.size() * 2);
}

// Decodes a whole Ogg Vorbis image from memory.
std::vector<int16_t> DecodeOgg(const std::vector<uint8_t>& bytes, long& rate) {
  // The stream is opened for reading, so casting away const does not lead to a write into the
  // caller's bytes.
  std::FILE* file = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
  OggVorbis_File vf;
  std::vector<int16_t> samples;
  // The default callbacks hand the file over to the decoder, which closes it in ov_clear. When
  // opening fails the result is empty and rate keeps the caller's value.
  if (file == nullptr || ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) return samples;
  rate = ov_info(&vf, -1)->rate;
  char buffer[4096];
  int section = 0;
  // The arguments ask for little-endian, 16-bit, signed samples. ov_read returns a count of bytes,
  // hence got / 2 below; it gives 0 at the end and a negative value on an error, and either one
  // ends the loop.
  for (long got; (got = ov_read(&vf, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0;) {
    const auto* words = reinterpret_cast<const int16_t*>(buffer);
    samples.insert(samples.end(), words, words + got / 2);
  }
  ov_clear(&vf);
  return samples;
}

TEST(OggWriterTest, EncodesOneDecodableStreamOfTheSameLength) {
  const std::vector<int16_t> tone = SynthesiseSound(OneVoice("tone 440 amp 0.5", 1.0));
  const std::vector<uint8_t> ogg = WriteMonoOgg(tone, 8000);
  ASSERT_FALSE(ogg.empty());
  // Encoding the same samples twice must give the same bytes, so nothing random, such as a stream
  // serial number, may enter the file.
  EXPECT_EQ(ogg, WriteMonoOgg(tone, 8000));
  long rate = 0;
  const std::vector<int16_t> decoded = DecodeOgg(ogg, rate);
  EXPECT_EQ(rate, 8000);
  // Vorbis works in blocks, so an exact match of 8000 samples needs the stream's end position to
  // trim the last one.
  EXPECT_EQ(decoded.size(), tone.size());
  // The codec is lossy, so the samples are not compared one by one. A tone at amp 0.5 peaks near
  // 16383, and 12000 leaves room for coding error.
  EXPECT_GT(Peak(decoded, 0, decoded.size()), 12000);
}

}  // namespace
