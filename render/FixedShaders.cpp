/*
 * Sets up the device's fixed-function pipeline for screen geometry, lines and meshes. Initialise
 * decides from the device's abilities whether a shader is valid, and Activate sets the states
 * shared by everything it draws. For meshes, SetObjectConstants then loads one instance's lights,
 * transform, colour and fog, and SetMaterial binds the textures of each group. The device-lit
 * shader also remembers its light count and ambient value between those two calls, so they must
 * run in that order.
 */
#include "render/FixedShaders.h"

#include <bit>

#include "render/D3DRasterizer.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"

using namespace platform::gfx;

// Screen drawing asks nothing special of the device, so this shader is valid everywhere, though
// not marked as hardware.
void CTLShader::Initialise() {
  valid = 1;
  hardware = 0;
}

void CTLShader::SetScreenStates() {
  IDevice* device = rasterizer_.GetDevice();
  if (!device) return;
  device->SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
  device->SetRenderState(RenderState::SpecularMaterialSource, kMaterialSourceColor2);
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetTextureStageState(0, StageState::TexCoordIndex, 0);
  device->SetTextureStageState(0, StageState::ColorArg1, kTaTexture);
  device->SetTextureStageState(0, StageState::ColorOp, GetLightingModulation().lightmapColourOp);
  device->SetTextureStageState(0, StageState::AlphaArg1, kTaTexture);
  device->SetTextureStageState(0, StageState::AlphaArg2, kTaCurrent);
  device->SetTextureStageState(0, StageState::AlphaOp, kTopModulate);
}

void CTLShader::Activate() {
  SetScreenStates();
  // SetScreenStates touches only stage 0, so a second stage left on by a lightmap shader has to be
  // switched off here.
  if (IDevice* device = rasterizer_.GetDevice()) device->SetTextureStageState(1, StageState::ColorOp, kTopDisable);
}

void CTL_LightMapShader::Initialise() {
  hardware = 0;
  // The lightmap needs a texture stage of its own, so a device with fewer than two makes this
  // shader invalid.
  valid = rasterizer_.DeviceSupportsTwoStages() ? 1 : 0;
}

void CTL_LightMapShader::Activate() {
  SetScreenStates();
  IDevice* device = rasterizer_.GetDevice();
  if (!device) return;
  // Stage 1 combines the second texture, read with the second coordinate set, with the result of
  // stage 0.
  device->SetTextureStageState(1, StageState::TexCoordIndex, 1);
  device->SetTextureStageState(1, StageState::ColorArg1, kTaTexture);
  device->SetTextureStageState(1, StageState::ColorArg2, kTaCurrent);
  device->SetTextureStageState(1, StageState::ColorOp, GetLightingModulation().lightmapColourOp);
}

void CSimpleLineShader::Initialise() { valid = hardware = rasterizer_.HasHardwareTnL() ? 1 : 0; }

void CSimpleLineShader::Activate() {
  IDevice* device = rasterizer_.GetDevice();
  if (!device) return;
  device->SetRenderState(RenderState::EmissiveMaterialSource, kMaterialSourceMaterial);
  device->SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceColor1);
  device->SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
  device->SetRenderState(RenderState::SpecularMaterialSource, kMaterialSourceColor2);
  // Replaces the world transform left by the last mesh.
  device->SetTransform(TransformKind::World, Matrix{});
  device->SetRenderState(RenderState::ColorVertex, 1);
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::SpecularEnable, 0);
  // With no lights the line's colour acts as the ambient material.
  rasterizer_.SetDeviceLights(nullptr);
}

void CSourceVertexShader::Initialise() { valid = hardware = rasterizer_.HasHardwareTnL() ? 1 : 0; }

void CSourceVertexShader::SetMeshStates(uint32_t emissiveSource, int32_t colourVertex) {
  IDevice* device = rasterizer_.GetDevice();
  if (!device) return;
  device->SetRenderState(RenderState::EmissiveMaterialSource, emissiveSource);
  device->SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceMaterial);
  device->SetRenderState(RenderState::SpecularMaterialSource, kMaterialSourceMaterial);
  device->SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceMaterial);
  // A negative value leaves the device's setting untouched; the lightmap shader passes -1 for
  // this.
  if (colourVertex >= 0) device->SetRenderState(RenderState::ColorVertex, static_cast<uint32_t>(colourVertex));
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::SpecularEnable, 0);
}

void CSourceVertexShader::Activate() { SetMeshStates(kMaterialSourceMaterial, 0); }

// The baked vertex colour enters as emissive light, so it shows without any device light.
void CSourceVertexShaderVC::Activate() { SetMeshStates(kMaterialSourceColor1, 1); }

void CSourceVertexShaderVC::SetTexture(CTexture* texture) { rasterizer_.SetTextures(texture, nullptr, 0); }

void CSourceVertexShaderLightmaps::Initialise() {
  valid = hardware = (rasterizer_.HasHardwareTnL() && rasterizer_.DeviceSupportsTwoStages()) ? 1 : 0;
}

void CSourceVertexShaderLightmaps::Activate() { SetMeshStates(kMaterialSourceMaterial, -1); }

