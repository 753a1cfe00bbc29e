#include "scene/lighting/EnvironmentContext.h"

#include "scene/FogState.h"
#include "scene/lighting/LightManager.h"

CEnvironmentContext::CEnvironmentContext()
    : lightManager(new CLightManager(nullptr)), fogState(new FogState()), ownFogState_(fogState) {}

// Deletes the fog state it made, never one a pass pointed it at.
CEnvironmentContext::~CEnvironmentContext() {
  delete lightManager;
  delete ownFogState_;
  lightManager = nullptr;
  fogState = nullptr;
  ownFogState_ = nullptr;
}

float CEnvironmentContext::GetFogFactor(const TVector& position) const {
  return fogState != nullptr ? fogState->GetFogFactor(position) : 1.0f;
}
