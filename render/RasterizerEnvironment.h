#pragma once
// What the rasterizer needs of a scene's environment (a level or a 3D interface
// scene). The scene's environment context derives from it.
struct TVector;

class CRasterizerEnvironment {
 public:
  virtual ~CRasterizerEnvironment() = default;
  // The fog factor of the scene's fog state at a world position: 1.0 = no fog.
  virtual float GetFogFactor(const TVector& position) const = 0;
};
