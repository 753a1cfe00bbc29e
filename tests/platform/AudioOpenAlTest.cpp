/*
 * Runs the audio device on OpenAL's null driver, so playback advances in real time without sound
 * hardware. The tests create buffers through Make, then check playing to the end, reuse of voices,
 * locking with wrap-around, refusals, and a looping stream with notifications. Since the mixer
 * runs on its own clock, changes of state are awaited with Eventually rather than expected at
 * once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/audio/AudioDevice.h"

namespace {

namespace audio = platform::audio;

class AudioOpenAl : public ::testing::Test {
 protected:
  void SetUp() override {
    // OpenAL Soft reads this variable when it starts up, so it must be set before the device is
    // opened. The final 1 replaces a value already in the environment.
    setenv("ALSOFT_DRIVERS", "null", 1);
    device_ = audio::OpenAudioDevice();
    ASSERT_NE(device_, nullptr);
  }
  // Describes 22050 Hz sound with two bytes per sample, so a mono buffer uses 44100 bytes per
  // second. The sizes in the tests turn into playing times at that rate.
  std::unique_ptr<audio::SoundBuffer> Make(uint32_t flags, uint32_t bytes, uint16_t channels = 1) {
    audio::BufferDesc desc;
    desc.flags = flags;
    desc.bytes = bytes;
    desc.format.channels = channels;
    desc.format.samplesPerSec = 22050;
    desc.format.blockAlign = static_cast<uint16_t>(channels * 2);
    desc.format.avgBytesPerSec = 22050u * desc.format.blockAlign;
    std::unique_ptr<audio::SoundBuffer> buffer;
    EXPECT_EQ(device_->CreateSoundBuffer(desc, buffer), audio::kOk);
    return buffer;
  }
  static bool Playing(audio::SoundBuffer& buffer) {
    // Starts at 0 so that a GetStatus that writes nothing reads as not playing.
    uint32_t status = 0;
    buffer.GetStatus(&status);
    return (status & audio::kStatusPlaying) != 0;
  }
  // Polls until the condition holds, within a generous bound.
  template <typename F>
  static bool Eventually(F&& condition) {
    // At 1 ms or more per round, a condition that never holds is given up after at least five
    // seconds.
    for (int i = 0; i < 5000; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::unique_ptr<audio::AudioDevice> device_;
};

TEST_F(AudioOpenAl, OneShotBufferPlaysToItsEnd) {
  // 2205 frames last 0.1 s at 22050 Hz. Doubling the frequency below halves that to about 50 ms.
  auto buffer = Make(audio::kCtrlVolume | audio::kCtrlPan | audio::kCtrlFrequency, 2205 * 2);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->SetVolume(-1250), audio::kOk);
  EXPECT_EQ(buffer->SetPan(-8192), audio::kOk);
  EXPECT_EQ(buffer->SetFrequency(44100), audio::kOk);
  ASSERT_EQ(buffer->SetCurrentPosition(0), audio::kOk);
  ASSERT_EQ(buffer->Play(0, 0), audio::kOk);
  EXPECT_TRUE(Playing(*buffer));
  EXPECT_TRUE(Eventually([&] { return !Playing(*buffer); }));
}

TEST_F(AudioOpenAl, StoppedBuffersHoldNoVoice) {
  // More kept buffers than the device has voices: each plays when asked.
  std::vector<std::unique_ptr<audio::SoundBuffer>> buffers;
  for (int i = 0; i < 300; ++i) {
    buffers.push_back(Make(audio::kCtrlVolume, 64));
    ASSERT_NE(buffers.back(), nullptr);
    // 64 bytes are just 32 frames, under 2 ms, so looping keeps the buffer from running out before
    // Stop is called.
    ASSERT_EQ(buffers.back()->Play(0, audio::kPlayLooping), audio::kOk) << i;
    ASSERT_EQ(buffers.back()->Stop(), audio::kOk);
  }
  ASSERT_EQ(buffers.front()->SetVolume(-600), audio::kOk);
  // The first buffer has long given up its voice and had its volume changed while stopped, yet it
  // must be able to play again.
  EXPECT_EQ(buffers.front()->Play(0, 0), audio::kOk);
  EXPECT_TRUE(Playing(*buffers.front()));
}

TEST_F(AudioOpenAl, LockedBytesReachTheBufferAndWrap) {
  auto buffer = Make(audio::kCtrlVolume, 100);
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0;
  uint32_t n2 = 0;
  // The range runs past the end of the 100 bytes, so it splits in two: 90 to 99 through p1 and 0
  // to 9 through p2.
  ASSERT_EQ(buffer->Lock(90, 20, &p1, &n1, &p2, &n2), audio::kOk);
  EXPECT_EQ(n1, 10u);
  EXPECT_EQ(n2, 10u);
  std::memset(p1, 7, n1);
  std::memset(p2, 9, n2);
  ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), audio::kOk);
  ASSERT_EQ(buffer->Lock(0, 100, &p1, &n1, &p2, &n2), audio::kOk);
  const auto* bytes = static_cast<const uint8_t*>(p1);
  // Byte 5 comes from the wrapped part and byte 95 from the first. Byte 10 lies just beyond the
  // wrapped part and must still be zero.
  EXPECT_EQ(bytes[5], 9);
  EXPECT_EQ(bytes[10], 0);
  EXPECT_EQ(bytes[95], 7);
  EXPECT_EQ(n2, 0u);
  EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), audio::kOk);
  // Offsets run from 0 to 99, so 100 is refused even for a single byte.
  EXPECT_EQ(buffer->Lock(100, 1, &p1, &n1, &p2, &n2), audio::kErrInvalidParam);
}

TEST_F(AudioOpenAl, RefusesWhatTheBufferCannotDo) {
  auto plain = Make(audio::kCtrlVolume, 64);
  // Controls must be requested by flag at creation. This buffer has volume alone, so 3D, pan and
  // notifications are refused, even with an empty list of positions.
  EXPECT_EQ(plain->SetAll3DParameters(audio::Buffer3DParams(), false), audio::kErrControlUnavailable);
  EXPECT_EQ(plain->SetPan(0), audio::kErrControlUnavailable);
  EXPECT_EQ(plain->SetNotificationPositions({}), audio::kErrInvalidCall);
  EXPECT_EQ(plain->SetVolume(1), audio::kErrInvalidParam);
  auto spatial = Make(audio::kCtrlVolume | audio::kCtrl3D, 64);
  audio::Buffer3DParams params;
  params.position = {3.0f, -4.0f, 1.0f};
  // The true argument defers the change, as it does for the listener, until CommitDeferredSettings
  // applies both together.
  EXPECT_EQ(spatial->SetAll3DParameters(params, true), audio::kOk);
  EXPECT_EQ(device_->SetListenerPosition({1.0f, 2.0f, 3.0f}, true), audio::kOk);
  EXPECT_EQ(device_->CommitDeferredSettings(), audio::kOk);

  audio::BufferDesc bad;
  bad.bytes = 64;
  bad.format.channels = 6;
  std::unique_ptr<audio::SoundBuffer> none;
  EXPECT_EQ(device_->CreateSoundBuffer(bad, none), audio::kErrBadFormat);
  EXPECT_EQ(none, nullptr);
}

TEST_F(AudioOpenAl, StreamedBufferLoopsAndNotifiesAtItsThirds) {
  // 0x18000 bytes divide into thirds of 0x8000, about 0.74 s each. One pass of the ring takes some
  // 2.2 s, which fits within the limit of Eventually.
  auto buffer = Make(audio::kCtrlVolume | audio::kCtrlPositionNotify | audio::kGetCurrentPosition2, 0x18000);
  auto event = std::make_shared<audio::AutoResetEvent>(false);
  // One event serves all three marks and resets itself after a wait, so a wait tells that some
  // mark was reached but not which one.
  ASSERT_EQ(buffer->SetNotificationPositions({{0, event}, {0x8000, event}, {0x10000, event}}), audio::kOk);
  ASSERT_EQ(buffer->Play(0, audio::kPlayLooping), audio::kOk);
  event->Wait();  // the start
  uint32_t play = 0;
  uint32_t write = 0;
  ASSERT_TRUE(Eventually([&] {
    buffer->GetCurrentPosition(&play, &write);
    return play >= 0x8000;
  }));
  event->Wait();  // one third
  // Past the end of the ring the cursor comes round to its start again.
  ASSERT_TRUE(Eventually([&] {
    buffer->GetCurrentPosition(&play, &write);
    return play < 0x8000;
  }));
  // A buffer that loops must still report playing after the cursor has wrapped. Only the Stop
  // below ends it.
  EXPECT_TRUE(Playing(*buffer));
  EXPECT_EQ(buffer->Stop(), audio::kOk);
  EXPECT_FALSE(Playing(*buffer));
}

}  // namespace
