// Frames, camera, device lights, gamma, render-state switches and surface locks.
#include <bit>
#include <cmath>

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "render/BitmapFile.h"
#include "render/D3DRasterizer.h"
#include "render/TextureCache.h"

using namespace platform::gfx;

namespace {

// Copies the sixteen elements in storage order without transposing, so both matrix types must lay
// out rows and columns the same way.
Matrix ToDeviceMatrix(const TMatrix4& matrix) {
  Matrix out;
  for (int i = 0; i < 16; ++i) out.m[i] = matrix.m[i];
  return out;
}

// Turns a colour level into a byte by cutting off the fraction and clamping: 0.5 gives 127.5 and
// so 127, 1.2 gives 255, -0.1 gives 0. The negated comparison also sends a NaN to 0, before the
// cast could meet it.
uint8_t ChannelByte(float value) {
  const float scaled = std::trunc(value * 255.0f);
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled);
}

// Colour is multiplied by the light's own factor and by the global lighting scale. Alpha passes
// through unscaled.
ColourValue ScaledColour(const RasterizerLight& light, float alpha) {
  const float scale = light.factor * GetLightingModulation().lightingScale;
  return {light.colour[0] * scale, light.colour[1] * scale, light.colour[2] * scale, alpha};
}

// Ambient lights must be filtered out first, as SetDeviceLights does, because a kind that is
// neither directional nor point becomes a spot light here.
Light DeviceLightFrom(const RasterizerLight& source) {
  Light light;
  light.diffuse = ScaledColour(source, 1.0f);
  light.specular = ScaledColour(source, 0.0f);
  light.position = {source.position.x, source.position.y, source.position.z};
  light.direction = {source.direction.x, source.direction.y, source.direction.z};
  light.falloff = 1.0f;
  switch (source.kind) {
    // Returns early because a directional light takes its range from length and has no use for the
    // radius and attenuation set below.
    case RasterizerLightKind::Directional:
      light.type = LightType::Directional;
      light.range = source.length;
      return light;
    case RasterizerLightKind::Point:
      light.type = LightType::Point;
      break;
    default:
      light.type = LightType::Spot;
      light.theta = source.innerHalfAngle;
      light.phi = source.outerHalfAngle;
      break;
  }
  light.range = source.outerRadius;
  // Direct3D divides a light by attenuation0 + attenuation1 * d + attenuation2 * d * d. With one
  // term set to 1, a light at distance 4 keeps 1/4 of its strength in mode 2, 1/16 in mode 3, and
  // full strength in the other modes until its range ends.
  switch (source.falloffMode) {
    case 2: light.attenuation1 = 1.0f; break;
    case 3: light.attenuation2 = 1.0f; break;
    default: light.attenuation0 = 1.0f; break;
  }
  return light;
}

}  // namespace

// Returns true once the device scene is open. On false inScene_ is not set here, and the mesh draw
// calls test that flag before they do anything.
bool CD3DRasterizer::BeginFrame() {
  ++frameCounter;
  // Refreshed ahead of any drawing, because SectionsCurrent and DrawMeshInstance compare section
  // stamps with this value.
  if (frameStampSource_) contextFrameStamp = frameStampSource_();
  BuildPendingMeshBuffers();
  if (!CheckDevice()) return false;
  IDevice* device = GetDevice();
  // Bindings and cached stage states are dropped together, so nothing remembered from the last
  // frame can make a needed state change look redundant.
  UnbindAll();
  ForgetStageCaches();
  device->SetRenderState(RenderState::Lighting, 1);
  device->SetRenderState(RenderState::SpecularEnable, 0);
  // A null list switches off the lights left over from the last frame and sets a plain grey
  // ambient level.
  SetDeviceLights(nullptr);
  if (textureCache_) {
    const CGameWorld* world = GetGameWorld();
    // The time is scaled by 1000 and cut to a whole number, so 12.5 becomes 12500. Going through a
    // 64-bit integer makes a large value wrap into 32 bits, where a direct cast from an
    // out-of-range double would be undefined. Without a world the cache gets 0.
    textureCache_->BeginFrame(world ? static_cast<uint32_t>(static_cast<int64_t>(world->GetWorldTime() * 1000.0)) : 0);
  }
  const bool began = device->BeginScene() == kOk;
  if (began) inScene_ = 1;
  // Makes the first index lock of the frame start again at offset 0 with a discard, in both the
  // hardware and the software buffer.
  hardwareIndices_.discardNext = 1;
  softwareIndices_.discardNext = 1;
  return began;
}

