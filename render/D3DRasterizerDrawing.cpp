// Immediate draws and the binding of the fixed programs and texture stages
// they use.
#include <bit>
#include <cmath>

#include "framework/FileUtils.h"
#include "render/D3DRasterizer.h"
#include "render/RasterizerEnvironment.h"
#include "render/Texture.h"

using namespace platform::gfx;

namespace {

constexpr float kUnsetReflectivity = 4294967296.0f;  // no texture has it

uint32_t VertexFormatOf(FixedShaderType shader) { return shader == FixedShaderType::Line ? kFvfLine : kFvfTL; }

uint32_t FogByte(float factor) {
  if (!(factor > 0.0f)) return 0;
  if (factor >= 1.0f) return 255;
  return static_cast<uint32_t>(factor * 255.0f);
}

}  // namespace

void CD3DRasterizer::ForgetStageCaches() {
  stageTextureKnown_ = false;
  lightmapTextureKnown_ = false;
  reflectivity_ = kUnsetReflectivity;
  environmentStage_ = 0xFFFFFFFFu;
}

void CD3DRasterizer::UnbindAll() {
  IDevice* device = GetDevice();
  boundShader_ = FixedShaderType::None;
  if (!device) return;
  device->SetVertexFormat(kFvfXyz | kFvfNormal | kFvfTex1);
  device->SetPixelShader(0);
  boundVertexFormat_ = kFvfUnset;
  boundPixelShader_ = kFvfUnset;
  device->SetStreamSource(0, 0);
  boundStream_ = 0;
}

void CD3DRasterizer::ActivateFixedShader(FixedShaderType shader) {
  IDevice* device = GetDevice();
  const uint32_t colourOp = GetLightingModulation().lightmapColourOp;
  if (shader == FixedShaderType::Line) {
    device->SetRenderState(RenderState::EmissiveMaterialSource, kMaterialSourceMaterial);
    device->SetRenderState(RenderState::AmbientMaterialSource, kMaterialSourceColor1);
    device->SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
    device->SetRenderState(RenderState::SpecularMaterialSource, kMaterialSourceColor2);
    device->SetTransform(TransformKind::World, Matrix{});
    device->SetRenderState(RenderState::ColorVertex, 1);
    device->SetRenderState(RenderState::Lighting, 1);
    device->SetRenderState(RenderState::SpecularEnable, 0);
    SetDeviceLights(nullptr);
    return;
  }
  device->SetRenderState(RenderState::DiffuseMaterialSource, kMaterialSourceColor1);
  device->SetRenderState(RenderState::SpecularMaterialSource, kMaterialSourceColor2);
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetTextureStageState(0, StageState::TexCoordIndex, 0);
  device->SetTextureStageState(0, StageState::ColorArg1, kTaTexture);
  device->SetTextureStageState(0, StageState::ColorOp, colourOp);
  device->SetTextureStageState(0, StageState::AlphaArg1, kTaTexture);
  device->SetTextureStageState(0, StageState::AlphaArg2, kTaCurrent);
  device->SetTextureStageState(0, StageState::AlphaOp, kTopModulate);
  if (shader == FixedShaderType::TL) {
    device->SetTextureStageState(1, StageState::ColorOp, kTopDisable);
    return;
  }
  device->SetTextureStageState(1, StageState::TexCoordIndex, 1);
  device->SetTextureStageState(1, StageState::ColorArg1, kTaTexture);
  device->SetTextureStageState(1, StageState::ColorArg2, kTaCurrent);
  device->SetTextureStageState(1, StageState::ColorOp, colourOp);
}

