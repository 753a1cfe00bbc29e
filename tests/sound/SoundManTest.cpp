/*
 * Drives the sound manager against a recording device and checks both its answers and what reached
 * the device. A test writes a small wave, plays it through its registry handle and reads the log,
 * where buffers are numbered in the order of their creation and stay listed after they die.
 * Playback has no clock here: a test marks a buffer as finished or moves the listener, and the
 * following Update lets the manager act on it. The manager, registry and log belong to the
 * fixture, so handles and buffer numbers start afresh in each test.
 */
#include "SoundManFixture.h"
#include "framework/Settings.h"
#include "platform/DebugSink.h"

namespace {

using namespace sound_testing;
namespace audio = platform::audio;

class SoundManTest : public SoundManFixture {};

// The first handle is 0, so a caller has to compare a result with kNoSound and not with zero.
// Stopping sound 0 frees its entry but not its number: the next play answers 1, and an old handle
// can't come to mean a newer sound.
TEST_F(SoundManTest, HandlesCountUpAndAreNeverReused) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  EXPECT_EQ(manager_->PlaySound2D(id, 0, false, 1.0f, -1), 0);
  manager_->StopSound(0);
  EXPECT_EQ(manager_->FindActiveSound(0), nullptr);
  EXPECT_EQ(manager_->PlaySound2D(id, 0, false, 1.0f, -1), 1);
  EXPECT_EQ(GetCurrentSoundMan(), manager_.get());
}

TEST_F(SoundManTest, RefusesWhatCannotPlay) {
  AddWave("sounds/step1.wav");
  AddWave("sounds/step2.wav");
  AddWave("sounds/step3.wav");
  // A name with a wildcard gives one handle for the whole group, here three files with the indices
  // 0 to 2.
  const ResourceHandle steps = registry_.GetIndex("sounds/step*.wav");
  ASSERT_EQ(registry_.GetObjectCount(steps), 3u);
  // Index 3 is one past the last file of the group and is refused, not wrapped round. An index of
  // -1, used below, names no particular file and is accepted.
  EXPECT_EQ(manager_->PlaySound2D(steps, 0, false, 1.0f, 3), kNoSound);
  EXPECT_EQ(manager_->PlaySound2D(static_cast<uint32_t>(-1), 0, false, 1.0f, -1), kNoSound);
  // A refused request must leave no entry behind in the table.
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
  EXPECT_NE(manager_->PlaySound2D(steps, 0, false, 1.0f, 2), kNoSound);
  EXPECT_NE(manager_->PlaySound2D(steps, 0, false, 1.0f, -1), kNoSound);

  CGameSettings settings;
  // A category at volume zero refuses new sounds instead of starting them silently. The same group
  // still plays as music, so the refusal hangs on the category and not on the files.
  settings.Options().effectsVolume = 0.0f;
  manager_->SetCategoryVolumes(settings);
  EXPECT_EQ(manager_->PlaySound2D(steps, kSoundEffects, false, 1.0f, -1), kNoSound);
  EXPECT_NE(manager_->PlaySound2D(steps, kSoundMusic, false, 1.0f, -1), kNoSound);
}

// A factory that yields no device makes Init fail, yet the manager has to stay usable: plays
// answer kNoSound and Update must do nothing harmful, so the game can run on without sound.
TEST_F(SoundManTest, WithoutDeviceEverythingIsRefused) {
  platform::DebugCapture capture;
  CSoundMan failed([] { return std::unique_ptr<audio::AudioDevice>(); });
  EXPECT_FALSE(failed.Init(&registry_, nullptr, nullptr));
  const ResourceHandle id = AddWave("sounds/click.wav");
  EXPECT_EQ(failed.PlaySound2D(id, 0, false, 1.0f, -1), kNoSound);
  EXPECT_EQ(failed.PlayMusicScript("Keelmara.spt", kSoundMusic, true), kNoSound);
  failed.Update(&camera_, 1.0);
}

// The range check includes the limit itself: at a distance of 50 with a maximum of 50 the sound
// gets a handle, but its attenuation has reached the bottom. At 50.01 it gets no handle.
TEST_F(SoundManTest, OneShotAtExactlyMaximumDistanceStartsThenFallsSilent) {
  const ResourceHandle id = AddWave("sounds/horn.wav");
  ListenAt(TVector(0, 0, 0));
  ActiveSoundDesc atEdge = ActiveSoundDesc::AtPosition(TVector(50, 0, 0), false, 50.0f, 0, 1.0f, 0, false, false);
  const SoundHandle handle = manager_->PlaySound(id, atEdge, -1);
  ASSERT_NE(handle, kNoSound);
  FakeBufferState& buffer = log_->Buffer(0);
  EXPECT_EQ(buffer.volume, audio::kVolumeMin);
  EXPECT_EQ(buffer.params.position.x, 50.0f);

  ActiveSoundDesc beyond = ActiveSoundDesc::AtPosition(TVector(50.01f, 0, 0), false, 50.0f, 0, 1.0f, 0, false, false);
  EXPECT_EQ(manager_->PlaySound(id, beyond, -1), kNoSound);
}

