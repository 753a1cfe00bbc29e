/*
 * Answers two questions particles ask of the level, the light at a point and the wind, through
 * function pointers placed in the particle services. The world and its managers are looked up
 * again on each call, so no pointer is kept between levels.
 */
#include "particles/ParticleWorldServices.h"

#include "framework/GameWorld.h"
#include "level/WeatherSystem.h"
#include "particles/ParticleServices.h"
#include "scene/lighting/LightManager.h"
#include "framework/Box.h"

namespace {

// The lights a particle samples: the ones marked for dynamic objects.
constexpr uint32_t kParticleLightMask = 0x400;

}  // namespace

bool ParticleLightAt(const TVector& point, const TVector& normal, float rgb[3]) {
  CGameWorld* world = GetGameWorld();
  CLightManager* lights = world != nullptr ? world->GetLightManager() : nullptr;
  if (lights == nullptr) return false;
  // A box of zero extent limits the collection to the point itself.
  const TBox at(point, point);
  lights->CollectLightsAt(&at, 0);
  lights->ComputeLightingAt(&point, false, kParticleLightMask);
  TVector colour;
  // This call is given no lights, so it depends on the collecting and computing calls before it;
  // keep the order. On the early false return, rgb is left untouched.
  lights->AccumulateLightColour(colour, &normal, &point);
  rgb[0] = colour.x;
  rgb[1] = colour.y;
  rgb[2] = colour.z;
  return true;
}

TVector ParticleWind() {
  CGameWorld* world = GetGameWorld();
  CWeatherSystem* weather = world != nullptr ? world->GetWeatherSystem() : nullptr;
  return weather != nullptr ? weather->GetWind() : TVector();
}

void InstallParticleWorldServices() {
  ParticleServices& services = GetParticleServices();
  services.lightAt = ParticleLightAt;
  services.wind = ParticleWind;
}