void CD3DRasterizer::BindFixedShader(FixedShaderType shader, VertexBufferHandle stream) {
  IDevice* device = GetDevice();
  if (!device) return;
  if (shader == FixedShaderType::None) {
    UnbindAll();
    return;
  }
  if (shader != boundShader_) {
    boundShader_ = shader;
    environmentStage_ = 0xFFFFFFFFu;
    const uint32_t format = VertexFormatOf(shader);
    if (format != boundVertexFormat_) {
      if (display_->HasMixedVertexProcessing()) {
        // The screen programs always run in software, the line program in
        // hardware where the device transforms in hardware.
        const bool hardware = shader == FixedShaderType::Line && HasHardwareTnL();
        device->SetRenderState(RenderState::SoftwareVertexProcessing, hardware ? 0 : 1);
      }
      device->SetVertexFormat(format);
      boundVertexFormat_ = format;
    }
    if (boundPixelShader_ != 0) {
      device->SetPixelShader(0);
      boundPixelShader_ = 0;
    }
    device->SetStreamSource(0, 0);
    boundStream_ = 0;
    ActivateFixedShader(shader);
  }
  if (stream != boundStream_) {
    device->SetStreamSource(stream, stream ? sizeof(LineVertex) : 0);
    boundStream_ = stream;
  }
}

void CD3DRasterizer::SetCullMode(uint32_t mode) {
  if (mode == cullMode_) return;
  cullMode_ = mode;
  GetDevice()->SetRenderState(RenderState::CullMode, mode);
}

void CD3DRasterizer::SetDepthWrite(bool on) {
  if ((depthWrite_ != 0) == on) return;
  depthWrite_ = on ? 1 : 0;
  GetDevice()->SetRenderState(RenderState::ZWriteEnable, depthWrite_);
}

void CD3DRasterizer::SetAlphaRef(uint32_t reference) {
  if (reference == alphaRefByte_) return;
  alphaRefByte_ = reference;
  GetDevice()->SetRenderState(RenderState::AlphaRef, reference);
}

void CD3DRasterizer::SetAlphaBlend(bool on) {
  if ((alphaBlend_ != 0) == on) return;
  alphaBlend_ = on ? 1 : 0;
  GetDevice()->SetRenderState(RenderState::AlphaBlendEnable, alphaBlend_);
}

void CD3DRasterizer::SetBlendField(uint32_t field) {
  if (field == blendField_) return;
  blendField_ = field;
  IDevice* device = GetDevice();
  uint32_t source = kBlendSrcAlpha, destination = kBlendInvSrcAlpha;
  switch (field) {
    case 0x100000: destination = kBlendOne; break;
    case 0x200000: source = kBlendZero, destination = kBlendInvSrcColor; break;
    case 0x300000: source = kBlendOne, destination = kBlendOne; break;
    default: break;
  }
  device->SetRenderState(RenderState::FogEnable, field == 0 ? 1 : 0);
  device->SetRenderState(RenderState::SrcBlend, source);
  device->SetRenderState(RenderState::DestBlend, destination);
}