// Turns height fog into a linear distance range for one object. With end elevation 100, inverse
// band 0.01 and z 50, f is 0.5; a zero-visibility distance of 1000 then gives an end of 2000. A
// fog floor of 0.2 puts the start at -500, so fog is already 500 / 2500 = 0.2 at distance 0.
void ComputeObjectFog(const ShaderFogState* fog, bool noFogMark, float z, float& start, float& end) {
  if (noFogMark) {
    start = 0.0f, end = 1.0f;
    return;
  }
  if (!fog || !fog->enabled) {
    // Linear fog stays enabled on the device, so an unfogged object gets a range that begins very
    // far away.
    start = 500000.0f, end = 1000000.0f;
    return;
  }
  float f = 1.0f;
  if (!fog->constant) {
    f = (fog->fogEndElevation - z) * fog->invHeightBand;
    f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
  }
  // At or above the end elevation f is 0; the largest float stands in for the infinite distance
  // the division would give.
  end = f == 0.0f ? 3.4028235e38f : fog->zeroVisibilityDistance / f;
  start = 0.0f;
  // A floor of 1 is excluded because it would divide by zero.
  if (fog->fogFloor > 0.0f && fog->fogFloor < 1.0f) start = -(fog->fogFloor * end) / (1.0f - fog->fogFloor);
}

// Collected passes the instance's lights, Empty passes an empty list and None passes null. An
// instance that wants no lights is treated as None.
void CSourceVertexShader::SetInstanceConstants(CXFormNode* instance, LightSource lights) {
  IDevice* device = rasterizer_.GetDevice();
  if (!device) return;
  // One list for every call: collecting lights happens per object per frame.
  static std::vector<const RasterizerLight*> collected;
  collected.clear();
  const bool wantsLights = lights == LightSource::Collected && services_ && instance && services_->WantsLights(instance);
  if (wantsLights) services_->CollectLights(instance, collected);
  rasterizer_.SetDeviceLights(wantsLights || lights == LightSource::Empty ? &collected : nullptr);
  // Without services or an instance only the lights are set; the transform, colour and fog states
  // stay as they were.
  if (!services_ || !instance) return;
  device->SetTransform(TransformKind::World, services_->GetWorldMatrix(instance));
  float rgb[3];
  services_->GetColour(instance, rgb);
  rasterizer_.SetMaterialColour(rgb, services_->GetAlpha(instance));
  device->SetRenderState(RenderState::FogVertexMode, kFogLinear);
  device->SetRenderState(RenderState::RangeFogEnable, 1);
  ShaderFogState fog;
  const bool hasFog = services_->GetFogState(fog);
  float start = 0.0f, end = 0.0f;
  ComputeObjectFog(hasFog ? &fog : nullptr, services_->RootHasNoFog(instance), services_->GetWorldHeight(instance), start,
                   end);
  // Render states carry 32-bit integers, so the float's bits are passed on: 1.0 must arrive as
  // 0x3F800000, not as 1.
  device->SetRenderState(RenderState::FogStart, std::bit_cast<uint32_t>(start));
  device->SetRenderState(RenderState::FogEnd, std::bit_cast<uint32_t>(end));
}

void CSourceVertexShader::SetObjectConstants(CXFormNode* instance) {
  SetInstanceConstants(instance, LightSource::Collected);
  // Taken after the instance's lights are set, so SetLightsOn can later restore this ambient value
  // and switch exactly these lights.
  if (IDevice* device = rasterizer_.GetDevice()) savedAmbient = device->GetRenderState(RenderState::Ambient);
  lightCount = rasterizer_.GetDeviceLightCount();
  lightsOn = 1;
}

// Expects a device; SetMaterial has checked for one before calling.
void CSourceVertexShader::SetLightsOn(bool on) {
  IDevice* device = rasterizer_.GetDevice();
  for (uint32_t i = 0; i < lightCount; ++i) device->LightEnable(i, on);
  const auto hook = GetLightingModulation().vertexColourHook;
  // With the lights off, full white ambient replaces them, passed through the colour hook if one
  // is set.
  device->SetRenderState(RenderState::Ambient, on ? savedAmbient : (hook ? hook(0xFFFFFFFFu) : 0xFFFFFFFFu));
  lightsOn = on ? 1 : 0;
}

void CSourceVertexShader::SetMaterial(CXFormNode* instance, int32_t group) {
  if (!rasterizer_.GetDevice()) return;
  CTexture* texture = services_ && instance ? services_->GetGroupTexture(instance, group) : nullptr;
  TextureHandle reflection = 0;
  if (texture && (texture->material & 0x1000000) && rasterizer_.AreCubeMapsEnabled()) {
    // A texture can only have come from services_, so the pointer needs no second test.
    reflection = services_->GetReflectionTexture(instance, texture);
  }
  rasterizer_.SetTextures(texture, nullptr, reflection);
  const bool unlit = texture && (texture->flags & 0x200) != 0;
  // Lights are switched only when a group differs from the one before, which saves device calls
  // between groups of the same kind.
  if (!unlit && !lightsOn) SetLightsOn(true);
  if (unlit && lightsOn) SetLightsOn(false);
}

void CSourceVertexShaderVC::SetObjectConstants(CXFormNode* instance) {
  SetInstanceConstants(instance, LightSource::Empty);
}

void CSourceVertexShaderLightmaps::SetObjectConstants(CXFormNode* instance) {
  SetInstanceConstants(instance, LightSource::None);
}

void CSourceVertexShaderLightmaps::SetMaterial(CXFormNode* instance, int32_t group) {
  // Clears both textures, so a draw without a valid group does not show those of the last one.
  if (!instance || group == -1 || !services_) {
    rasterizer_.SetTextures(nullptr, nullptr, 0);
    return;
  }
  rasterizer_.SetTextures(services_->GetGroupTexture(instance, group), services_->GetGroupLightmap(instance, group), 0);
}