TEST_F(SoundManTest, AttenuatesBetweenMinimumAndMaximum) {
  const ResourceHandle id = AddWave("sounds/horn.wav");
  ListenAt(TVector(0, 0, 0));
  ActiveSoundDesc desc = ActiveSoundDesc::AtPosition(TVector(0, 55, 0), false, 100.0f, 0, 1.0f, 0, false, false);
  // The maximum comes first and the minimum second. With the sound 55 away, the way through the
  // range is (55 - 10) / (100 - 10) = 0.5.
  desc.SetDistances(100.0f, 10.0f);
  ASSERT_NE(manager_->PlaySound(id, desc, -1), kNoSound);
  // Halfway between 10 and 100: 1 - 0.5^2 = 0.75.
  EXPECT_EQ(log_->Buffer(0).volume, VolumeToHundredthsDb(0.75f));
  // The y axis is mirrored on the way to the device, so 55 arrives as -55. The same holds for the
  // listener; x passes through unchanged.
  EXPECT_EQ(log_->Buffer(0).params.position.y, -55.0f);
}

TEST_F(SoundManTest, BufferFlagsFollowChannelsAndRequest) {
  const ResourceHandle mono = AddWave("sounds/mono.wav", 1);
  const ResourceHandle stereo = AddWave("sounds/stereo.wav", 2);
  ListenAt(TVector(0, 0, 0));
  ActiveSoundDesc d3 = ActiveSoundDesc::AtPosition(TVector(1, 0, 0), false, 50.0f, 0, 1.0f, 0, false, false);
  ASSERT_NE(manager_->PlaySound(mono, d3, -1), kNoSound);
  ActiveSoundDesc s3 = ActiveSoundDesc::AtPosition(TVector(1, 0, 0), false, 50.0f, 0, 1.0f, 0, true, false);
  ASSERT_NE(manager_->PlaySound(stereo, s3, -1), kNoSound);
  // The two masks share 0x40080. The mono 3D buffer adds 0x20010 to it, while the stereo one adds
  // kCtrlFrequency instead.
  EXPECT_EQ(log_->Buffer(0).desc.flags, 0x60090u);
  EXPECT_EQ(log_->Buffer(0).desc.algorithm, audio::Algorithm3D::kHrtfFull);
  EXPECT_EQ(log_->Buffer(1).desc.flags, 0x40080u | audio::kCtrlFrequency);
  EXPECT_EQ(log_->Buffer(0).playFlags, audio::kPlayTerminateBy);
}

TEST_F(SoundManTest, FinishedSoundsLeaveTheTableAndTheirBuffersAreReused) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  manager_->PlaySound2D(id, 0, false, 1.0f, -1);
  manager_->PlaySound2D(id, 0, false, 1.0f, -1);
  // The first sound is still playing when the second starts, so they can't share a buffer.
  ASSERT_EQ(log_->buffers.size(), 2u);
  Finish(0);
  Finish(1);
  // The update is what moves finished sounds from the active table to the idle ones. Their buffers
  // are kept for later plays of the same file.
  ListenAt(TVector());
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
  EXPECT_EQ(manager_->GetIdleCount(), 2u);

  // A 3D request does not take a 2D buffer.
  ActiveSoundDesc d3 = ActiveSoundDesc::AtPosition(TVector(1, 0, 0), false, 50.0f, 0, 1.0f, 0, false, false);
  manager_->PlaySound(id, d3, -1);
  EXPECT_EQ(log_->buffers.size(), 3u);

  // This request fits the idle 2D buffers, so the count stays at 3 and buffer 0 plays a second
  // time. It must take over the new loop switch and volume, not keep those of its first play.
  const SoundHandle again = manager_->PlaySound2D(id, 0, true, 0.5f, -1);
  EXPECT_EQ(log_->buffers.size(), 3u);
  EXPECT_EQ(log_->Buffer(0).plays, 2);
  EXPECT_EQ(log_->Buffer(0).volume, -1250);
  EXPECT_TRUE(manager_->FindActiveSound(again)->desc.loop);
  // Two buffers were idle, the 3D request left both alone and this play took one.
  EXPECT_EQ(manager_->GetIdleCount(), 1u);
}

