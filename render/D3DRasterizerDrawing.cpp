// Immediate draws and the binding of the fixed programs and texture stages
// they use.
#include <bit>
#include <cmath>

#include "framework/FileUtils.h"
#include "render/D3DRasterizer.h"
#include "framework/Camera.h"
#include "framework/Orientation.h"
#include "render/RasterizerEnvironment.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "render/TextureCache.h"

using namespace platform::gfx;

namespace {

// Stored in reflectivity_, this makes the equality test in SetEnvironmentStage fail, so the stage
// is set up again even when the next texture reflects nothing.
constexpr float kUnsetReflectivity = 4294967296.0f;  // no texture has it
// A bit of CTexture::material. SetBlendField uses the same number, but takes it from
// CTexture::flags.
constexpr uint32_t kUnlitBlendMaterial = 0x100000;
constexpr uint32_t kScreenShaderType = 0;    // CTLShader
constexpr uint32_t kLitMeshShaderType = 3;   // CSourceVertexShader
constexpr uint32_t kNoShaderType = 0xFFFFFFFFu;

uint32_t FogByte(float factor) {
  // Written as a negated test so that NaN gives 0 along with zero and negative factors. The cast
  // below truncates: 0.5 gives 127.
  if (!(factor > 0.0f)) return 0;
  if (factor >= 1.0f) return 255;
  return static_cast<uint32_t>(factor * 255.0f);
}

// The texture factor of a reflectivity: its weight in the alpha byte. A
// reflectivity above 1 would spill out of the byte, so it is held at 255.
uint32_t ReflectionFactor(float reflectivity) {
  // Called for positive reflectivities only, as a negative one could not be cast to unsigned. 0.5
  // scales to 127.5, truncates to 127 (0x7F) and gives 0x7FFFFFFF.
  const float scaled = std::trunc(reflectivity * 255.0f);
  const uint32_t weight = scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
  return (weight << 24) | 0xFFFFFFu;
}

}  // namespace

// Makes the next SetTextures send its stages again whatever it is given. The cached address bits,
// blend field, alpha reference, alpha blend, cull mode and depth write are not dropped here and
// still count as what the device holds.
void CD3DRasterizer::ForgetStageCaches() {
  stageTextureKnown_ = false;
  lightmapTextureKnown_ = false;
  reflectivity_ = kUnsetReflectivity;
  environmentStage_ = 0xFFFFFFFFu;
  environmentKnown_ = false;
}

FixedShaderType CD3DRasterizer::GetBoundShader() const {
  // The enumeration names only the fixed programs; the type of another program passes through as
  // an unnamed value, such as 3 for the lit mesh program.
  if (!boundShader_) return FixedShaderType::None;
  return static_cast<FixedShaderType>(static_cast<int32_t>(boundShader_->GetShaderType()));
}

void CD3DRasterizer::UnbindAll() { BindShader(nullptr, 0, 0, nullptr, nullptr, -1); }

// The enumerator doubles as the shader manager's index, so None must not be passed. The null
// object makes SetObjectTransform use an identity world, and stream 0 suits draws that hand their
// vertices over directly.
void CD3DRasterizer::BindFixedShader(FixedShaderType type, VertexBufferHandle stream) {
  BindShader(shaderManager_.GetShader(static_cast<uint32_t>(type)), stream, 0, nullptr, nullptr, -1);
}

