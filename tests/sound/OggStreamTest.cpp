/*
 * Tests streamed Ogg Vorbis sounds from the file up to the ring buffer they play in. The first
 * tests check opening a file, and decoding it through callbacks that read from memory. The later
 * ones let a real stream run: a background thread decodes the first chunk into the buffer and only
 * then starts it. Because of that thread, tests wait for a visible effect in the fake device's log
 * before they check results.
 */
#include <vorbis/vorbisfile.h>

#include <thread>

#include "SoundManFixture.h"
#include "platform/DebugSink.h"
#include "support/TestFiles.h"
#include "sound/OggFile.h"
#include "sound/SoundLoaders.h"
#include "sound/VorbisActiveSound.h"

namespace {

using namespace sound_testing;
namespace audio = platform::audio;

class OggStreamTest : public SoundManFixture {
 protected:
  // Polls a condition the stream thread brings about; gives up after a bound.
  template <typename F>
  bool Eventually(F&& condition) {
    // Up to 2000 tries with a pause of at least a millisecond give the thread two seconds or more.
    for (int i = 0; i < 2000; ++i) {
      {
        // The condition runs under the log's mutex, so it may read buffer records but must not
        // call a method that locks. The lock ends before the sleep, or the stream thread could not
        // make progress.
        std::lock_guard lock(*log_->mutex);
        if (condition()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

// The derived fields follow from 16-bit stereo: 2 channels * 2 bytes give a block of 4, and 44100
// * 4 gives 176400 bytes per second.
TEST_F(OggStreamTest, OpenReadsTheStreamFormat) {
  CopyFixture("tone_stereo_44100.ogg", "music/tone.ogg");
  COggFile ogg;
  ASSERT_TRUE(ogg.Open("music/tone.ogg", 0));
  EXPECT_EQ(ogg.GetFormat().channels, 2);
  EXPECT_EQ(ogg.GetFormat().samplesPerSec, 44100u);
  EXPECT_EQ(ogg.GetFormat().bitsPerSample, 16);
  EXPECT_EQ(ogg.GetFormat().blockAlign, 4);
  EXPECT_EQ(ogg.GetFormat().avgBytesPerSec, 44100u * 4);
}

// The fake file starts with the marker of a real Ogg page, so a check of the first four bytes
// alone would let it through.
TEST_F(OggStreamTest, LoaderRefusesWhatIsNoVorbisStream) {
  dir_.Write("music/fake.ogg", "OggS but not really a stream");
  platform::DebugCapture capture;
  ResourceFile file;
  file.path = "music/fake.ogg";
  EXPECT_EQ(LoadOggResource(file), nullptr);
  file.path = "music/missing.ogg";
  EXPECT_EQ(LoadOggResource(file), nullptr);
  EXPECT_TRUE(capture.Contains("COggFile: Not an Ogg Vorbis stream: 'music/fake.ogg'\n"));
}

TEST_F(OggStreamTest, MemoryCallbacksDecodeTheWholeStream) {
  CopyFixture("tone_mono_22050.ogg", "music/tone.ogg");
  COggFile ogg;
  ASSERT_TRUE(ogg.Open("music/tone.ogg", 0));
  StreamContext context;
  // The context points into the file's memory, so the file object has to outlive the decoder.
  context.data = ogg.GetView();
  context.dataSize = ogg.GetSize();
  OggVorbis_File decoder;
  ASSERT_EQ(ov_open_callbacks(&context, &decoder, nullptr, 0, VorbisMemoryCallbacks()), 0);
  char pcm[4096];
  long total = 0;
  int16_t peak = 0;
  for (;;) {
    int section = 0;
    // The arguments ask for little-endian, two-byte, signed samples. A call may return fewer bytes
    // than the buffer holds, hence the loop.
    const long n = ov_read(&decoder, pcm, sizeof pcm, 0, 2, 1, &section);
    // Zero is the end and a negative value an error. Both stop the loop, and an early error shows
    // up as a wrong total.
    if (n <= 0) break;
    for (long i = 0; i + 1 < n; i += 2) {
      int16_t sample;
      std::memcpy(&sample, pcm + i, 2);
      peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(sample)));
    }
    total += n;
  }
  ov_clear(&decoder);
  // A quarter second of mono: 22050 / 4 is 5512 samples in whole numbers, times 2 bytes is 11024.
  EXPECT_EQ(total, 22050 / 4 * 2);
  EXPECT_GT(peak, 8000);  // a sine at half scale, not silence
}

// Chains made by oggenc and cat (tests/data/sound): links of one format play
// as oggdec decodes them; a link that changes the channels or the rate is
// refused, as oggdec refuses it.
TEST_F(OggStreamTest, ChainedStreamsOfOneFormatOnly) {
  // Copies a chained file byte for byte into the test's folder and returns the path to open it by.
  const auto copy = [&](const char* name) {
    const std::vector<uint8_t> bytes = testing_support::ReadFileBytes(testing_support::TestDataPath(std::string("sound/") + name));
    dir_.Write(std::string("music/") + name, std::string(bytes.begin(), bytes.end()));
    return "music/" + std::string(name);
  };
  {
    platform::DebugCapture capture;
    COggFile changing;
    EXPECT_FALSE(changing.Open(copy("chain_format_change.ogg").c_str(), 0));
    // A refused file must not keep the format of its first link, which was readable by itself.
    EXPECT_FALSE(changing.HasFormat());
    EXPECT_TRUE(capture.Contains("COggFile: Link 1 of the chained stream changes its channels or rate"));
  }
  COggFile same;
  ASSERT_TRUE(same.Open(copy("chain_same_format.ogg").c_str(), 0));
  EXPECT_EQ(same.GetFormat().channels, 1);
  EXPECT_EQ(same.GetFormat().samplesPerSec, 22050u);
  StreamContext context;
  context.data = same.GetView();
  context.dataSize = same.GetSize();
  OggVorbis_File decoder;
  ASSERT_EQ(ov_open_callbacks(&context, &decoder, nullptr, 0, VorbisMemoryCallbacks()), 0);
  std::vector<uint8_t> decoded;
  char pcm[4096];
  for (long n; (n = ov_read(&decoder, pcm, sizeof pcm, 0, 2, 1, nullptr)) > 0;) decoded.insert(decoded.end(), pcm, pcm + n);
  ov_clear(&decoder);
  const std::vector<uint8_t> reference = testing_support::ReadFileBytes(testing_support::TestDataPath("sound/chain_same_format.raw"));
  // The size is compared separately, so a failure shows whether data is missing or merely
  // different.
  EXPECT_EQ(decoded.size(), reference.size());
  EXPECT_TRUE(decoded == reference);
}

TEST_F(OggStreamTest, SeekCallbackRefusesNegativePositions) {
  const uint8_t bytes[10] = {};
  StreamContext context;
  context.data = bytes;
  context.dataSize = sizeof bytes;
  const ov_callbacks callbacks = VorbisMemoryCallbacks();
  EXPECT_EQ(callbacks.seek_func(&context, 4, SEEK_SET), 0);
  // From position 4 this would land at -1. The seek is refused and the position stays at 4.
  EXPECT_EQ(callbacks.seek_func(&context, -5, SEEK_CUR), -1);
  EXPECT_EQ(callbacks.tell_func(&context), 4);
  // Two past the end of 10 bytes is answered with 1, neither 0 nor -1, and the read that follows
  // gets nothing.
  EXPECT_EQ(callbacks.seek_func(&context, 2, SEEK_END), 1);
  uint8_t out[8];
  EXPECT_EQ(callbacks.read_func(out, 1, 8, &context), 0u);
  EXPECT_EQ(callbacks.seek_func(&context, 3, SEEK_SET), 0);
  // Whole elements only: 7 bytes remain, two elements of 3.
  EXPECT_EQ(callbacks.read_func(out, 3, 5, &context), 2u);
  // Started at 3 and read two elements of 3 bytes, so it stands at 9; the last byte is not
  // consumed as part of an element.
  EXPECT_EQ(callbacks.tell_func(&context), 9);
  // One byte is still left, but the stop flag makes the read return nothing, which a decoder takes
  // for the end of its data.
  context.stop = true;
  EXPECT_EQ(callbacks.read_func(out, 1, 1, &context), 0u);
}

TEST_F(OggStreamTest, StreamPrimesTheFirstChunkThenPlays) {
  const ResourceHandle id = AddOgg("music/tone.ogg");
  ListenAt(TVector());
  const SoundHandle handle = manager_->PlaySound2D(id, kSoundEffects, false, 1.0f, -1);
  ASSERT_NE(handle, kNoSound);
  ASSERT_EQ(log_->buffers.size(), 1u);
  FakeBufferState& buffer = log_->Buffer(0);
  EXPECT_EQ(buffer.desc.bytes, kStreamBufferBytes);
  EXPECT_EQ(buffer.desc.flags, 0x101C8u);
  ASSERT_EQ(buffer.notify.size(), 3u);
  // The notifications lie one chunk of 0x8000 bytes apart, which marks where a part of the ring
  // has been played and can be refilled.
  EXPECT_EQ(buffer.notify[1].offset, 0x8000u);
  EXPECT_EQ(buffer.notify[2].offset, 0x10000u);
  // Playback is started by the stream thread after priming, so the samples may be examined only
  // after this wait.
  ASSERT_TRUE(Eventually([&] { return buffer.plays > 0; }));
  // The ring buffer itself loops even though the sound was asked to play once.
  EXPECT_EQ(buffer.playFlags, audio::kPlayLooping);
  bool sound = false;
  for (uint32_t i = 0; i < 0x8000; i += 2) sound |= buffer.bytes[i] != 0 || buffer.bytes[i + 1] != 0;
  EXPECT_TRUE(sound);
  // The tone is shorter than a chunk: the rest of the first chunk is silence.
  EXPECT_EQ(buffer.bytes[0x7FFE], 0);
  // The rest of the ring was cleared when the buffer was made.
  EXPECT_EQ(buffer.bytes[0x10000], 0);
  EXPECT_TRUE(manager_->IsSoundActive(handle));
  // Stopping a stream deletes it at once; it does not go to the idle list.
  manager_->StopSound(handle);
  EXPECT_FALSE(buffer.alive);
  EXPECT_EQ(manager_->GetIdleCount(), 0u);
}

TEST_F(OggStreamTest, PausingWhilePrimingKeepsItSilent) {
  const ResourceHandle id = AddOgg("music/tone.ogg");
  ActiveSoundDesc desc;
  desc.loop = true;
  auto* file = static_cast<CSoundFile*>(registry_.GetObject(id));
  ASSERT_NE(file, nullptr);
  // Made directly from its file and owned by the test, so Pause can follow Play while the thread
  // may still be priming.
  std::unique_ptr<CActiveSound> sound(file->CreateActiveSound(desc, *manager_));
  ASSERT_NE(sound, nullptr);
  FakeBufferState& buffer = log_->Buffer(0);
  sound->Play();
  sound->Pause();
  EXPECT_FALSE(sound->IsPlaying());
  // Priming has ended once the first chunk holds the tone.
  ASSERT_TRUE(Eventually([&] { return buffer.bytes[200] != 0 || buffer.bytes[201] != 0; }));
  // Leaves the thread time to start the buffer by mistake; without the pause the check could pass
  // too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(buffer.playing);
  EXPECT_FALSE(sound->IsPlaying());
  sound.reset();
  EXPECT_FALSE(buffer.alive);
}

// Looping means starting over at the end of the data. With no samples to decode, that would repeat
// forever without filling the chunk, so the decoder must drop the remaining loops and finish with
// silence.
TEST_F(OggStreamTest, LoopingStreamThatYieldsNothingDoesNotSpin) {
  const ResourceHandle id = AddOgg("music/empty.ogg", "empty.ogg");
  platform::DebugCapture capture;
  const SoundHandle handle = manager_->PlaySound2D(id, kSoundMusic, true, 1.0f, -1);
  ASSERT_NE(handle, kNoSound);
  // Priming ends (and playback starts) only when the decode loop gave up looping.
  ASSERT_TRUE(Eventually([&] { return log_->Buffer(0).plays > 0; }));
  // Asserting stops at the first wrong byte, where a plain expectation could report thousands.
  for (uint32_t i = 0; i < 0x8000; ++i) ASSERT_EQ(log_->Buffer(0).bytes[i], 0) << i;
  manager_->StopSound(handle);
  EXPECT_TRUE(capture.Contains("Looping: 0 loops left\n"));
}

TEST_F(OggStreamTest, ThreeDStreamIsPannedByTheManager) {
  const ResourceHandle id = AddOgg("music/tone.ogg");
  ListenAt(TVector(0, 0, 0));
  // To the listener's left (positive y), beyond the minimum distance.
  ActiveSoundDesc desc = ActiveSoundDesc::AtPosition(TVector(0, 20, 0), false, 100.0f, 0, 1.0f, 0, false, false);
  ASSERT_NE(manager_->PlaySound(id, desc, -1), kNoSound);
  // The fake records a pan only for buffers with pan control, so this also shows that the stream's
  // buffer has it. The volume falls below 0 through distance alone, as the sound asks for full
  // volume.
  EXPECT_EQ(log_->Buffer(0).pan, -8192);
  EXPECT_LT(log_->Buffer(0).volume, 0);
}

}  // namespace
