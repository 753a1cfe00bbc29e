#pragma once
// What the device's mesh shaders read of the scene: the lights an instance
// collects, turned into device light records, the fog of the render
// context, group textures and lightmaps, and reflection maps.
#include <vector>

#include "render/FixedShaders.h"
#include "render/RasterizerLight.h"

class CD3DRasterizer;
class CEnvironmentContext;
class CLight;
class CMeshInstance;
class CRenderContext;

// The device light record of a scene light; false for a light the device
// cannot show (the null light).
bool ToRasterizerLight(CLight& light, RasterizerLight& out);

class CSceneShaderServices : public CFixedShaderServices {
 public:
  CSceneShaderServices(CRenderContext& context, CD3DRasterizer& rasterizer)
      : context_(context), rasterizer_(rasterizer) {}

  // Hands the services to the rasterizer's shaders and the context's pass
  // key to its frame stamp; Uninstall takes both back.
  void Install();
  void Uninstall();

  bool WantsLights(CXFormNode* instance) override;
  void CollectLights(CXFormNode* instance, std::vector<const RasterizerLight*>& out) override;
  platform::gfx::Matrix GetWorldMatrix(CXFormNode* instance) override;
  void GetColour(CXFormNode* instance, float rgb[3]) override;
  float GetAlpha(CXFormNode* instance) override;
  float GetWorldHeight(CXFormNode* instance) override;
  bool RootHasNoFog(CXFormNode* instance) override;
  bool GetFogState(ShaderFogState& out) override;
  CTexture* GetGroupTexture(CXFormNode* instance, int32_t group) override;
  CTexture* GetGroupLightmap(CXFormNode* instance, int32_t group) override;
  platform::gfx::TextureHandle GetReflectionTexture(CXFormNode* instance, CTexture* texture) override;

  // The scene being drawn; null between scenes.
  const CEnvironmentContext* GetEnvironment() const;

 private:
  CRenderContext& context_;
  CD3DRasterizer& rasterizer_;
  std::vector<CLight*> sceneLights_;
  std::vector<RasterizerLight> lightRecords_;
};
