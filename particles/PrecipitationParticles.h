#pragma once
// The particle side of the weather: each precipitation type is a particle
// system of a registered definition, moved to the camera every tick and
// emitting in proportion to the zones' blended intensity.
#include <memory>
#include <string>

#include "level/WeatherSystem.h"
#include "particles/ParticleSystem.h"

class CPrecipitationParticles : public CPrecipitationSystem {
 public:
  explicit CPrecipitationParticles(std::string definitionName) : definitionName_(std::move(definitionName)) {}

  CParticleSystem& System() { return system_; }

  const char* GetDefinitionName() const override { return definitionName_.c_str(); }
  float GetEmitScalar() const override { return system_.GetRateScale(); }
  void SetEmitScalar(float scalar) override { system_.SetRateScale(scalar); }
  void SetPosition(const TVector& position) override;
  void Update(float dt) override { system_.Update(dt); }
  void Render(CRenderContext& context) override;

 private:
  std::string definitionName_;
  CParticleSystem system_;
};

class CPrecipitationParticleFactory : public CPrecipitationFactory {
 public:
  // Only a name the registry holds as a particle definition makes a system.
  std::unique_ptr<CPrecipitationSystem> Create(const char* definitionName) override;
};

// Installs the one factory with the weather (call once at start-up).
void InstallPrecipitationParticleFactory();