TEST_F(SoundManTest, IdleSoundThatCannotBeRestoredIsReplaced) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  manager_->PlaySound2D(id, 0, false, 1.0f, -1);
  Finish(0);
  ListenAt(TVector());
  // Idle sounds can lose their buffer memory. The manager finds out when it tries to reuse one,
  // and a failed restore must not make the play itself fail.
  log_->Buffer(0).lost = true;
  log_->Buffer(0).restoreFails = true;
  platform::DebugCapture capture;
  EXPECT_NE(manager_->PlaySound2D(id, 0, false, 1.0f, -1), kNoSound);
  EXPECT_TRUE(capture.Contains("Found cached item that we couldn't restore, nuking sound.\n"));
  EXPECT_FALSE(log_->Buffer(0).alive);
  // The dead buffer still counts in the log, so the size of 2 means one deleted and one newly
  // made.
  EXPECT_EQ(log_->buffers.size(), 2u);
  EXPECT_EQ(manager_->GetIdleCount(), 0u);
}

TEST_F(SoundManTest, PausedOneShotStaysRegistered) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  const SoundHandle handle = manager_->PlaySound2D(id, 0, false, 1.0f, -1);
  CActiveSound* sound = manager_->FindActiveSound(handle);
  sound->Pause();
  // Pauses don't add up: after two of them a single Resume has to start the buffer again.
  sound->Pause();
  // The update must tell a paused one shot from a finished one. Otherwise it would be reaped here,
  // and the Resume below would act on a sound no longer in the table.
  ListenAt(TVector());
  ASSERT_EQ(manager_->FindActiveSound(handle), sound);
  EXPECT_TRUE(manager_->IsSoundActive(handle));
  sound->Resume();
  EXPECT_TRUE(log_->Buffer(0).playing);
  Finish(0);
  ListenAt(TVector());
  EXPECT_EQ(manager_->FindActiveSound(handle), nullptr);
}

// A persistent loop keeps its handle while it is out of range. From x = 100 the sound at x = 10 is
// 90 away, past its 50, so its buffer stops; from x = 20 it is 10 away and starts again.
TEST_F(SoundManTest, PersistentLoopWaitsOutOfRangeAndRestarts) {
  const ResourceHandle id = AddWave("sounds/engine.wav");
  ListenAt(TVector(0, 0, 0));
  ActiveSoundDesc desc = ActiveSoundDesc::AtPosition(TVector(10, 0, 0), true, 50.0f, 0, 1.0f, 0, false, true);
  const SoundHandle handle = manager_->PlaySound(id, desc, -1);
  ASSERT_NE(handle, kNoSound);
  ListenAt(TVector(100, 0, 0), 1.0);
  EXPECT_FALSE(log_->Buffer(0).playing);
  // The second update out of range checks that a loop already stopped is neither dropped nor
  // started again.
  ListenAt(TVector(100, 0, 0), 2.0);
  ASSERT_NE(manager_->FindActiveSound(handle), nullptr);
  EXPECT_FALSE(log_->Buffer(0).playing);
  const int plays = log_->Buffer(0).plays;
  ListenAt(TVector(20, 0, 0), 3.0);
  EXPECT_TRUE(log_->Buffer(0).playing);
  EXPECT_EQ(log_->Buffer(0).plays, plays + 1);
  // Coming back into range starts the sound from its beginning, with exactly one more play call.
  EXPECT_EQ(log_->Buffer(0).position, 0u);
}

// The velocity is the change of place over the time between two updates: 2 units along y in 1
// second give 2, sent to the device as -2.
TEST_F(SoundManTest, ListenerVelocityFollowsTheSameCamera) {
  ListenAt(TVector(0, 0, 0), 0.0);
  ListenAt(TVector(1, 2, 0), 1.0);
  EXPECT_EQ(manager_->GetListenerVelocity().y, 2.0f);
  EXPECT_EQ(log_->listenerVelocity.y, -2.0f);
  EXPECT_EQ(log_->listenerPosition.y, -2.0f);
  TCamera other;
  other.frame.SetIdentity();
  other.frame.position = TVector(5, 5, 5);
  // A change of camera is a cut and not a movement. The jump from (1, 2, 0) to (5, 5, 5) must
  // therefore give no velocity, or the cut would be heard as a Doppler shift.
  manager_->Update(&other, 2.0);
  EXPECT_EQ(manager_->GetListenerVelocity().Dot(manager_->GetListenerVelocity()), 0.0f);
  // A jump far beyond the acceleration limit keeps the last velocity.
  other.frame.position = TVector(5, 6, 5);
  manager_->Update(&other, 3.0);
  other.frame.position = TVector(5, 10006, 5);
  // This step would be 10000 units in 0.1 seconds. The velocity stays at 1, from the step before.
  manager_->Update(&other, 3.1);
  EXPECT_EQ(manager_->GetListenerVelocity().y, 1.0f);
}

