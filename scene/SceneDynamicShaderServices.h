#pragma once
// What the linked vertex programs read of the scene beyond the fixed
// shaders' services: instance frames, the packing factors of a mesh's device
// vertices, texture indices and the bone palettes of skinned meshes. The
// fixed shaders' half is the scene's own CSceneShaderServices.
#include "render/DynamicShader.h"

class CSceneShaderServices;

class CSceneDynamicShaderServices final : public CDynamicShaderServices {
 public:
  explicit CSceneDynamicShaderServices(CSceneShaderServices& fixed) : fixed_(fixed) {}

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

  COrientation GetWorldFrame(CXFormNode* instance) override;
  float GetInstanceScale(CXFormNode* instance) override;
  bool HasLightmapRecords(CXFormNode* instance) override;
  void GetDecompressionFactors(CXFormNode* instance, float out[4]) override;
  ShaderWarpBlock* GetWarpBlock(CXFormNode* instance) override;
  bool SceneHasWeather() override;
  bool GetWindChannel(uint32_t index, ShaderWindChannel& out) override;
  int32_t GetGroupTextureIndex(CXFormNode* instance, int32_t group) override;
  void GetTextureTransform(CXFormNode* instance, uint32_t textureIndex, float rows[2][4]) override;
  bool HasSkeleton(CXFormNode* instance) override;
  uint32_t GetSectionPalette(CXFormNode* instance, int32_t group) override;
  uint32_t GetPaletteSize(CXFormNode* instance) override;
  bool GetPaletteBoneMatrix(CXFormNode* instance, uint32_t palette, uint32_t position, float rows[3][4]) override;
  CTexture* GetRefractionTexture() override;

 private:
  CSceneShaderServices& fixed_;
};
