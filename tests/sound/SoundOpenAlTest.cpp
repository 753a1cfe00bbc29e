// The manager on the real OpenAL Soft device (its null backend, so no sound
// card is needed): WAV and streamed Ogg sounds play to their ends and are reaped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FakeAudioDevice.h"
#include "framework/Camera.h"
#include "framework/ResourceRegistry.h"
#include "support/TempDir.h"
#include "sound/ActiveSound.h"
#include "sound/SoundMan.h"

namespace {

class SoundOpenAl : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    ASSERT_TRUE(manager_.Init(&registry_, nullptr, nullptr));
    camera_.frame.SetIdentity();
  }
  // Ticks the manager until no sound is registered. The null backend mixes in
  // real time on a thread of its own, which a loaded machine may starve for
  // seconds, so the bound is generous wall-clock time, not a number of ticks.
  bool TickUntilQuiet() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      time_ += 0.01;
      manager_.Update(&camera_, time_);
      if (manager_.GetActiveCount() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_{dir_.Path()};
  CResourceRegistry registry_;
  CSoundMan manager_;
  TCamera camera_;
  double time_ = 0.0;
};

TEST_F(SoundOpenAl, WaveSoundsPlayAndAreReaped) {
  const std::vector<uint8_t> image = sound_testing::MakeWave(1, 16, 22050, 1000);
  dir_.Write("sounds/click.wav", std::string(image.begin(), image.end()));
  const ResourceHandle id = registry_.GetIndex("sounds/click.wav");
  const SoundHandle flat = manager_.PlaySound2D(id, kSoundEffects, false, 1.0f, -1);
  ActiveSoundDesc desc = ActiveSoundDesc::AtPosition(TVector(5, 5, 0), false, 50.0f, 0, 1.0f, 0, false, false);
  const SoundHandle spatial = manager_.PlaySound(id, desc, -1);
  ASSERT_NE(flat, kNoSound);
  ASSERT_NE(spatial, kNoSound);
  EXPECT_TRUE(manager_.IsSoundActive(flat));
  EXPECT_TRUE(TickUntilQuiet());
  EXPECT_EQ(manager_.GetIdleCount(), 2u);
  manager_.StopAndUnloadSounds(false);
  EXPECT_EQ(manager_.GetIdleCount(), 0u);
}

TEST_F(SoundOpenAl, OneShotStreamPlaysOnceAndIsReaped) {
  const std::filesystem::path fixture =
      std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "tests/sound/data/tone_mono_22050.ogg";
  std::filesystem::create_directories(dir_.Path() / "music");
  std::filesystem::copy_file(fixture, dir_.Path() / "music/tone.ogg");
  const ResourceHandle id = registry_.GetIndex("music/tone.ogg");
  const SoundHandle handle = manager_.PlaySound2D(id, kSoundEffects, false, 1.0f, -1);
  ASSERT_NE(handle, kNoSound);
  EXPECT_TRUE(manager_.IsSoundActive(handle));
  EXPECT_TRUE(TickUntilQuiet());
  manager_.StopAndUnloadSounds(false);
}

TEST_F(SoundOpenAl, LoopingStreamKeepsPlayingUntilStopped) {
  const std::filesystem::path fixture =
      std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "tests/sound/data/tone_mono_22050.ogg";
  std::filesystem::create_directories(dir_.Path() / "music");
  std::filesystem::copy_file(fixture, dir_.Path() / "music/tone.ogg");
  const ResourceHandle id = registry_.GetIndex("music/tone.ogg");
  const SoundHandle handle = manager_.PlaySound2D(id, kSoundMusic, true, 1.0f, -1);
  ASSERT_NE(handle, kNoSound);
  for (int i = 0; i < 150; ++i) {
    time_ += 0.01;
    manager_.Update(&camera_, time_);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(manager_.IsSoundActive(handle));
  manager_.StopSound(handle);
  EXPECT_EQ(manager_.GetActiveCount(), 0u);
}

}  // namespace
