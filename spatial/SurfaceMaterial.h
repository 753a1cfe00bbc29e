#pragma once
// Surfaces: friction, restitution and roughness of what touches what. The 23
// named surfaces live in one read-only table; bodies, wheels and environments
// keep copies of their entries, so their edits never reach the table.
#include <cstdint>

struct SurfaceMaterial {
  float StaticFriction = 0.0f;
  float KineticFriction = 0.0f;
  float Restitution = 0.0f;
  float FrictionWeight = 0.0f;
  float RestitutionWeight = 0.0f;
  float Roughness = 0.0f;  // tyre rolling resistance and bump height
  float SurfaceParam7 = 0.0f;
  uint16_t Flags = 0;
  uint16_t SurfaceId = 0;

  void CopyFromTable(uint32_t index);

  // Weighted means of a touching pair; the order of the two does not matter.
  static float CombineStaticFriction(const SurfaceMaterial* a, const SurfaceMaterial* b);
  static float CombineKineticFriction(const SurfaceMaterial* a, const SurfaceMaterial* b);
  static float CombineRestitution(const SurfaceMaterial* a, const SurfaceMaterial* b);
  static float CombineRolling(const SurfaceMaterial* a, const SurfaceMaterial* b);
};

// Stored size of a surface record in mesh nodes: seven floats, two u16.
inline constexpr uint32_t kSurfaceMaterialSize = 32;

inline constexpr uint32_t kSurfaceConcrete = 0;
inline constexpr uint32_t kSurfaceWater = 16;
inline constexpr uint32_t kSurfaceDefaultWheel = 19;

int32_t GetSurfaceCount();
// Indices of 23 or more give entry 0, "CONCRETE".
const SurfaceMaterial& GetSurface(uint32_t index);
const char* GetSurfaceName(uint32_t index);
// Fills the table; runs once, before the first surface is asked for.
void InitSurfaceTable();
