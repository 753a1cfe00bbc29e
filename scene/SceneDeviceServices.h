#pragma once
// Joins a device rasterizer to the scene: its fixed shaders read lights, fog
// and textures through CSceneShaderServices, its linked vertex programs
// (skinned and warped meshes) through CSceneDynamicShaderServices, and its
// mesh draws read the scene's instances through CSceneMeshSource, so that
// meshes the device can draw keep their vertices in device buffers.
#include "scene/SceneDynamicShaderServices.h"
#include "scene/SceneMeshSource.h"
#include "scene/SceneShaderServices.h"

class CSceneDeviceServices {
 public:
  // Installs both on the rasterizer; the destructor takes them back.
  CSceneDeviceServices(CRenderContext& context, CD3DRasterizer& rasterizer);
  ~CSceneDeviceServices();
  CSceneDeviceServices(const CSceneDeviceServices&) = delete;
  CSceneDeviceServices& operator=(const CSceneDeviceServices&) = delete;

 private:
  CD3DRasterizer& rasterizer_;
  CSceneShaderServices shaders_;
  CSceneDynamicShaderServices dynamicShaders_;
  CSceneMeshSource meshes_;
};

// While on, a render context that attaches a device rasterizer joins it to
// the scene (the program turns it on at start-up); off, meshes are drawn in
// software.
void InstallDeviceMeshes(bool on);
bool AreDeviceMeshesInstalled();