// Sends only what differs from the last binding. The levels are ordered shader, object, texture,
// section, and a change at one level drops what is known of those below it, so the new shader or
// object receives them all again.
void CD3DRasterizer::BindShader(CShaderInterface* shader, VertexBufferHandle stream, IndexBufferHandle indices,
                                CXFormNode* object, CTexture* texture, int32_t section) {
  IDevice* device = GetDevice();
  if (!shader) {
    boundShader_ = nullptr;
    // The null binding counts as known even without a device, so the cache stays consistent when
    // there is nothing to send to.
    objectKnown_ = textureKnown_ = sectionKnown_ = true;
    boundObject_ = object;
    boundTexture_ = texture;
    boundSection_ = section;
    if (!device) return;
    device->SetVertexFormat(kFvfXyz | kFvfNormal | kFvfTex1);
    device->SetPixelShader(0);
    // The cache says unset rather than the format just sent, so the next shader passes its own
    // format and, on a mixed device, its vertex processing mode again.
    boundVertexFormat_ = kFvfUnset;
    boundPixelShader_ = kFvfUnset;
    device->SetIndices(0, 0);
    boundIndices_ = 0;
    device->SetStreamSource(0, 0);
    boundStream_ = 0;
    return;
  }
  if (!device) return;
  if (shader != boundShader_) {
    boundShader_ = shader;
    objectKnown_ = textureKnown_ = sectionKnown_ = false;
    // The reflection stage picks its texture coordinates by shader type, so a new shader has to
    // set it up again even for the same environment map.
    environmentKnown_ = false;
    const uint32_t format = shader->GetVertexFormat();
    if (format != boundVertexFormat_) {
      if (display_->HasMixedVertexProcessing()) {
        // The state value 1 selects software processing, hence the reversed hardware flag.
        device->SetRenderState(RenderState::SoftwareVertexProcessing, shader->hardware ? 0 : 1);
      }
      device->SetVertexFormat(format);
      boundVertexFormat_ = format;
    }
    if (shader->Reserved3() != boundPixelShader_) {
      boundPixelShader_ = shader->Reserved3();
      device->SetPixelShader(boundPixelShader_);
    }
    // Clearing both here and caching 0 makes the comparisons below send any non-zero stream and
    // index buffer again after a shader change, even with unchanged handles.
    device->SetIndices(0, 0);
    boundIndices_ = 0;
    device->SetStreamSource(0, 0);
    boundStream_ = 0;
    shader->Activate();
  }
  if (stream != boundStream_) {
    // The stride comes from the buffer kind the shader names, so a stream must hold vertices of
    // that kind.
    const CBufferInterface* kind = bufferManager_.GetBufferKind(shader->GetBufferType());
    device->SetStreamSource(stream, stream && kind ? kind->GetStride() : 0);
    boundStream_ = stream;
  }
  if (indices != boundIndices_) {
    device->SetIndices(indices, 0);
    boundIndices_ = indices;
  }
  // Objects are compared by pointer: moving the bound object does not refresh its transform until
  // objectKnown_ is dropped or another shader or object is bound. The transform comes before the
  // constants so that the camera values in object space are current when the shader is called.
  if (!objectKnown_ || object != boundObject_) {
    objectKnown_ = true;
    boundObject_ = object;
    textureKnown_ = sectionKnown_ = false;
    SetObjectTransform(object);
    shader->SetObjectConstants(object);
  }
  if (!textureKnown_ || texture != boundTexture_) {
    textureKnown_ = true;
    boundTexture_ = texture;
    sectionKnown_ = false;
    // Reset before the call, so that a reflectivity stored while the shader sets the texture is
    // kept.
    reflectivity_ = kUnsetReflectivity;
    shader->SetTexture(texture);
  }
  if (!sectionKnown_ || section != boundSection_) {
    sectionKnown_ = true;
    boundSection_ = section;
    shader->SetMaterial(object, section);
  }
}

// Expresses the camera in the object's axes, which must be of unit length and at right angles. A
// point's depth is then its dot product with cameraForwardInObject_ minus cameraDepthInObject_.
// For an unrotated object at (100,0,0) and a camera at the origin looking along x, the stored
// depth is -100, so the object's origin lies at 0 - (-100) = 100.
void CD3DRasterizer::SetObjectTransform(CXFormNode* object) {
  COrientation world;
  world.SetIdentity();
  uint32_t flags = 0;
  if (object && objectSource_) objectSource_->GetObjectFrame(object, world, flags);
  objectMirrored_ = (flags & 0x10) ? 1 : 0;
  // Without a camera the mirror flag is still updated, but the camera values keep what the
  // previous call left.
  if (!camera_) return;
  const TVector forward = camera_->frame.GetAxis(0);
  const TVector offset = camera_->frame.GetPosition() - world.GetPosition();
  const TVector x = world.GetAxis(0), y = world.GetAxis(1), z = world.GetAxis(2);
  cameraForwardInObject_ = TVector(forward.Dot(x), forward.Dot(y), forward.Dot(z));
  const TVector cameraInObject(offset.Dot(x), offset.Dot(y), offset.Dot(z));
  cameraDepthInObject_ = cameraForwardInObject_.Dot(cameraInObject);
}