void CD3DRasterizer::EndFrame() {
  if (!inScene_) return;
  // Queued lines need an open scene, so they are flushed before EndScene.
  FlushLines();
  camera_ = nullptr;
  if (IDevice* device = GetDevice()) device->EndScene();
  inScene_ = 0;
}

void CD3DRasterizer::Clear(bool depth, bool colour, uint32_t colourValue) {
  IDevice* device = GetDevice();
  if (!device) return;
  // The two flags are independent. Depth is cleared to 1.0, the far end of the range, and stencil
  // to 0.
  const uint32_t flags = (depth ? kClearZBuffer : 0) | (colour ? kClearTarget : 0);
  device->Clear(flags, colourValue, 1.0f, 0);
}

bool CD3DRasterizer::Present() {
  // Has to run before the swap, since Direct3D need not keep the back buffer's contents after a
  // present.
  SavePendingScreenshot();
  if (!CheckDevice()) return false;
  return display_->Present();
}

// The frame as it stands in the current target goes to the pending file; a
// save that fails is dropped without a word, like the name.
void CD3DRasterizer::SavePendingScreenshot() {
  if (screenshotName_.empty()) return;
  const std::string name = std::move(screenshotName_);
  screenshotName_.clear();
  IDevice* device = GetDevice();
  const SurfacePtr& target = display_->GetCurrentTarget();
  if (!device || !target) return;
  LockedRect locked;
  if (device->LockSurface(*target, locked) != kOk) return;
  FormatLayout layout;
  GetFormatLayout(layout, target->Desc().format);
  SaveSurfaceBitmap(name.c_str(), locked.bits, target->Desc().width, target->Desc().height,
                    static_cast<uint32_t>(locked.pitch), layout.bytesPerPixel, layout.redMask, layout.greenMask,
                    layout.blueMask);
  device->UnlockSurface(*target);
}

// A null camera still applies the viewport and clears camera_, but the stored view and projection
// matrices and the device transforms stay as they were.
void CD3DRasterizer::SetCamera(TCamera* camera, const float* viewport) {
  IDevice* device = GetDevice();
  if (!device) return;
  display_->SetViewport(viewport);
  camera_ = camera;
  if (!camera) return;
  const Viewport& current = display_->GetCurrentViewport();
  // The aspect ratio comes from the viewport just set and must be in place before the projection
  // matrix is read. A 1280 by 720 viewport gives about 1.78; a height of 0 skips the division and
  // keeps the camera's old ratio.
  if (current.height != 0) camera->SetAspect(static_cast<float>(current.width) / static_cast<float>(current.height));
  projection_ = camera->GetProjectionMatrix();
  device->SetTransform(TransformKind::Projection, ToDeviceMatrix(projection_));
  view_ = camera->frame.GetViewMatrix4();
  device->SetTransform(TransformKind::View, ToDeviceMatrix(view_));
  // A negative determinant means the view flips handedness, which reverses the winding of
  // triangles on screen. CullModeByMirroring reads this flag.
  cameraMirrored_ = Matrix4Determinant(view_) < 0.0f ? 1 : 0;

  // Carries camera-space reflection vectors back into world directions.
  Matrix inverseRotation;
  // Writes the transpose of the upper 3x3 part, which equals the inverse as long as the view holds
  // a pure rotation. Element 1 of the result, for instance, comes from element 4 of the view.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) inverseRotation.m[row * 4 + column] = view_.m[column * 4 + row];
  }
  device->SetTransform(TransformKind::Texture1, inverseRotation);
  // Activated last, so the bound shader sees the new matrices.
  if (boundShader_) boundShader_->Activate();
}