void CD3DRasterizer::SetTextures(CTexture* texture, CTexture* lightmap) {
  IDevice* device = GetDevice();
  if (!device) return;
  const uint32_t colourOp = GetLightingModulation().lightmapColourOp;
  const bool translucent = material_.diffuse.a != 1.0f;

  const bool stageChanged = !stageTextureKnown_ || texture != stageTexture_;
  if (stageChanged) {
    stageTextureKnown_ = true;
    stageTexture_ = texture;
    device->SetTexture(0, texture && textureSource_ ? textureSource_->GetDeviceTexture(texture) : 0);
    device->SetTextureStageState(0, StageState::ColorOp, colourOp);
    device->SetTextureStageState(0, StageState::AlphaArg1, texture ? kTaTexture : kTaCurrent);
    device->SetTextureStageState(0, StageState::AlphaArg2, texture ? kTaCurrent : kTaTexture);
    device->SetTextureStageState(0, StageState::AlphaOp, kTopModulate);
    if (texture) {
      const uint32_t address = texture->flags & 0xF0000;
      if (address != addressBits_) {
        addressBits_ = address;
        const uint32_t u = (address & 0x10000) ? kTaddressClamp : (address & 0x40000) ? kTaddressMirror : kTaddressWrap;
        const uint32_t v = (address & 0x20000) ? kTaddressClamp : (address & 0x80000) ? kTaddressMirror : kTaddressWrap;
        device->SetTextureStageState(0, StageState::AddressU, u);
        device->SetTextureStageState(0, StageState::AddressV, v);
      }
      const float bias = texture->mipBias + lodBias;
      if (bias != textureLodBias_) {
        textureLodBias_ = bias;
        device->SetTextureStageState(0, StageState::MipMapLodBias, std::bit_cast<uint32_t>(bias));
      }
      SetBlendField(texture->flags & 0x300000);
      SetAlphaRef(translucent ? 0 : (texture->material & 0xFF));
      SetAlphaBlend((texture->material & 0x200000) != 0 || translucent);
      const bool noCulling = (texture->flags & 0x800) != 0 || !cullingEnabled_ || translucent;
      SetCullMode(noCulling ? kCullNone : CullModeByMirroring());
      SetDepthWrite((texture->material & 0x800000) != 0 && !translucent);
    } else {
      SetBlendField(0);
      SetAlphaRef(0);
      SetAlphaBlend(false);
      SetDepthWrite(true);
      SetCullMode(CullModeByMirroring());
    }
  }

  uint32_t stage = stageTexture_ ? 1 : 0;
  if (texture && lightmap) {
    if (!lightmapTextureKnown_ || lightmap != lightmapTexture_) {
      lightmapTextureKnown_ = true;
      lightmapTexture_ = lightmap;
      device->SetTexture(stage, textureSource_ ? textureSource_->GetDeviceTexture(lightmap) : 0);
      device->SetTextureStageState(stage, StageState::TexCoordIndex, 1);
      device->SetTextureStageState(stage, StageState::TextureTransformFlags, 0);
      device->SetTextureStageState(stage, StageState::ColorArg1, kTaTexture);
      device->SetTextureStageState(stage, StageState::ColorArg2, kTaCurrent);
      device->SetTextureStageState(stage, StageState::ColorOp, colourOp);
      device->SetTextureStageState(stage, StageState::AlphaArg1, kTaTexture);
      device->SetTextureStageState(stage, StageState::AlphaArg2, kTaCurrent);
      device->SetTextureStageState(stage, StageState::AlphaOp, kTopSelectArg2);
    }
    ++stage;
  } else {
    lightmapTextureKnown_ = true;
    lightmapTexture_ = nullptr;
  }
  SetEnvironmentStage(stage);
}

// The immediate draws bind no environment map, so the stage after the last
// texture ends the cascade.
void CD3DRasterizer::SetEnvironmentStage(uint32_t stage) {
  if (stage != environmentStage_) {
    environmentStage_ = stage;
    reflectivity_ = kUnsetReflectivity;
  }
  if (reflectivity_ == 0.0f) return;
  reflectivity_ = 0.0f;
  GetDevice()->SetTextureStageState(stage, StageState::ColorOp, kTopDisable);
}

void CD3DRasterizer::DrawTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                     uint32_t triangleCount, CTexture* texture, CTexture* lightmap, float /*detail*/) {
  if (!inScene_ || triangleCount == 0 || !vertices || !indices) return;
  material_.diffuse.a = 1.0f;
  for (uint32_t i = 0; i < vertexCount; ++i) {
    if ((vertices[i].diffuse >> 24) != 0xFF) {
      material_.diffuse.a = 0.5f;
      break;
    }
  }
  if (lightmap) {
    BindFixedShader(FixedShaderType::TLLightmap);
    SetTextures(texture, lightmap);
  } else {
    BindFixedShader(FixedShaderType::TL);
    SetTextures(texture, nullptr);
  }
  polygonCount += triangleCount;
  if (!screenDrawingEnabled_) return;
  GetDevice()->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, vertexCount, triangleCount, indices, vertices,
                                      sizeof(TLVertex));
}

