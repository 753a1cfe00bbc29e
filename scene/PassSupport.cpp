/*
 * Supplies the passes with a surface layout and a clock, each with a fallback for when its source
 * is absent.
 */
#include "scene/PassSupport.h"

#include "mesh/MeshInstance.h"

LockedSurfaceInfo BackBufferLayout(CRasterizerInterface* rasterizer) {
  const LockedSurfaceInfo* info = rasterizer != nullptr ? rasterizer->GetLockedSurfaceInfo() : nullptr;
  // Returned by value, so callers hold no pointer into the rasterizer.
  if (info != nullptr && info->bytesPerPixel != 0) return *info;
  LockedSurfaceInfo argb;
  argb.bitCount = 32;
  argb.bytesPerPixel = 4;
  argb.redMask = 0xFF0000u;
  argb.greenMask = 0xFF00u;
  argb.blueMask = 0xFFu;
  argb.alphaMask = 0xFF000000u;
  return argb;
}

float SceneWorldTime() {
  const MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  return hooks.worldTime ? hooks.worldTime() : 0.0f;
}
