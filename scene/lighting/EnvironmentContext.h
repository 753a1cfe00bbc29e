#pragma once
// The environment of one scene (a level or a 3D interface scene): its lights,
// its fog and the spatial index that shadow rays and light regions use. The
// rasterizer keeps the current one; derived scenes answer the questions the
// scene passes ask of a level (sky, level meshes, section marks, wind).
#include <cstdint>

#include "render/RasterizerEnvironment.h"
#include "render/ShaderWind.h"

class CLightManager;
class CRenderContext;
class CReflectionManager;
class CShadowManager;
class CSpacialHeirarchy;
class CWeatherSystem;
class FogState;

class CEnvironmentContext : public CRasterizerEnvironment {
 public:
  CEnvironmentContext();
  ~CEnvironmentContext() override;
  CEnvironmentContext(const CEnvironmentContext&) = delete;
  CEnvironmentContext& operator=(const CEnvironmentContext&) = delete;

  float GetFogFactor(const TVector& position) const override;

  // What a level adds; a scene without them has no sky, no level meshes and
  // no wind.
  virtual bool HasSkyMesh() const { return false; }
  virtual void DrawLevelMeshes(CRenderContext& /*context*/) {}
  // sky: a viewport's six values followed by two floats.
  virtual void RenderSky(CRenderContext& /*context*/, const float* /*sky*/) {}
  virtual void ClearInstanceSectionMarks() {}
  // Wind channel 0 or 1 of the scene's weather; false for any other or
  // without weather.
  virtual bool GetWindChannel(int /*index*/, ShaderWindChannel& /*out*/) const { return false; }

  CSpacialHeirarchy* spatialIndex = nullptr;  // not owned
  CLightManager* lightManager = nullptr;      // owned
  FogState* fogState = nullptr;               // owned; SetFogState may point it elsewhere
  // Per-scene managers of derived classes; empty means none.
  CShadowManager* shadowManager = nullptr;
  CReflectionManager* reflectionManager = nullptr;
  CWeatherSystem* weatherSystem = nullptr;
  void* spareSlot = nullptr;

 private:
  FogState* ownFogState_ = nullptr;
};