void CD3DRasterizer::ClipToScreen(TLVertex& p, const TLVertex& other, int32_t minX, int32_t minY, int32_t maxX,
                                  int32_t maxY) {
  const float dx = other.x - p.x;
  const float dy = other.y - p.y;
  const auto left = static_cast<float>(minX), top = static_cast<float>(minY);
  const auto right = static_cast<float>(maxX), bottom = static_cast<float>(maxY);
  if (p.x < left) {
    if (dx != 0.0f) p.y += dy / dx * (left - p.x);
    p.x = left;
  }
  if (p.y < top) {
    if (dy != 0.0f) p.x += dx / dy * (top - p.y);
    p.y = top;
  }
  if (p.x > right) {
    if (dx != 0.0f) p.y += dy / dx * (right - p.x);
    p.x = right;
  }
  if (p.y > bottom) {
    if (dy != 0.0f) p.x += dx / dy * (bottom - p.y);
    p.y = bottom;
  }
}

void CD3DRasterizer::DrawLines2D(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t lineCount) {
  if (!inScene_ || !vertices || !indices) return;
  BindFixedShader(FixedShaderType::TL);
  SetTextures(nullptr, nullptr);
  if (!screenDrawingEnabled_) return;
  const auto maxX = static_cast<int32_t>(backBufferInfo_.width) - 1;
  const auto maxY = static_cast<int32_t>(backBufferInfo_.height) - 1;
  for (uint32_t i = 0; i + 1 < vertexCount; ++i) {
    ClipToScreen(vertices[i], vertices[i + 1], 0, 0, maxX, maxY);
    ClipToScreen(vertices[i + 1], vertices[i], 0, 0, maxX, maxY);
  }
  if (GetDevice()->DrawIndexedPrimitiveUP(PrimitiveType::LineList, 0, vertexCount, lineCount, indices, vertices,
                                          sizeof(TLVertex)) != kOk) {
    DebugPrintf("GraphicsContext: Couldn't Draw Line!!!\n");
  }
}

void CD3DRasterizer::DrawLine3D(const TVector* from, const TVector* to, uint32_t fromColour, uint32_t toColour) {
  if (!inScene_ || !from || !to) return;
  IDevice* device = GetDevice();
  if (lineBuffer_ == 0) {
    lineCapacity_ = kLineCapacity;
    lineBuffer_ = device->CreateVertexBuffer(kLineBufferBytes, kFvfLine, true);
    if (lineBuffer_ == 0) {
      lineCapacity_ = 0;
      return;
    }
    lineData_ = static_cast<LineVertex*>(device->LockVertexBuffer(lineBuffer_, false));
    lineCount_ = 0;
  }
  if (!lineData_ || lineCapacity_ == 0) return;
  const TVector* ends[2] = {from, to};
  const uint32_t colours[2] = {fromColour, toColour};
  for (int i = 0; i < 2; ++i) {
    LineVertex& vertex = lineData_[lineCount_ * 2 + static_cast<uint32_t>(i)];
    vertex.x = ends[i]->x;
    vertex.y = ends[i]->y;
    vertex.z = ends[i]->z;
    vertex.diffuse = colours[i];
    const float fog = environment_ ? environment_->GetFogFactor(*ends[i]) : 1.0f;
    vertex.specular = FogByte(fog) << 24;
  }
  if (++lineCount_ == lineCapacity_) FlushLines();
}

void CD3DRasterizer::FlushLines() {
  if (!inScene_ || lineBuffer_ == 0 || lineCount_ == 0) return;
  IDevice* device = GetDevice();
  device->UnlockVertexBuffer(lineBuffer_);
  lineData_ = nullptr;
  BindFixedShader(FixedShaderType::Line, lineBuffer_);
  SetTextures(nullptr, nullptr);
  device->DrawPrimitive(PrimitiveType::LineList, 0, lineCount_);
  lineData_ = static_cast<LineVertex*>(device->LockVertexBuffer(lineBuffer_, true));
  lineCount_ = 0;
}