// The factor is held between 0 and 10, and values outside are moved to the nearer end instead of
// being refused.
TEST_F(SoundManTest, DopplerFactorIsClamped) {
  manager_->SetDopplerFactor(-1.0f, false);
  EXPECT_EQ(log_->doppler, 0.0f);
  manager_->SetDopplerFactor(12.0f, false);
  EXPECT_EQ(log_->doppler, 10.0f);
}

TEST_F(SoundManTest, StopAllKeepsPersistentOnlyWhenAsked) {
  const ResourceHandle kept = AddWave("sounds/kept.wav");
  const ResourceHandle plain = AddWave("sounds/plain.wav");
  // What survives is decided by the mark on the registry entry, not by an argument of the play
  // call.
  registry_.SetKept(kept, true);
  const SoundHandle a = manager_->PlaySound2D(kept, 0, true, 1.0f, -1);
  const SoundHandle b = manager_->PlaySound2D(plain, 0, true, 1.0f, -1);
  manager_->StopAllSounds(true);
  EXPECT_NE(manager_->FindActiveSound(a), nullptr);
  EXPECT_EQ(manager_->FindActiveSound(b), nullptr);
  // Stopping in this way deletes the buffer and doesn't leave it idle for reuse.
  EXPECT_FALSE(log_->Buffer(1).alive);
  manager_->StopAllSounds(false);
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
  EXPECT_EQ(log_->AliveCount(), 0u);
}

TEST_F(SoundManTest, UnloadingClosesFilesAndDeletesTheirSounds) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  manager_->PlaySound2D(id, 0, true, 1.0f, -1);
  // Without a loaded file at this point, the check after the unloading would prove nothing.
  ASSERT_TRUE(registry_.IsLoaded(id));
  manager_->StopAndUnloadSounds(false);
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
  EXPECT_FALSE(registry_.IsLoaded(id));
  EXPECT_EQ(log_->AliveCount(), 0u);
  // The entry loads again on the next play.
  EXPECT_NE(manager_->PlaySound2D(id, 0, false, 1.0f, -1), kNoSound);
}

TEST_F(SoundManTest, ReleasingAFileWhileItsSoundPlaysTakesTheSoundOut) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  const SoundHandle handle = manager_->PlaySound2D(id, 0, true, 1.0f, -1);
  // The release goes to the registry and not to the manager, which still has to drop the sound at
  // once, without waiting for an update.
  registry_.Release(id);
  EXPECT_EQ(manager_->FindActiveSound(handle), nullptr);
  EXPECT_FALSE(log_->Buffer(0).alive);
}

// These helpers take no manager, so they work on the current one. The table is looked at after an
// update, since stopping and leaving the table may be separate steps.
TEST_F(SoundManTest, InterfaceSoundHelpers) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  EXPECT_FALSE(IsUISoundPlaying(id));
  ASSERT_NE(PlayUISound(id, true), kNoSound);
  EXPECT_TRUE(IsUISoundPlaying(id));
  EXPECT_TRUE(IsUISoundLooping(id));
  StopUISound(id);
  EXPECT_FALSE(IsUISoundPlaying(id));
  ListenAt(TVector());
  EXPECT_EQ(manager_->GetActiveCount(), 0u);
}

TEST_F(SoundManTest, ReapplyRestoresTheRealVolume) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  manager_->PlaySound2D(id, 0, true, 0.5f, -1);
  // Clearing drops the write made by the play, so the list below holds just those of the reapply.
  // The volume is moved about near silence first and must end on -1250, the value that 0.5 gives.
  log_->Buffer(0).volumes.clear();
  manager_->ReapplyAllSounds();
  EXPECT_EQ(log_->Buffer(0).volumes, (std::vector<int32_t>{-10000, -9999, -10000, -1250}));
}

// The leading blank and the line end are part of the texts. An unknown code gets a fallback text
// and never a null pointer, so the result can be printed unchecked.
TEST(DSoundErrorText, KnownAndUnknownCodes) {
  EXPECT_STREQ(GetDSoundErrorText(0), " The request completed successfully. \n");
  EXPECT_STREQ(GetDSoundErrorText(platform::audio::kErrBufferLost),
               " The buffer memory has been lost and must be restored. \n");
  EXPECT_STREQ(GetDSoundErrorText(12345), " No error found.\n");
}

}  // namespace