// Fills device light slots from 0 upwards and returns how many are in use. A null list and an
// empty one differ: null gives an ambient level equal to the lighting scale, while an empty list
// gives black ambient.
uint32_t CD3DRasterizer::SetDeviceLights(const std::vector<const RasterizerLight*>* lights) {
  IDevice* device = GetDevice();
  if (!device) return 0;
  const float scale = GetLightingModulation().lightingScale;
  float ambient[3] = {0.0f, 0.0f, 0.0f};
  uint32_t count = 0;
  if (lights) {
    const uint32_t maximum = display_->Caps().maxActiveLights;
    for (const RasterizerLight* light : *lights) {
      if (count >= maximum) break;
      if (!light) continue;
      if (light->kind == RasterizerLightKind::Ambient) {
        // Ambient lights are summed into one colour and take up no device slot.
        for (int c = 0; c < 3; ++c) ambient[c] += light->colour[c] * light->factor * scale;
        continue;
      }
      device->SetLight(count, DeviceLightFrom(*light));
      device->LightEnable(count, true);
      ++count;
    }
  } else {
    ambient[0] = ambient[1] = ambient[2] = scale;
  }
  // Packs the sum as opaque ARGB, so an ambient of 1.0, 0.5, 0.0 becomes 0xFFFF7F00.
  const uint32_t packed = 0xFF000000u | (static_cast<uint32_t>(ChannelByte(ambient[0])) << 16) |
                          (static_cast<uint32_t>(ChannelByte(ambient[1])) << 8) | ChannelByte(ambient[2]);
  device->SetRenderState(RenderState::Ambient, packed);
  // Slots used by the previous call but not by this one would otherwise stay lit. After five
  // lights, a call with two turns off slots 2, 3 and 4.
  for (uint32_t i = count; i < deviceLightCount_; ++i) device->LightEnable(i, false);
  deviceLightCount_ = count;
  return count;
}

void CD3DRasterizer::SetMaterialColour(const float rgb[3], float alpha) {
  material_.diffuse = {rgb[0], rgb[1], rgb[2], alpha};
  material_.ambient = material_.diffuse;
  if (IDevice* device = GetDevice()) device->SetMaterial(material_);
}

void CD3DRasterizer::SetGamma(float gamma) {
  IDevice* device = GetDevice();
  // The negated test rejects a NaN as well as zero and negative values, which keeps 1 / gamma
  // finite and positive for ordinary inputs.
  if (!device || !(gamma > 0.0f)) return;
  GammaRamp ramp;
  for (int i = 0; i < 256; ++i) {
    // Raises each level to 1 / gamma, so values above 1 brighten the middle tones. With gamma 2,
    // entry 64 is the square root of 64/255, about 0.501, stored as 32831.
    const double level = std::pow(static_cast<double>(i) / 255.0, 1.0 / static_cast<double>(gamma));
    const double value = std::trunc(level * 65535.0);
    const auto entry = static_cast<uint16_t>(value < 0.0 ? 0.0 : (value > 65535.0 ? 65535.0 : value));
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = entry;
  }
  device->SetGammaRamp(ramp, true);
}

// Live settings win over the rasterizer's own copy, which serves as the fallback when no settings
// object exists.
float CD3DRasterizer::TextureDetail() const {
  if (CSettings* settings = GetSettings()) return settings->Display().textureDetail;
  return currentSettings_.textureDetail;
}

bool CD3DRasterizer::MipLinearAllowed() const {
  // Needs both a detail setting above 0.9 and a device that can blend between mip levels.
  return TextureDetail() > 0.9f && (display_->Caps().textureFilterCaps & kFilterCapsMipLinear) != 0;
}