// Like the four setters below, this skips a value the cache already holds, so the cached field
// must match the device. Changing one of these states directly on the device would make later
// calls skip a needed update. None of them checks for a device; the caller must have one.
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
  // Field 0 is ordinary alpha blending. 0x200000 darkens: a source of 0.25 over 0.8 leaves 0.8 *
  // (1 - 0.25) = 0.6. 0x300000 adds the source in full, and 0x100000 adds it weighted by its
  // alpha.
  uint32_t source = kBlendSrcAlpha, destination = kBlendInvSrcAlpha;
  switch (field) {
    case 0x100000: destination = kBlendOne; break;
    case 0x200000: source = kBlendZero, destination = kBlendInvSrcColor; break;
    case 0x300000: source = kBlendOne, destination = kBlendOne; break;
    default: break;
  }
  // Fog stays on for ordinary blending only; in the adding and darkening modes the fog colour
  // would itself be added to or taken from the picture.
  device->SetRenderState(RenderState::FogEnable, field == 0 ? 1 : 0);
  device->SetRenderState(RenderState::SrcBlend, source);
  device->SetRenderState(RenderState::DestBlend, destination);
}

void CD3DRasterizer::SetStageZero(CTexture* texture) {
  IDevice* device = GetDevice();
  const uint32_t colourOp = GetLightingModulation().lightmapColourOp;
  // Read from material_ as it stands now, so the material alpha has to be set before the textures.
  const bool translucent = material_.diffuse.a != 1.0f;
  stageTextureKnown_ = true;
  stageTexture_ = texture;
  // What follows undoes a reflection cascade, which must then be set again.
  reflectionCascaded_ = false;
  reflectivity_ = kUnsetReflectivity;
  device->SetTexture(0, texture && textureSource_ ? textureSource_->GetDeviceTexture(texture) : 0);
  device->SetTextureStageState(0, StageState::ColorOp, colourOp);
  device->SetTextureStageState(0, StageState::AlphaArg1, texture ? kTaTexture : kTaCurrent);
  device->SetTextureStageState(0, StageState::AlphaArg2, texture ? kTaCurrent : kTaTexture);
  device->SetTextureStageState(0, StageState::AlphaOp, kTopModulate);
  // Untextured draws get fixed opaque states. The address bits and mip bias are left as they are,
  // since their caches still describe the device for the next texture.
  if (!texture) {
    SetBlendField(0);
    SetAlphaRef(0);
    SetAlphaBlend(false);
    SetDepthWrite(true);
    SetCullMode(CullModeByMirroring());
    return;
  }
  const uint32_t address = texture->flags & 0xF0000;
  if (address != addressBits_) {
    addressBits_ = address;
    // Clamping wins over mirroring when both bits of an axis are set. Flags of 0x90000, for
    // example, clamp u and mirror v.
    const uint32_t u = (address & 0x10000) ? kTaddressClamp : (address & 0x40000) ? kTaddressMirror : kTaddressWrap;
    const uint32_t v = (address & 0x20000) ? kTaddressClamp : (address & 0x80000) ? kTaddressMirror : kTaddressWrap;
    device->SetTextureStageState(0, StageState::AddressU, u);
    device->SetTextureStageState(0, StageState::AddressV, v);
  }
  const float bias = texture->mipBias + lodBias;
  if (bias != textureLodBias_) {
    textureLodBias_ = bias;
    // The state takes the float's bit pattern in an integer: a bias of 0.5 is sent as 0x3F000000,
    // where a numeric cast would send 0.
    device->SetTextureStageState(0, StageState::MipMapLodBias, std::bit_cast<uint32_t>(bias));
  }
  SetBlendField(texture->flags & 0x300000);
  // A faded material overrides the texture: reference 0 keeps the texture's own threshold from
  // cutting faded pixels, blending is forced on, both sides are drawn, and no depth is written
  // that would hide what is drawn behind it later.
  SetAlphaRef(translucent ? 0 : (texture->material & 0xFF));
  SetAlphaBlend((texture->material & 0x200000) != 0 || translucent);
  const bool noCulling = (texture->flags & 0x800) != 0 || !cullingEnabled_ || translucent;
  SetCullMode(noCulling ? kCullNone : CullModeByMirroring());
  SetDepthWrite((texture->material & 0x800000) != 0 && !translucent);
}

