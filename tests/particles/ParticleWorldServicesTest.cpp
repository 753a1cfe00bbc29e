#include "particles/ParticleWorldServices.h"

#include <gtest/gtest.h>

#include "framework/GameWorld.h"
#include "particles/ParticleServices.h"

namespace {

// Without a level there is no light to sample and no wind: particles keep
// their colours and WindDrag damps towards rest.
TEST(ParticleWorldServicesTest, InstalledAndQuietWithoutALevel) {
  ParticleServices saved = GetParticleServices();
  InstallParticleWorldServices();
  ASSERT_TRUE(GetParticleServices().lightAt);
  ASSERT_TRUE(GetParticleServices().wind);
  CGameWorld world(nullptr, nullptr, nullptr, WorldServiceFactories{});
  float rgb[3] = {0.5f, 0.5f, 0.5f};
  EXPECT_FALSE(GetParticleServices().lightAt(TVector(1, 2, 3), TVector(0, 0, 1), rgb));
  EXPECT_EQ(rgb[0], 0.5f);
  const TVector wind = GetParticleServices().wind();
  EXPECT_EQ(wind.x, 0.0f);
  EXPECT_EQ(wind.y, 0.0f);
  EXPECT_EQ(wind.z, 0.0f);
  GetParticleServices() = saved;
}

}  // namespace
