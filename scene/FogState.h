#pragma once
// Distance fog with an optional height band. FogSettings is what a level reads
// from its environment block; FogState is the live fog of one environment: the
// settings plus what follows from them and from the camera of the scene.
#include <cstdint>

#include "framework/Box.h"
#include "framework/Vector.h"

class CMeshInstance;
class TCamera;

struct FogSettings {
  bool constantFog = true;
  float zeroVisibilityDistance = 0.0f;
  float farClipPlane = 10000.0f;
  float fogStartElevation = 0.0f;
  float fogEndElevation = 0.0f;
  float offsetCoefficient = 0.0f;
  float offsetCoefficientBG = 0.0f;
  uint32_t insideFogColor = 0;  // 0xAARRGGBB
  uint32_t outsideFogColor = 0;

  // Reads the keys of a parameter text; missing keys give the "missing" values
  // (false, 0, white opaque), and farClipPlane falls back to the zero-visibility
  // distance.
  void Read(const char* text);
};

class FogState {
 public:
  static constexpr float kNoBand = 100000.0f;

  // Enables the fog with the settings.
  void Set(const FogSettings& settings);
  void UpdateForCamera(const TCamera& camera);
  // Opaque black while disabled; otherwise outside blended toward inside by
  // how deep the camera is in the fog.
  uint32_t GetColour() const;
  // 1.0 = no fog.
  float GetFogFactor(const TVector& point) const;
  // The height factor of a world height: 1 unless height fog is on.
  float HeightFactor(float worldZ) const;
  // The fog value of a camera-space point whose world height gave heightFactor.
  float VertexFog(const TVector& cameraSpace, float heightFactor) const;
  bool InstanceInHeightFog(CMeshInstance& instance) const;
  bool BoxInHeightFog(const TBox& box, const TVector& position) const;

  uint8_t fogEnabled = 0;
  FogSettings fogSettings;
  float invHeightBand = kNoBand;
  float invZeroVisibility = kNoBand;
  float cameraFogAmount = 0.0f;
  float fogFloor = 0.0f;
  float fogFloorBackground = 0.0f;
  TVector cameraPosition;
  TVector cameraForward;
};