void CD3DRasterizer::SetTextures(CTexture* texture, CTexture* lightmap, TextureHandle environment) {
  IDevice* device = GetDevice();
  if (!device) return;
  // The reflection cascade takes over the alpha of the stage before it and
  // the alpha test: a draw without it after one with it gets them back.
  const bool reflects = environment && texture && texture->reflectivity != 0.0f;
  if (reflectionCascaded_ && !reflects) {
    stageTextureKnown_ = false;
    lightmapTextureKnown_ = false;
  }
  if (!stageTextureKnown_ || texture != stageTexture_) SetStageZero(texture);

  // Stages are packed without gaps: texture on 0, lightmap on 1, environment on the next. Without
  // a texture the environment stage is 0 and gets disabled, which leaves the plain vertex colour.
  uint32_t stage = stageTexture_ ? 1 : 0;
  if (texture && lightmap) {
    if (!lightmapTextureKnown_ || lightmap != lightmapTexture_) {
      const uint32_t colourOp = GetLightingModulation().lightmapColourOp;
      lightmapTextureKnown_ = true;
      lightmapTexture_ = lightmap;
      device->SetTexture(stage, textureSource_ ? textureSource_->GetDeviceTexture(lightmap) : 0);
      // An earlier draw without a lightmap may have left generated reflection coordinates on this
      // stage; these two states return it to the second vertex set.
      device->SetTextureStageState(stage, StageState::TexCoordIndex, 1);
      device->SetTextureStageState(stage, StageState::TextureTransformFlags, 0);
      device->SetTextureStageState(stage, StageState::ColorArg1, kTaTexture);
      device->SetTextureStageState(stage, StageState::ColorArg2, kTaCurrent);
      device->SetTextureStageState(stage, StageState::ColorOp, colourOp);
      device->SetTextureStageState(stage, StageState::AlphaArg1, kTaTexture);
      device->SetTextureStageState(stage, StageState::AlphaArg2, kTaCurrent);
      // Passes on the alpha of the stage before, so the lightmap affects colour only.
      device->SetTextureStageState(stage, StageState::AlphaOp, kTopSelectArg2);
    }
    ++stage;
  } else {
    // Recording null makes the same lightmap count as new next time, which is needed because the
    // environment step below reuses its stage.
    lightmapTextureKnown_ = true;
    lightmapTexture_ = nullptr;
  }
  SetEnvironmentStage(environment, stage, texture);
}

void CD3DRasterizer::SetEnvironmentStage(TextureHandle environment, uint32_t stage, CTexture* texture) {
  IDevice* device = GetDevice();
  // A reflection also needs the stage after it, to end the cascade there.
  if (!device || stage + 1 >= kMaxTextureStages) return;
  const float reflectivity = (environment && texture) ? texture->reflectivity : 0.0f;
  if (stage != environmentStage_) {
    environmentStage_ = stage;
    environmentKnown_ = false;
    reflectivity_ = kUnsetReflectivity;
  }
  // With nothing reflected the environment map does not matter.
  const bool sameEnvironment = reflectivity == 0.0f || (environmentKnown_ && environment == environmentTexture_);
  if (reflectivity == reflectivity_ && sameEnvironment) return;
  reflectivity_ = reflectivity;
  // Disabling this stage ends the cascade, so whatever is set on later stages has no effect.
  if (reflectivity == 0.0f) {
    device->SetTextureStageState(stage, StageState::ColorOp, kTopDisable);
    return;
  }
  SetReflectionCascade(reflectivity, stage, *texture);
  device->SetTextureStageState(stage + 1, StageState::ColorOp, kTopDisable);
  if (!environmentKnown_ || environment != environmentTexture_) {
    environmentKnown_ = true;
    environmentTexture_ = environment;
    device->SetTexture(stage, environment);
  }
}

