#pragma once
// Offline lighting of static meshes into lightmaps: every face gets a block of
// texels lit by the scene's lights, the blocks are packed into pages and the
// result is written as the lightmap file and its page textures. The texel
// routine also relights one face into its existing lightmap at run time.
#include <cstdint>
#include <vector>

#include "mesh/MeshInstance.h"

class CEnvironmentContext;
class CLightManager;
class LightMapPageSet;
struct TVector;

inline constexpr uint32_t kMinLightmapBlock = 2;
inline constexpr uint32_t kMaxLightmapBlock = 256;

// The texel block of one face: its size and the corners' texel coordinates.
struct LightmapBlockPlan {
  uint32_t width = kMinLightmapBlock;
  uint32_t height = kMinLightmapBlock;
  float uv[6] = {};  // per face corner, in face order
};

// Lays the triangle's longest edge along the block's top row.
LightmapBlockPlan PlanFaceBlock(const TVector world[3], float spacing);

void LightFaceTexels(CMeshInstance* instance, CLightManager* lights, uint32_t face, uint32_t* pixels, uint32_t width,
                     uint32_t height, const float uv[6], uint32_t samplesPerAxis);
uint32_t BakeFaceLightmap(CMeshInstance* instance, CLightManager* lights, LightMapPageSet& pages, uint32_t face,
                          float spacing, uint32_t samplesPerAxis, bool collapseUniform, FaceLightmapRecord& record);
// Bakes every face of the instance's mesh into `records` (one per face; the
// pages keep pointers into it until they are optimised).
void ComputeFaceLightmaps(CMeshInstance* instance, CLightManager* lights, LightMapPageSet& pages, float spacing,
                          uint32_t samplesPerAxis, bool collapseUniform, std::vector<FaceLightmapRecord>& records);
void BakeTriangleLighting(CMeshInstance* instance, uint32_t face, CLightManager* lights, uint32_t samplesPerAxis);
// baseName null: the current level's folder and the mesh's file name.
bool BakeLightMaps(CMeshInstance* instance, CEnvironmentContext* environment, float sampleSpacing,
                   const char* baseName, bool writeFiles);
