/*
 * Brings the display device up, takes it down and rebuilds what depends on it. Init picks a mode,
 * creates the device and then runs the same restore step that follows a device reset.
 * ReleaseDeviceResources and RestoreDeviceResources form a pair: the first lets go of buffers,
 * shaders and cached device textures, the second makes the buffer kinds and fixed shaders again
 * and resets the remembered state. CheckDevice drives the pair when the device is lost.
 */
#include "render/D3DRasterizer.h"

#include <bit>

#include "framework/FileUtils.h"
#include "render/DynamicShader.h"
#include "render/ShaderLinker.h"
#include "render/TextureCache.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kHalDevice = kDeviceTypeHal;

}  // namespace

// Null when the current rasterizer is absent or of another class, as well as when it has no
// device.
IDevice* GetD3DDevice() {
  auto* rasterizer = dynamic_cast<CD3DRasterizer*>(GetRasterizer());
  return rasterizer ? rasterizer->GetDevice() : nullptr;
}

CD3DRasterizer::CD3DRasterizer() : display_(std::make_unique<CDirect3DDisplay>()) {
  softwareIndices_.softwareProcessing = 1;
  // Without the services a linked program would run on empty constants and
  // draw nothing, so no dynamic shader is made until they are installed.
  shaderManager_.SetDynamicShaderFactory([this](const ShaderKey& key) -> std::unique_ptr<CShaderInterface> {
    if (!dynamicServices_) return nullptr;
    auto shader = std::make_unique<CDynamicShader>(*this, key);
    shader->SetServices(dynamicServices_);
    return shader;
  });
}

// Device resources go first, while the device can still release them; the display is shut down
// last.
CD3DRasterizer::~CD3DRasterizer() {
  if (inScene_) EndFrame();
  ReleaseDeviceResources();
  if (textureCache_) {
    textureCache_->Reset();
    if (textureSource_ == textureCache_.get()) textureSource_ = nullptr;
    textureCache_.reset();
  }
  ReleaseShaderLinker();
  display_->Release(true);
  display_->Shutdown();
}

// The list must not be empty. Among modes of the wanted size the highest refresh rate wins, and
// the later one on a tie: 60 and 75 Hz give 75. With no match the first mode is taken, whatever
// its size.
DisplayMode CD3DRasterizer::ChooseMode(const std::vector<DisplayMode>& modes, const DisplaySettings& settings) {
  DisplayMode chosen = modes.front();
  uint32_t bestRefresh = 0;
  for (const DisplayMode& mode : modes) {
    if (mode.width == settings.width && mode.height == settings.height && mode.refreshRate >= bestRefresh) {
      chosen = mode;
      bestRefresh = mode.refreshRate;
    }
  }
  return chosen;
}

bool CD3DRasterizer::Init(WindowHandle window, const DisplaySettings& settings) {
  ReleaseDeviceResources();
  ReleaseShaderLinker();
  CreateDirect3D(window);
  currentSettings_ = settings;

  const uint32_t adapter = settings.adapter < GetAdapterCount() ? settings.adapter : 0;
  std::vector<DisplayMode> modes;
  EnumerateDisplayModes(adapter, settings.bitsPerPixel, modes);
  // A colour depth with no modes falls back to 16 bits before the start counts as failed.
  if (modes.empty()) EnumerateDisplayModes(adapter, 16, modes);
  if (modes.empty()) {
    DebugPrintf("Error: D3D Hardware Display Mode Not Found!\n");
    return FailInit(window);
  }
  const DisplayMode mode = ChooseMode(modes, settings);
  CreateTextureCache();

  if (!display_->Create(window, settings.fullScreen != 0, mode, adapter, kHalDevice)) {
    DebugPrintf("Error in D3DRasterizer Init!\n");
    return FailInit(window);
  }
  for (int i = 0; i < 3; ++i) {
    Clear(true, true, 0xFF000000u);
    Present();
  }
  // The cache needs the live device, so this waits until the display has been created.
  textureCache_->Init(GetDirect3D(), GetDevice(), 120, 400, {16, 16, 16, 16, 20, 32, 20, 16, 16, 4, 1});

  RestoreDeviceResources();
  InitShaderLinker();
  ForgetStageCaches();
  boundStream_ = 0;
  cubeMapsEnabled_ = DeviceSupportsCubeMaps() ? 1 : 0;

  const DeviceCaps& caps = display_->Caps();
  if ((caps.textureOpCaps & kTextureOpCapsModulate4x) == 0) ResetVertexColourHook();
  vertexShaderVersion_ = caps.vertexShaderVersion;
  // A device that reports more than 196 vertex constants but no pixel shader version is not
  // believed; the zero version makes HasVertexShaders answer false.
  if (caps.maxVertexShaderConst > 196 && (caps.pixelShaderVersion & 0xFFFF) == 0) {
    DebugPrintf("D3D8Caps Suspicious Contant Value! Disabling Vertex Shaders!\n");
    vertexShaderVersion_ = 0;
  }
  SetGamma(settings.gamma);

  // Recorded only once everything above has succeeded, since FailInit returns to these settings.
  workingSettings_ = settings;
  hasWorkingSettings_ = true;
  return true;
}