uint32_t CD3DRasterizer::CullModeByMirroring() const {
  // Two mirrorings cancel out, so the mode flips when exactly one of camera and object is
  // mirrored.
  return cameraMirrored_ == objectMirrored_ ? kCullCounterClockwise : kCullClockwise;
}

void CD3DRasterizer::EnableFog(bool on) {
  if (IDevice* device = GetDevice()) device->SetRenderState(RenderState::FogEnable, on ? 1 : 0);
}

void CD3DRasterizer::SetFogColour(uint32_t colour) {
  if (IDevice* device = GetDevice()) device->SetRenderState(RenderState::FogColor, colour);
}

void CD3DRasterizer::EnableBilinearFilter(bool on) {
  IDevice* device = GetDevice();
  if (!device) return;
  const uint32_t filter = on ? kFilterLinear : kFilterPoint;
  for (uint32_t stage = 0; stage < 2; ++stage) {
    device->SetTextureStageState(stage, StageState::MinFilter, filter);
    device->SetTextureStageState(stage, StageState::MagFilter, filter);
  }
  // Stage 0 gets point mip selection first and is raised to linear below if that is allowed. Stage
  // 1 goes without mipmaps.
  device->SetTextureStageState(0, StageState::MipFilter, on ? kFilterPoint : kFilterNone);
  device->SetTextureStageState(1, StageState::MipFilter, kFilterNone);
  if (on && MipLinearAllowed()) device->SetTextureStageState(0, StageState::MipFilter, kFilterLinear);
}

void CD3DRasterizer::EnableBackfaceCulling(bool on) {
  // Recorded even without a device, whereas cullMode_ changes together with the device state.
  cullingEnabled_ = on ? 1 : 0;
  IDevice* device = GetDevice();
  if (!device) return;
  cullMode_ = on ? CullModeByMirroring() : kCullNone;
  device->SetRenderState(RenderState::CullMode, cullMode_);
}

void CD3DRasterizer::EnableDepthWrite(bool on) {
  IDevice* device = GetDevice();
  if (!device) return;
  device->SetRenderState(RenderState::ZWriteEnable, on ? 1 : 0);
  depthWrite_ = on ? 1 : 0;
}

void CD3DRasterizer::EnableDepthTest(bool on, bool /*unused*/) {
  if (IDevice* device = GetDevice()) device->SetRenderState(RenderState::ZEnable, on ? 1 : 0);
}

void CD3DRasterizer::SetMipFilter(bool on) {
  IDevice* device = GetDevice();
  if (!device) return;
  // Asking for mip filtering where linear blending is not allowed falls back to picking the
  // nearest level.
  const uint32_t filter = !on ? kFilterNone : (MipLinearAllowed() ? kFilterLinear : kFilterPoint);
  device->SetTextureStageState(0, StageState::MipFilter, filter);
}

void CD3DRasterizer::EnableWireframe(bool on) {
  if (IDevice* device = GetDevice()) device->SetRenderState(RenderState::FillMode, on ? kFillWireframe : kFillSolid);
}

void CD3DRasterizer::EnableAlphaTest(bool on, uint8_t reference) {
  IDevice* device = GetDevice();
  if (!device) return;
  device->SetRenderState(RenderState::AlphaTestEnable, on ? 1 : 0);
  // Switching off leaves the compare function and reference untouched. When on, a reference of 128
  // lets alpha 128 to 255 through.
  if (!on) return;
  device->SetRenderState(RenderState::AlphaFunc, kCmpGreaterEqual);
  device->SetRenderState(RenderState::AlphaRef, reference);
}

