/*
 * Works out fog from distance and, optionally, height. Set stores the settings and their
 * reciprocals; UpdateForCamera then derives the camera's fog amount and the fog floors, which the
 * colour and fog queries read. It therefore has to run after Set and after each camera move,
 * before those queries.
 */
#include "scene/FogState.h"

#include <algorithm>

#include "framework/Camera.h"
#include "framework/KeyValueReader.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void FogSettings::Read(const char* text) {
  constantFog = GetBool(text, "constantFog");
  fogStartElevation = GetFloat(text, "fogStartElevation");
  fogEndElevation = GetFloat(text, "fogEndElevation");
  offsetCoefficient = GetFloat(text, "offsetCoefficient");
  zeroVisibilityDistance = GetFloat(text, "zeroVisibilityDistance");
  insideFogColor = GetColor(text, "insideFogColor");
  outsideFogColor = GetColor(text, "outsideFogColor");
  offsetCoefficientBG = GetFloat(text, "offsetCoefficientBG");
  farClipPlane = zeroVisibilityDistance;
  if (HasKey(text, "farClipPlane")) farClipPlane = GetFloat(text, "farClipPlane");
}

void FogState::Set(const FogSettings& settings) {
  fogEnabled = 1;
  fogSettings = settings;
  // A distance of 200 gives 0.005. Zero or less avoids the division and gives the huge kNoBand, so
  // fog is full almost at once.
  invZeroVisibility = settings.zeroVisibilityDistance > 0.0f ? 1.0f / settings.zeroVisibilityDistance : kNoBand;
  if (!settings.constantFog) {
    const float band = settings.fogEndElevation - settings.fogStartElevation;
    // The sign is kept, so the band may run either way: start 100 and end 0 give -0.01, and height
    // 75 then yields (0 - 75) * -0.01 = 0.75.
    invHeightBand = band != 0.0f ? 1.0f / band : kNoBand;
  }
}

float FogState::HeightFactor(float worldZ) const {
  if (!fogEnabled || fogSettings.constantFog) return 1.0f;
  return Clamp01((fogSettings.fogEndElevation - worldZ) * invHeightBand);
}

void FogState::UpdateForCamera(const TCamera& camera) {
  if (!fogEnabled) return;
  cameraPosition = camera.frame.position;
  cameraForward = camera.frame.GetAxis(0);
  const float t = HeightFactor(cameraPosition.z);
  cameraFogAmount = t;
  fogFloor = t * fogSettings.offsetCoefficient;
  fogFloorBackground = t * fogSettings.offsetCoefficientBG;
}

uint32_t FogState::GetColour() const {
  if (!fogEnabled) return 0xFF000000u;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int inside = static_cast<int>((fogSettings.insideFogColor >> shift) & 0xFF);
    const int outside = static_cast<int>((fogSettings.outsideFogColor >> shift) & 0xFF);
    // The difference must stay signed, as inside may be darker than outside. Inside 200, outside
    // 100 and amount 0.25 give 125. Alpha is blended like the colour channels.
    const int value = std::clamp(outside + static_cast<int>((inside - outside) * cameraFogAmount), 0, 255);
    out |= static_cast<uint32_t>(value) << shift;
  }
  return out;
}

float FogState::VertexFog(const TVector& cameraSpace, float heightFactor) const {
  if (!fogEnabled) return 1.0f;
  // Uses the straight distance to the point, while GetFogFactor uses the depth along the camera's
  // forward axis.
  float g = heightFactor * cameraSpace.FastLength() * invZeroVisibility;
  if (g < fogFloor) g = fogFloor;
  return 1.0f - Clamp01(g);
}

float FogState::GetFogFactor(const TVector& point) const {
  if (!fogEnabled) return 1.0f;
  const float d = cameraForward.Dot(point - cameraPosition);
  float g = HeightFactor(point.z) * d * invZeroVisibility;
  // Points behind the camera have a negative depth and are raised to the floor here.
  if (g < fogFloor) g = fogFloor;
  return 1.0f - Clamp01(g);
}

bool FogState::InstanceInHeightFog(CMeshInstance& instance) const {
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr) return false;
  const COrientation& world = instance.GetWorld();
  return BoxInHeightFog(mesh->box, world.position);
}

bool FogState::BoxInHeightFog(const TBox& box, const TVector& position) const {
  if (!fogEnabled || fogSettings.constantFog) return false;
  TBox moved = box;
  moved.Translate(position);
  const float low = std::min(fogSettings.fogStartElevation, fogSettings.fogEndElevation);
  const float high = std::max(fogSettings.fogStartElevation, fogSettings.fogEndElevation);
  // Strict comparisons: a box that merely touches the edge of the band is not in it.
  return moved.min.z < high && moved.max.z > low;
}