// Adds the environment map on `stage`: weighted by the current alpha for a
// negative reflectivity, by the reflectivity itself otherwise (through the
// previous stage's alpha, or as a blend factor for unlit-blend materials).
void CD3DRasterizer::SetReflectionCascade(float reflectivity, uint32_t stage, const CTexture& texture) {
  IDevice* device = GetDevice();
  // Tells SetTextures that stage and alpha states must be rebuilt before a draw that does not
  // reflect.
  reflectionCascaded_ = true;
  // The lit mesh program reflects about the vertex normals; screen vertices
  // bring theirs folded into their second set (FoldNormal).
  const uint32_t shaderType = boundShader_ ? boundShader_->GetShaderType() : kNoShaderType;
  if (shaderType == kLitMeshShaderType || shaderType == kScreenShaderType) {
    const uint32_t normalSet = shaderType == kScreenShaderType ? 1 : 0;
    device->SetTextureStageState(stage, StageState::TexCoordIndex, kTexCoordCameraSpaceReflection | normalSet);
    device->SetTextureStageState(stage, StageState::TextureTransformFlags, kTextureTransformCount3);
  }
  const bool blendFactor = reflectivity > 0.0f && (texture.material & kUnlitBlendMaterial) != 0;
  // Here alpha carries the reflection's weight instead of opacity, so testing or blending with it
  // would give wrong pixels. The blend-factor path passes alpha through and keeps both states.
  if (!blendFactor) {
    SetAlphaRef(0);
    SetAlphaBlend(false);
  }
  if (reflectivity > 0.0f) device->SetRenderState(RenderState::TextureFactor, ReflectionFactor(reflectivity));
  // Mixes the map in by the texture factor's alpha: reflectivity 0.25 becomes 63/255, about 0.247,
  // giving 0.247 of the map plus 0.753 of the current colour.
  if (blendFactor) {
    device->SetTextureStageState(stage, StageState::ColorArg1, kTaTexture);
    device->SetTextureStageState(stage, StageState::ColorArg2, kTaCurrent);
    device->SetTextureStageState(stage, StageState::ColorOp, kTopBlendFactorAlpha);
    device->SetTextureStageState(stage, StageState::AlphaArg1, kTaTexture);
    device->SetTextureStageState(stage, StageState::AlphaArg2, kTaCurrent);
    device->SetTextureStageState(stage, StageState::AlphaOp, kTopSelectArg2);
    return;
  }
  // Replaces the alpha leaving the previous stage with the texture factor. A negative reflectivity
  // skips this and keeps the existing alpha as weight; stage 0 has no stage before it, and stage -
  // 1 would wrap.
  if (reflectivity > 0.0f && stage > 0) {
    device->SetTextureStageState(stage - 1, StageState::AlphaArg1, kTaCurrent);
    device->SetTextureStageState(stage - 1, StageState::AlphaArg2, kTaTFactor);
    device->SetTextureStageState(stage - 1, StageState::AlphaOp, kTopSelectArg2);
  }
  device->SetTextureStageState(stage, StageState::ColorArg1, kTaCurrent);
  device->SetTextureStageState(stage, StageState::ColorArg2, kTaTexture);
  // Yields current colour + current alpha * map. With reflectivity 0.5 the alpha is about 0.498,
  // so 0.4 with a map value of 0.6 becomes about 0.7.
  device->SetTextureStageState(stage, StageState::ColorOp, kTopModulateAlphaAddColor);
}

TextureHandle CD3DRasterizer::GetReflectionTexture(CTexture* texture, int reflectionMap) const {
  // A result of 0 makes SetTextures draw the texture without reflection, so a failed test costs
  // only the effect.
  if (texture == nullptr || !(texture->material & kMaterialReflective) || !AreCubeMapsEnabled()) return 0;
  CFixedTextureCache* cache = GetTextureCache();
  if (cache == nullptr) return 0;
  if (texture->cubemap != nullptr) return cache->GetDeviceTextureForBitmap(texture->cubemap.get());
  return reflectionMap < 0 ? 0 : cache->GetCustomDeviceTexture(static_cast<uint32_t>(reflectionMap));
}

void CD3DRasterizer::DrawTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                     uint32_t triangleCount, CTexture* texture, CTexture* lightmap, float /*detail*/) {
  DrawTL(vertices, vertexCount, indices, triangleCount, texture, lightmap, 0);
}