// A mode that cannot be had must not leave the game without a device: go back
// to the last mode that worked, and when there is none, stop.
bool CD3DRasterizer::FailInit(WindowHandle window) {
  // The flag allows a single retry: if the nested Init fails too, its own FailInit call skips this
  // branch and ends the program. The answer is false even when the old mode comes back, because
  // the requested one was not set.
  if (hasWorkingSettings_ && !retryingWorkingSettings_) {
    DebugPrintf("CD3DRasterizer: Returning to the last working display mode\n");
    retryingWorkingSettings_ = true;
    // A copy, because Init takes its settings by reference and writes to workingSettings_.
    const DisplaySettings working = workingSettings_;
    Init(window, working);
    retryingWorkingSettings_ = false;
    return false;
  }
  FatalExit("Solvantis", "The display could not be started: no usable display mode or graphics device was found.");
}

// Does nothing without a device. The fixed shaders must exist before TL is bound, and the
// remembered bindings are cleared first because they describe the device before the restore.
void CD3DRasterizer::RestoreDeviceResources() {
  if (!HasDevice()) return;
  FillSurfaceInfo(backBufferInfo_, display_->GetCurrentTarget(), false);
  SetRenderStateDefaults();
  SetRasterizer(this);
  bufferManager_.CreateBufferKinds(GetDevice());
  shaderManager_.CreateFixedShaders(*this);
  boundShader_ = nullptr;
  boundVertexFormat_ = kFvfUnset;
  boundPixelShader_ = kFvfUnset;
  BindFixedShader(FixedShaderType::TL);
}

// Sets the device states together with the members that mirror them. Changing a default in one
// place only would leave the two in disagreement.
void CD3DRasterizer::SetRenderStateDefaults() {
  IDevice* device = GetDevice();
  if (!device) return;
  EnableScreenDrawing(true);
  EnableFog(true);
  EnableBilinearFilter(true);
  EnableBackfaceCulling(true);
  EnableDepthTest(true, false);

  device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
  device->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
  device->SetRenderState(RenderState::DitherEnable, 0);
  device->SetRenderState(RenderState::SpecularEnable, 0);
  device->SetRenderState(RenderState::RangeFogEnable, 1);
  device->SetRenderState(RenderState::NormalizeNormals, 1);
  device->SetRenderState(RenderState::Lighting, 0);
  device->SetRenderState(RenderState::ShadeMode, kShadeGouraud);
  if (display_->HasMixedVertexProcessing()) device->SetRenderState(RenderState::SoftwareVertexProcessing, 0);
  device->SetRenderState(RenderState::EdgeAntialias, 0);
  device->SetRenderState(RenderState::DepthBias, 0);
  device->SetRenderState(RenderState::FillMode, kFillSolid);
  device->SetRenderState(RenderState::AlphaRef, 0);
  // With a reference of 0, greater-or-equal passes every pixel, so the enabled alpha test rejects
  // nothing until the reference is raised.
  device->SetRenderState(RenderState::AlphaFunc, kCmpGreaterEqual);
  device->SetRenderState(RenderState::AlphaTestEnable, 1);
  device->SetRenderState(RenderState::ColorVertex, 1);
  device->SetRenderState(RenderState::FogEnable, 1);

  material_ = Material{};
  material_.diffuse = {1, 1, 1, 1};
  material_.ambient = {1, 1, 1, 1};
  material_.specular = {0, 0, 0, 1};
  device->SetMaterial(material_);

  addressBits_ = 0;
  blendField_ = 0;
  alphaRefByte_ = 0;
  alphaBlend_ = 1;
  cullMode_ = device->GetRenderState(RenderState::CullMode);
  reflectivity_ = 0.0f;
  environmentStage_ = 0xFFFFFFFFu;
  textureLodBias_ = 0.0f;
  // This state takes the raw bits of a float: a bias of -0.5 is passed as 0xBF000000, where a
  // plain conversion to an integer would lose the value.
  device->SetTextureStageState(0, StageState::MipMapLodBias, std::bit_cast<uint32_t>(lodBias));
}

