#include "scene/SceneDeviceServices.h"

#include "mesh/MeshInstance.h"

namespace {
bool gDeviceMeshes = false;
}  // namespace

CSceneDeviceServices::CSceneDeviceServices(CRenderContext& context, CD3DRasterizer& rasterizer)
    : rasterizer_(rasterizer), shaders_(context, rasterizer), dynamicShaders_(shaders_), meshes_(context, rasterizer) {
  shaders_.Install();
  rasterizer_.SetDynamicShaderServices(&dynamicShaders_);
  rasterizer_.SetMeshSource(&meshes_);
  rasterizer_.SetObjectSource(&meshes_);
  // A top-level instance gets its device record and its mesh's buffers when
  // it is made, not at its first draw; the answer is whether it keeps
  // per-corner colours (the software path's).
  CD3DRasterizer* device = &rasterizer_;
  GetMeshInstanceHooks().createDeviceData = [device](CMeshInstance& instance) {
    device->CreateInstanceDeviceData(&instance);
    return device->CreateMeshDeviceData(&instance);
  };
}

CSceneDeviceServices::~CSceneDeviceServices() {
  GetMeshInstanceHooks().createDeviceData = nullptr;
  rasterizer_.SetObjectSource(nullptr);
  rasterizer_.SetMeshSource(nullptr);
  rasterizer_.SetDynamicShaderServices(nullptr);
  shaders_.Uninstall();
}

void InstallDeviceMeshes(bool on) { gDeviceMeshes = on; }

bool AreDeviceMeshesInstalled() { return gDeviceMeshes; }
