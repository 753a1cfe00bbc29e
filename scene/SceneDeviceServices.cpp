#include "scene/SceneDeviceServices.h"

namespace {
bool gDeviceMeshes = false;
}  // namespace

CSceneDeviceServices::CSceneDeviceServices(CRenderContext& context, CD3DRasterizer& rasterizer)
    : rasterizer_(rasterizer), shaders_(context, rasterizer), dynamicShaders_(shaders_), meshes_(context, rasterizer) {
  shaders_.Install();
  rasterizer_.SetDynamicShaderServices(&dynamicShaders_);
  rasterizer_.SetMeshSource(&meshes_);
  rasterizer_.SetObjectSource(&meshes_);
}

CSceneDeviceServices::~CSceneDeviceServices() {
  rasterizer_.SetObjectSource(nullptr);
  rasterizer_.SetMeshSource(nullptr);
  rasterizer_.SetDynamicShaderServices(nullptr);
  shaders_.Uninstall();
}

void InstallDeviceMeshes(bool on) { gDeviceMeshes = on; }

bool AreDeviceMeshesInstalled() { return gDeviceMeshes; }
