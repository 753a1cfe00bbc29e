/*
 * Checks the life of a single playing sound, from start through pause, loss and release. Apart
 * from the first test, sounds are started through the manager, which returns a handle that is
 * looked up for the object itself. The effects are then read from the fake device's log, where
 * Buffer(0) is the first buffer the test caused to be made. ListenAt drives the manager's update,
 * which is where finished or broken sounds are deleted.
 */
#include "SoundManFixture.h"

namespace {

using namespace sound_testing;
namespace audio = platform::audio;

// A sound that never got a buffer answers false to each status query, and releasing it repeatedly
// changes nothing.
TEST(ActiveSound, WithoutBufferEveryStatusIsFalse) {
  CActiveSound sound{ActiveSoundDesc()};
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_FALSE(sound.IsTerminated());
  EXPECT_FALSE(sound.IsBufferLost());
  EXPECT_FALSE(sound.Restore());
  sound.Release();
  sound.Release();
  EXPECT_EQ(sound.kind, kSoundKindBuffered);
  EXPECT_FALSE(sound.IsMusicScript());
}

class ActiveSoundTest : public SoundManFixture {};

TEST_F(ActiveSoundTest, PauseAndResume) {
  const ResourceHandle id = AddWave("sounds/loop.wav");
  CActiveSound* sound = manager_->FindActiveSound(manager_->PlaySound2D(id, 0, true, 1.0f, -1));
  ASSERT_NE(sound, nullptr);
  FakeBufferState& buffer = log_->Buffer(0);
  EXPECT_EQ(buffer.playFlags, audio::kPlayLooping);
  sound->Resume();  // not paused: nothing
  EXPECT_EQ(buffer.plays, 1);
  sound->Pause();
  sound->Pause();
  // The second Pause must not reach the buffer, so one stop is counted. A paused sound still
  // counts as active, which keeps it apart from a finished one.
  EXPECT_EQ(buffer.stops, 1);
  EXPECT_TRUE(sound->IsActive());
  sound->Resume();
  EXPECT_TRUE(buffer.playing);
  EXPECT_EQ(buffer.plays, 2);
  EXPECT_FALSE(sound->IsPaused());
}

TEST_F(ActiveSoundTest, ReleasedTwiceLetsGoOnce) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  CActiveSound* sound = manager_->FindActiveSound(manager_->PlaySound2D(id, 0, false, 1.0f, -1));
  ASSERT_NE(sound, nullptr);
  sound->Release();
  // The buffer object is gone by now, but the log shares its state, so the flag can still be read.
  EXPECT_FALSE(log_->Buffer(0).alive);
  EXPECT_EQ(sound->sourceFile, nullptr);
  sound->Release();
  ListenAt(TVector());  // reaped: not playing, no file, so deleted
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
  // Both counts are zero because the sound was deleted, not moved to the idle list.
  EXPECT_EQ(manager_->GetIdleCount(), 0u);
}

TEST_F(ActiveSoundTest, LostBufferIsRestoredAndRefilled) {
  const ResourceHandle id = AddWave("sounds/click.wav", 1, 50);
  CActiveSound* sound = manager_->FindActiveSound(manager_->PlaySound2D(id, 0, true, 1.0f, -1));
  FakeBufferState& buffer = log_->Buffer(0);
  // Zeroing the samples stands for the lost contents, since the fake's own Restore leaves the
  // bytes as they are. A nonzero first byte afterwards proves the sound wrote its wave again.
  std::fill(buffer.bytes.begin(), buffer.bytes.end(), 0);
  buffer.lost = true;
  // The result is false although the buffer came back, so it cannot be read as a sign that the
  // refill failed.
  EXPECT_FALSE(sound->Restore());
  EXPECT_NE(buffer.bytes[0], 0);
  buffer.lost = true;
  buffer.restoreFails = true;
  ListenAt(TVector());  // a playing sound that cannot be restored is deleted
  // The sound pointer is dangling from here on; the buffer reference stays valid through the log.
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
  EXPECT_FALSE(buffer.alive);
}

TEST_F(ActiveSoundTest, FrequencyIsAppliedWithinItsRange) {
  const ResourceHandle id = AddWave("sounds/engine.wav");
  ActiveSoundDesc desc(nullptr, nullptr, true, 50.0f, 30000, 1.0f, 0, true, false);
  CActiveSound* sound = manager_->FindActiveSound(manager_->PlaySound(id, desc, -1));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(log_->Buffer(0).frequency, 30000u);
  sound->desc.frequency = 100;
  // ModifySound leaves the frequency alone, so 30000 remains on the buffer until ApplyFrequency
  // sends the new value of 100.
  manager_->ModifySound(sound->desc, false);
  EXPECT_EQ(log_->Buffer(0).frequency, 30000u);
  manager_->ApplyFrequency(sound->desc);
  EXPECT_EQ(log_->Buffer(0).frequency, 100u);
}

}  // namespace
