#pragma once
// The six shaders that drive the device's fixed-function vertex pipeline:
// screen geometry with one or two stages, world lines, and meshes in the
// three classic mesh layouts (device-lit, baked vertex colours, lightmapped).
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "render/ShaderInterface.h"

class CD3DRasterizer;
struct RasterizerLight;

// The scene's fog as the mesh shaders read it.
struct ShaderFogState {
  bool enabled = false;
  bool constant = false;
  float fogEndElevation = 0.0f;
  float invHeightBand = 0.0f;
  float zeroVisibilityDistance = 0.0f;
  float fogFloor = 0.0f;
  float fogStartElevation = 0.0f;
  float invZeroVisibility = 0.0f;
};

// Everything the mesh shaders read of a mesh instance and its scene; the mesh
// and scene code implement it. Group textures come back loaded.
class CFixedShaderServices {
 public:
  virtual ~CFixedShaderServices() = default;
  virtual bool WantsLights(CXFormNode* instance) = 0;
  virtual void CollectLights(CXFormNode* instance, std::vector<const RasterizerLight*>& out) = 0;
  // The world matrix, brought up to date first.
  virtual platform::gfx::Matrix GetWorldMatrix(CXFormNode* instance) = 0;
  virtual void GetColour(CXFormNode* instance, float rgb[3]) = 0;
  virtual float GetAlpha(CXFormNode* instance) = 0;
  virtual float GetWorldHeight(CXFormNode* instance) = 0;
  virtual bool RootHasNoFog(CXFormNode* instance) = 0;
  // False when the scene has no fog state.
  virtual bool GetFogState(ShaderFogState& out) = 0;
  // The texture of the group's first face; null when the index is -1 or past the table.
  virtual CTexture* GetGroupTexture(CXFormNode* instance, int32_t group) = 0;
  virtual CTexture* GetGroupLightmap(CXFormNode* instance, int32_t group) = 0;
  // The device environment map of a reflective texture (its cube map, else
  // the reflection manager's map for the instance's reflector); 0 for none.
  virtual platform::gfx::TextureHandle GetReflectionTexture(CXFormNode* instance, CTexture* texture) = 0;
};

// Fog start and end of an object at world height z.
void ComputeObjectFog(const ShaderFogState* fog, bool noFogMark, float z, float& start, float& end);

class CTLShader : public CShaderInterface {
 public:
  explicit CTLShader(CD3DRasterizer& rasterizer) : rasterizer_(rasterizer) {}
  uint32_t GetShaderType() const override { return 0; }
  uint32_t GetVertexFormat() const override { return 0x2C4; }
  uint32_t GetBufferType() const override { return 0; }
  void Activate() override;
  void Initialise() override;

 protected:
  // Colour sources, lighting off and stage 0 of the screen programs.
  void SetScreenStates();
  CD3DRasterizer& rasterizer_;
};

class CTL_LightMapShader : public CTLShader {
 public:
  using CTLShader::CTLShader;
  uint32_t GetShaderType() const override { return 1; }
  void Activate() override;
  void Initialise() override;
};

class CSimpleLineShader : public CShaderInterface {
 public:
  explicit CSimpleLineShader(CD3DRasterizer& rasterizer) : rasterizer_(rasterizer) {}
  uint32_t GetShaderType() const override { return 2; }
  uint32_t GetVertexFormat() const override { return 0xC2; }
  uint32_t GetBufferType() const override { return 1; }
  void Activate() override;
  void Initialise() override;

 private:
  CD3DRasterizer& rasterizer_;
};

class CSourceVertexShader : public CShaderInterface {
 public:
  explicit CSourceVertexShader(CD3DRasterizer& rasterizer) : rasterizer_(rasterizer) {}
  uint32_t GetShaderType() const override { return 3; }
  uint32_t GetVertexFormat() const override { return 0x112; }
  uint32_t GetBufferType() const override { return 2; }
  void Activate() override;
  void SetObjectConstants(CXFormNode* instance) override;
  void SetMaterial(CXFormNode* instance, int32_t group) override;
  void Initialise() override;
  void SetServices(CFixedShaderServices* services) { services_ = services; }

 protected:
  enum class LightSource { Collected, Empty, None };
  // Lights, world transform, colour and fog of one instance.
  void SetInstanceConstants(CXFormNode* instance, LightSource lights);
  void SetLightsOn(bool on);
  CFixedShaderServices* services_ = nullptr;
  uint32_t savedAmbient = 0;
  uint32_t lightCount = 0;
  uint8_t lightsOn = 1;
  // The four material sources, colour vertex (-1 leaves it), lighting on,
  // specular off.
  void SetMeshStates(uint32_t emissiveSource, int32_t colourVertex);
  CD3DRasterizer& rasterizer_;
};

class CSourceVertexShaderVC : public CSourceVertexShader {
 public:
  using CSourceVertexShader::CSourceVertexShader;
  uint32_t GetShaderType() const override { return 4; }
  uint32_t GetVertexFormat() const override { return 0x152; }
  uint32_t GetBufferType() const override { return 4; }
  void Activate() override;
  void SetObjectConstants(CXFormNode* instance) override;
  void SetTexture(CTexture* texture) override;
  void SetMaterial(CXFormNode* /*instance*/, int32_t /*group*/) override {}
};

class CSourceVertexShaderLightmaps : public CSourceVertexShader {
 public:
  using CSourceVertexShader::CSourceVertexShader;
  uint32_t GetShaderType() const override { return 5; }
  uint32_t GetVertexFormat() const override { return 0x212; }
  uint32_t GetBufferType() const override { return 6; }
  void Activate() override;
  void SetObjectConstants(CXFormNode* instance) override;
  void SetMaterial(CXFormNode* instance, int32_t group) override;
  void Initialise() override;
};
