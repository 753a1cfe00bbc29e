/*
 * Pins down the arithmetic of a sound description without a device or manager: the volume curve,
 * the distance rules, and how the two ways of building one store a position.
 */
#include <gtest/gtest.h>

#include "sound/ActiveSoundDesc.h"

namespace {

TEST(ActiveSoundDesc, VolumeCurve) {
  EXPECT_EQ(VolumeToHundredthsDb(0.5f), -1250);
  EXPECT_EQ(VolumeToHundredthsDb(1.0f), 0);
  EXPECT_EQ(VolumeToHundredthsDb(0.0f), -10000);
  EXPECT_EQ(VolumeToHundredthsDb(0.01f), -4900);
}

TEST(ActiveSoundDesc, SetDistances) {
  ActiveSoundDesc desc;
  // A maximum of 0 turns 3D processing off and sets fixed distances of 50 and 3; the minimum of 5
  // passed here is ignored.
  desc.SetDistances(0.0f, 5.0f);
  EXPECT_EQ(desc.params.mode, platform::audio::kMode3DDisable);
  EXPECT_EQ(desc.params.maxDistance, 50.0f);
  EXPECT_EQ(desc.params.minDistance, 3.0f);
  // With no minimum given, a tenth of the maximum is used: 200 gives 20.
  desc.SetDistances(200.0f, 0.0f);
  EXPECT_EQ(desc.params.maxDistance, 200.0f);
  EXPECT_EQ(desc.params.minDistance, 20.0f);
  desc.SetDistances(300.0f, 10.0f);
  EXPECT_EQ(desc.params.minDistance, 10.0f);
}

TEST(ActiveSoundDesc, ConstructorStoresPositionInDeviceFrame) {
  const TVector position(1.0f, 2.0f, 3.0f);
  ActiveSoundDesc desc(&position, nullptr, true, 100.0f, 0, 0.5f, kSoundAnnouncer, false, true);
  EXPECT_TRUE(desc.is3D);
  EXPECT_EQ(desc.params.position.y, -2.0f);
  EXPECT_EQ(desc.WorldPosition().y, 2.0f);
  EXPECT_EQ(desc.params.minDistance, 10.0f);
  // The description keeps the caller's pointer, so the vector must outlive any use of it.
  EXPECT_EQ(desc.positionSource, &position);
  EXPECT_TRUE(desc.loop && desc.persistent);
  EXPECT_EQ(desc.category, kSoundAnnouncer);

  ActiveSoundDesc flat(nullptr, nullptr, false, 50.0f, 0, 1.0f, 0, false, false);
  EXPECT_FALSE(flat.is3D);

  // A fixed position leaves no source pointer to follow. The maximum of 0 disables the 3D mode,
  // yet is3D stays true.
  const ActiveSoundDesc fixed = ActiveSoundDesc::AtPosition(position, false, 0.0f, 0, 1.0f, 0, false, false);
  EXPECT_TRUE(fixed.is3D);
  EXPECT_EQ(fixed.positionSource, nullptr);
  EXPECT_EQ(fixed.params.mode, platform::audio::kMode3DDisable);
}

}  // namespace