// The CPU-transformed faces of a mirroring texture take the same reflection
// stages as the device's lit mesh program gives them.
void CD3DRasterizer::DrawReflectingTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                               uint32_t triangleCount, CTexture* texture, int reflectionMap,
                                               float /*detail*/) {
  DrawTL(vertices, vertexCount, indices, triangleCount, texture, nullptr, GetReflectionTexture(texture, reflectionMap));
}

void CD3DRasterizer::DrawTL(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t triangleCount,
                            CTexture* texture, CTexture* lightmap, TextureHandle environment) {
  if (!inScene_ || triangleCount == 0 || !vertices || !indices) return;
  // The alpha is only a marker: 0.5 says that some vertex is not opaque, and SetStageZero merely
  // compares it with 1. One vertex of 0x80FFFFFF is enough to mark the whole batch.
  material_.diffuse.a = 1.0f;
  for (uint32_t i = 0; i < vertexCount; ++i) {
    if ((vertices[i].diffuse >> 24) != 0xFF) {
      material_.diffuse.a = 0.5f;
      break;
    }
  }
  if (lightmap) {
    BindFixedShader(FixedShaderType::TLLightmap);
    SetTextures(texture, lightmap, 0);
  } else {
    // The shader is bound first because the reflection stage chooses its coordinates by the type
    // of the bound shader.
    BindFixedShader(FixedShaderType::TL);
    SetTextures(texture, nullptr, environment);
  }
  // Counted even when screen drawing is switched off; the bindings above are made in that case
  // too.
  polygonCount += triangleCount;
  if (!screenDrawingEnabled_) return;
  GetDevice()->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, vertexCount, triangleCount, indices, vertices,
                                      sizeof(TLVertex));
}

void CD3DRasterizer::ClipToScreen(TLVertex& p, const TLVertex& other, int32_t minX, int32_t minY, int32_t maxX,
                                  int32_t maxY) {
  // The slope is taken once, before p moves, and p then slides along that line. With p (-10,20),
  // other (30,60) and left edge 0 the slope is 1, so p becomes (0,30). Colour, depth and texture
  // coordinates are not adjusted, and the zero tests avoid dividing for vertical and horizontal
  // lines.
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
  SetTextures(nullptr, nullptr, 0);
  if (!screenDrawingEnabled_) return;
  // The bounds are inclusive pixel positions: a width of 640 gives 639.
  const auto maxX = static_cast<int32_t>(backBufferInfo_.width) - 1;
  const auto maxY = static_cast<int32_t>(backBufferInfo_.height) - 1;
  // The test adds 1 to i instead of subtracting from the count, which would wrap for zero
  // vertices. Clipping writes into the caller's array.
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
  // The buffer is made on first use and stays locked between calls, so lineData_ can be written
  // directly until FlushLines. If creation fails, the line is dropped and the next call tries
  // again.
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
  // A failed lock leaves lineData_ null, and lines are then dropped.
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
    // The fog factor travels in the specular alpha, where 255 means no fog, the result without an
    // environment. A factor of 0.5 gives 0x7F000000.
    vertex.specular = FogByte(fog) << 24;
  }
  // Flushing as soon as the queue is full keeps the next write inside the buffer: the last line,
  // 1023, uses vertices 2046 and 2047.
  if (++lineCount_ == lineCapacity_) FlushLines();
}

void CD3DRasterizer::FlushLines() {
  if (!inScene_ || lineBuffer_ == 0 || lineCount_ == 0) return;
  IDevice* device = GetDevice();
  // The buffer has to be unlocked before the device draws from it, and lineData_ is invalid from
  // then on.
  device->UnlockVertexBuffer(lineBuffer_);
  lineData_ = nullptr;
  BindFixedShader(FixedShaderType::Line, lineBuffer_);
  SetTextures(nullptr, nullptr, 0);
  // The count is in lines, not vertices.
  device->DrawPrimitive(PrimitiveType::LineList, 0, lineCount_);
  // Locked again at once because DrawLine3D locks only a buffer it has just created; the count
  // then restarts at the front.
  lineData_ = static_cast<LineVertex*>(device->LockVertexBuffer(lineBuffer_, true));
  lineCount_ = 0;
}
