// The level's effect sounds through the world's sound service.
#include "SoundManFixture.h"

using namespace sound_testing;

namespace {

// Calls go through the interface the world uses, and the results are read from the fake device or
// the manager's sound object.
class SoundManEffectsTest : public SoundManFixture {
 protected:
  // The coordinates differ from each other, so a swapped axis would show. Looping keeps the effect
  // active until it is stopped.
  EffectSoundRequest Request3D(ResourceHandle id) {
    EffectSoundRequest request;
    request.soundId = static_cast<int32_t>(id);
    request.is3D = true;
    request.loop = true;
    request.position = TVector(3, 4, 5);
    request.velocity = TVector(0, 2, 0);
    request.maxDistance = 40.0f;
    request.minDistance = 0.0f;
    request.insideConeAngle = 90;
    request.outsideConeAngle = 180;
    request.coneDirection = TVector(0, 1, 0);
    request.outsideConeVolume = -600;
    return request;
  }
};

TEST_F(SoundManEffectsTest, A3DEffectPlaysInTheDeviceFrameWithItsConeAndDistances) {
  const ResourceHandle id = AddWave("sounds/bell.wav");
  ListenAt(TVector(0, 0, 0));
  // Using the interface type checks the calls as the world makes them, by plain integer handle.
  SoundService& service = *manager_;
  const int32_t handle = service.PlayEffectSound(Request3D(id));
  ASSERT_NE(handle, kNoSound);
  EXPECT_TRUE(service.IsEffectSoundActive(handle));
  const audio::Buffer3DParams& params = log_->Buffer(0).params;
  EXPECT_EQ(params.position.y, -4.0f) << "y is mirrored for the device";
  EXPECT_EQ(params.velocity.y, -2.0f);
  EXPECT_EQ(params.coneOrientation.y, -1.0f);
  EXPECT_EQ(params.insideConeAngle, 90u);
  EXPECT_EQ(params.outsideConeAngle, 180u);
  EXPECT_EQ(params.coneOutsideVolume, -600);
  EXPECT_FLOAT_EQ(params.maxDistance, 40.0f);
  EXPECT_FLOAT_EQ(params.minDistance, 4.0f) << "no minimum: a tenth of the maximum";

  // A change passes a complete request, not a difference, so the new one is built from the same
  // base with another position. From y = 1 the device gets -1.
  EffectSoundRequest moved = Request3D(id);
  moved.position = TVector(1, 1, 1);
  service.ModifyEffectSound(handle, moved);
  EXPECT_EQ(log_->Buffer(0).params.position.y, -1.0f);

  service.StopEffectSound(handle);
  EXPECT_FALSE(service.IsEffectSoundActive(handle));
}

// A request with default values names no sound. The calls without an expectation just have to
// return, including the one for handle 12345, which was never given out.
TEST_F(SoundManEffectsTest, NoSoundIdOrHandleDoesNothing) {
  SoundService& service = *manager_;
  EffectSoundRequest none;
  EXPECT_EQ(service.PlayEffectSound(none), kNoSound);
  EXPECT_FALSE(service.IsEffectSoundActive(kNoSound));
  service.ModifyEffectSound(kNoSound, none);
  service.StopEffectSound(kNoSound);
  service.ModifyEffectSound(12345, none);
}

TEST_F(SoundManEffectsTest, A2DEffectHasNoPlacement) {
  const ResourceHandle id = AddWave("sounds/click.wav");
  // Placement has to be asked for: is3D is left at its default, so the sound is made flat.
  EffectSoundRequest request;
  request.soundId = static_cast<int32_t>(id);
  request.volume = 0.5f;
  const int32_t handle = manager_->PlayEffectSound(request);
  ASSERT_NE(handle, kNoSound);
  const CActiveSound* sound = manager_->FindActiveSound(handle);
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->desc.is3D);
  // The description keeps the requested volume on its 0 to 1 scale, before any conversion to
  // decibels.
  EXPECT_FLOAT_EQ(sound->desc.volume, 0.5f);
}

}  // namespace