void CD3DRasterizer::ReleaseLineBuffer() {
  if (lineBuffer_ != 0) {
    if (IDevice* device = GetDevice()) device->ReleaseVertexBuffer(lineBuffer_);
  }
  lineBuffer_ = 0;
  lineData_ = nullptr;
  lineCapacity_ = 0;
  lineCount_ = 0;
}

// Also runs without a device, when the bookkeeping is still cleared. Shaders, textures and the
// render target are unbound before their owners release them, and an open scene is ended before
// that. The texture cache object itself survives; only its hardware side is flushed.
void CD3DRasterizer::ReleaseDeviceResources() {
  if (inScene_) EndFrame();
  IDevice* device = GetDevice();
  if (device) {
    UnbindAll();
    SetRenderTarget(nullptr, -1, -1, true);
    for (uint32_t stage = 0; stage < 4; ++stage) device->SetTexture(stage, 0);
  }
  DeletePendingRecords();
  ReleaseLineBuffer();
  hardwareIndices_.Release(device);
  softwareIndices_.Release(device);
  shaderManager_.ReleaseAll();
  bufferManager_.ReleaseAll();
  if (textureCache_) textureCache_->FlushHardware();
  if (device) DebugPrintf("Rasterizer: Memory Left After Release - %d\n", static_cast<int>(display_->GetAvailableTextureMemory()));
}

bool CD3DRasterizer::CheckDevice() {
  if (!HasDevice()) return false;
  const Result answer = display_->TestCooperativeLevel();
  // Only kOk counts as usable; errors other than the two loss codes answer false and leave the
  // resources alone.
  if (answer != kErrDeviceLost && answer != kErrDeviceNotReset) return answer == kOk;
  ReleaseDeviceResources();
  // Direct3D refuses a reset while video memory resources are still held, hence the release above.
  // A device that is still lost stays released until a later call finds it ready. Even after a
  // restore the answer is false, so the caller skips this frame.
  if (answer == kErrDeviceNotReset) {
    display_->Reset();
    RestoreDeviceResources();
  }
  return false;
}

// Unlike a caller that skips the frame when CheckDevice fails, this rebuilds the resources and
// goes on to draw.
void CD3DRasterizer::PresentBlankFrame() {
  if (!CheckDevice()) {
    ReleaseDeviceResources();
    RestoreDeviceResources();
  }
  BeginFrame();
  Clear(true, true, 0);
  EndFrame();
  Present();
}

// Needs two blend stages besides the cube map capability itself.
bool CD3DRasterizer::DeviceSupportsCubeMaps() const {
  if (!display_ || !display_->GetDevice()) return false;
  const DeviceCaps& caps = display_->Caps();
  return (caps.textureCaps & kTextureCapsCubeMap) != 0 && caps.maxTextureBlendStages >= 2;
}

bool CD3DRasterizer::DeviceSupportsTwoStages() const {
  if (!display_ || !display_->GetDevice()) return false;
  const DeviceCaps& caps = display_->Caps();
  return (caps.textureOpCaps & kTextureOpCapsSelectArg2) != 0 && caps.maxTextureBlendStages >= 2;
}

bool CD3DRasterizer::HasHardwareTnL() {
  return !hardwareTnLDisabled_ && HasDevice() && (display_->Caps().devCaps & kDevCapsHardwareTnL) != 0;
}

// The low word holds major and minor version, so 0xFFFE0101 masks to 0x0101, version 1.1, the
// lowest accepted.
bool CD3DRasterizer::HasVertexShaders() { return HasDevice() && (vertexShaderVersion_ & 0xFFFF) >= 0x101; }

// A null name is stored as an empty one.
void CD3DRasterizer::SetScreenshotFileName(const char* name) { screenshotName_ = name ? name : ""; }