// Describes a surface in the record and, when asked, locks it. Callers judge success by bits being
// non-null.
void CD3DRasterizer::FillSurfaceInfo(LockedSurfaceInfo& record, const SurfacePtr& surface, bool lock,
                                     const SurfaceArea& area) {
  // With no surface just the pointer is cleared; the other fields keep their earlier values.
  if (!surface) {
    record.bits = nullptr;
    return;
  }
  const SurfaceDesc& desc = surface->Desc();
  record.format = desc.format;
  record.width = desc.width;
  record.height = desc.height;
  FormatLayout layout;
  GetFormatLayout(layout, desc.format);
  record.bytesPerPixel = layout.bytesPerPixel;
  record.redMask = layout.redMask;
  record.greenMask = layout.greenMask;
  record.blueMask = layout.blueMask;
  record.alphaMask = layout.alphaMask;
  // Counts the bits that carry colour or alpha, not the storage size: masks of 5, 6 and 5 bits
  // with no alpha give 16, while three 8-bit masks give 24 even if a pixel takes four bytes.
  record.bitCount = static_cast<uint32_t>(std::popcount(layout.redMask) + std::popcount(layout.greenMask) +
                                          std::popcount(layout.blueMask) + std::popcount(layout.alphaMask));
  if (!lock) {
    record.bits = nullptr;
    record.pitch = 0;
    return;
  }
  IDevice* device = GetDevice();
  LockedRect rect;
  const Result result = device ? device->LockSurfaceArea(*surface, area, rect) : kErrInvalidCall;
  if (result == kOk) {
    record.bits = rect.bits;
    record.pitch = static_cast<uint32_t>(rect.pitch);
    return;
  }
  // The surface is unlocked after a failed lock, so whatever the record
  // pointed at before is no longer the surface's memory.
  if (device) device->UnlockSurface(*surface);
  record.bits = nullptr;
  record.pitch = 0;
  DebugPrintf("Error in surface lock!\n%s", GetD3DErrorText(result));
}

LockedSurfaceInfo* CD3DRasterizer::LockBackBuffer() { return LockBackBufferRows(0, UINT32_MAX); }

LockedSurfaceInfo* CD3DRasterizer::LockBackBufferRows(uint32_t firstRow, uint32_t rowCount) {
  return LockBackBufferArea(0, firstRow, UINT32_MAX, rowCount);
}

LockedSurfaceInfo* CD3DRasterizer::LockBackBufferArea(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  if (!HasDevice()) return nullptr;
  FillSurfaceInfo(backBufferInfo_, display_->GetCurrentTarget(), true, SurfaceArea{left, top, width, height});
  if (!backBufferInfo_.bits) return nullptr;
  // These hold the area as requested, not clipped to the surface, so after LockBackBuffer the row
  // and column counts are UINT32_MAX. Use width and height for the real size.
  backBufferInfo_.firstRow = top;
  backBufferInfo_.rowCount = height;
  backBufferInfo_.firstColumn = left;
  backBufferInfo_.columnCount = width;
  lockedSurface = &backBufferInfo_;
  return lockedSurface;
}

void CD3DRasterizer::UnlockSurface(const SurfacePtr& surface, LockedSurfaceInfo& record) {
  IDevice* device = GetDevice();
  if (!device || !surface) return;
  const Result result = device->UnlockSurface(*surface);
  // Cleared whether or not the unlock succeeds, so the record stops offering a pointer into the
  // surface.
  record.bits = nullptr;
  if (result != kOk) DebugPrintf("%s", GetD3DErrorText(result));
}

// Unlocks whatever target is current now, so the target must not change between the lock and this
// call.
void CD3DRasterizer::UnlockBackBuffer() { UnlockSurface(display_->GetCurrentTarget(), backBufferInfo_); }

LockedSurfaceInfo* CD3DRasterizer::LockDepthBuffer() {
  if (!HasDevice()) return nullptr;
  // Shares the locking path of the back buffer but keeps its own record, so both can be described
  // at once.
  FillSurfaceInfo(depthBufferInfo_, display_->GetCurrentDepth(), true);
  return depthBufferInfo_.bits ? &depthBufferInfo_ : nullptr;
}

void CD3DRasterizer::UnlockDepthBuffer() { UnlockSurface(display_->GetCurrentDepth(), depthBufferInfo_); }
