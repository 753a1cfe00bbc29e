/*
 * Runs the rasterizer's device from creation through resets and target changes to release, on top
 * of one graphics system shared by the process. Two surface sets carry the state: the screen's own
 * and the one drawn into now, which are equal until another target is set. Create or
 * CreateForWindow must succeed before drawing; without a device the drawing methods report
 * failure. The present parameters kept at creation are used again by Reset. Release checks
 * reference counts to report surfaces or a device still held elsewhere.
 */
#include "platform/gfx/Direct3DDisplay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/DebugSink.h"

using namespace platform::gfx;

namespace {

// Built on first use and returned by reference, so callers can replace or reset the pointer in
// place.
SystemPtr& ProcessSystem() {
  static SystemPtr system;
  return system;
}

// Depth candidates, tried in order; seven tries either way.
constexpr uint32_t kDeepDepthCandidates[] = {kFormatD32,   kFormatD24X8, kFormatD24S8, kFormatD24X4S4,
                                             kFormatD16,   kFormatD16Lockable, kFormatD15S1};
// The three formats repeat to fill seven slots, because ChooseDepthFormat reads seven entries from
// whichever table it picks; a shorter table would be read past its end.
constexpr uint32_t kShallowDepthCandidates[] = {kFormatD16, kFormatD16Lockable, kFormatD15S1, kFormatD16,
                                                kFormatD16Lockable, kFormatD15S1, kFormatD16};

// Drops the fraction and clamps to the range of uint32_t, since casting a float outside that range
// is undefined: 639.9 gives 639, -3.5 gives 0, and infinity gives the largest value.
uint32_t TruncateToPixels(float value) {
  const float truncated = std::trunc(value);
  if (!(truncated > 0.0f)) return 0;  // negative or NaN: nothing to show there
  if (truncated >= 4294967295.0f) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(truncated);
}

// Releases one shared surface reference and answers how many other holders
// remain (the device keeps one of its own).
long ReleaseSurface(SurfacePtr& current, SurfacePtr& screen) {
  // A weak pointer adds nothing to the count and still answers after both references are gone.
  // With the display holding the surface twice and the device once, the count falls from 3 to 1.
  std::weak_ptr<Surface> watch = current;
  // When both sets share the surface, the screen's reference must go too, or the display would
  // count itself as a remaining holder.
  if (screen == current) screen.reset();
  current.reset();
  return watch.use_count();
}

}  // namespace

// Text beyond 1023 characters is cut off, and no newline is added.
void DisplayPrintf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  platform::DebugSinkWrite(buffer);
}

ISystem* GetDirect3D() { return ProcessSystem().get(); }

void CreateDirect3D(WindowHandle /*owner*/) {
  // Replaces a system that already exists, unlike EnsureSystem, which keeps it.
  ProcessSystem() = CreateSystem();
  if (!ProcessSystem()) {
    FatalExit("Could not create D3D", "Could not create D3D, probably because DirectX runtimes need to be updated.");
  }
}

namespace {
// GetAdapterCount and EnumerateDisplayModes create the system quietly when
// there is none; only CreateDirect3D ends the program on failure.
ISystem* EnsureSystem() {
  if (!ProcessSystem()) ProcessSystem() = CreateSystem();
  return ProcessSystem().get();
}
}  // namespace

uint32_t GetAdapterCount() {
  ISystem* system = EnsureSystem();
  return system ? system->GetAdapterCount() : 0;
}

// Modes are added behind what the list already holds, and the return value is not the number
// added: with 30 modes of which 12 fit, it returns 30 and the list grows by 12.
uint32_t EnumerateDisplayModes(uint32_t adapter, uint32_t colourDepth, std::vector<DisplayMode>& out) {
  ISystem* system = EnsureSystem();
  if (!system) return 0;
  const uint32_t adapters = system->GetAdapterCount();
  if (adapter >= adapters) return adapters;
  const uint32_t count = system->GetAdapterModeCount(adapter);
  for (uint32_t i = 0; i < count; ++i) {
    DisplayMode mode;
    if (!system->EnumAdapterMode(adapter, i, mode)) continue;
    // A depth of 32 also accepts the 24-bit format without a padding byte. Depths other than 16
    // and 32 match nothing.
    const bool fits = (colourDepth == 16 && (mode.format == kFormatR5G6B5 || mode.format == kFormatX1R5G5B5)) ||
                      (colourDepth == 32 && (mode.format == kFormatR8G8B8 || mode.format == kFormatX8R8G8B8));
    if (fits) out.push_back(mode);
  }
  return count;
}

// Each mask marks a channel's bits within the pixel: R5G6B5 has 0xF800, 0x7E0 and 0x1F, which is
// 5, 6 and 5 bits. Formats not listed give all zeros.
void GetFormatLayout(FormatLayout& out, uint32_t format) {
  switch (format) {
    case kFormatR8G8B8: out = {3, 0, 0xFF0000, 0xFF00, 0xFF}; break;
    case kFormatA8R8G8B8: out = {4, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF}; break;
    case kFormatX8R8G8B8: out = {4, 0, 0xFF0000, 0xFF00, 0xFF}; break;
    case kFormatR5G6B5: out = {2, 0, 0xF800, 0x7E0, 0x1F}; break;
    case kFormatX1R5G5B5: out = {2, 0, 0x7C00, 0x3E0, 0x1F}; break;
    case kFormatA1R5G5B5: out = {2, 0x8000, 0x7C00, 0x3E0, 0x1F}; break;
    case kFormatA4R4G4B4: out = {2, 0xF000, 0xF00, 0xF0, 0xF}; break;
    case kFormatR3G3B2: out = {1, 0, 0xE0, 0x1C, 0x3}; break;
    case kFormatA8: out = {1, 0xFF, 0, 0, 0}; break;
    case kFormatA8R3G3B2: out = {2, 0xFF00, 0xE0, 0x1C, 0x3}; break;
    case kFormatX4R4G4B4: out = {2, 0, 0xF00, 0xF0, 0xF}; break;
    case kFormatDXT3: out = {1, 0, 0, 0, 0}; break;
    default: out = {}; break;
  }
}

// The texts are string literals, so callers must not free them, and each already ends in a
// newline.
const char* GetD3DErrorText(Result code) {
  switch (code) {
    case kOk: return "No error occurred.\n";
    case kErrDeviceLost:
      return "The device is lost and cannot be restored at the current time, so rendering is not possible.\n";
    case kErrDeviceNotReset: return "The device cannot be reset.\n";
    case kErrNotAvailable: return "This device does not support the queried technique.\n";
    case kErrInvalidDevice: return "The requested device type is not valid.\n";
    case kErrInvalidCall:
      return "The method call is invalid. For example, a method's parameter may have an invalid value.\n";
    case 0x88760822u: return "The device does not support the specified texture filter.\n";
    case 0x88760826u:
      return "The current textures cannot be used simultaneously. This generally occurs when a multitexture "
             "device requires that all palletized textures simultaneously enabled also share the same palette.\n";
    case 0x88760827u: return "Internal driver error.\n";
    case 0x88760866u: return "The requested item was not found.\n";
    case 0x88760867u: return "There is more data available than the specified buffer size can hold.\n";
    case 0x88760821u: return "The currently set render states cannot be used together.\n";
    case 0x8876081Bu:
      return "The device does not support a specified texture-blending operation for the alpha channel.\n";
    case 0x8876081Cu:
      return "The device does not support a specified texture-blending argument for the alpha channel.\n";
    case 0x8876081Du:
      return "The application is requesting more texture-filtering operations than the device supports.\n";
    case 0x8876081Eu: return "The current texture filters cannot be used together.\n";
    case 0x8876081Fu: return "The device does not support the specified texture factor value.\n";
    case 0x88760818u: return "The pixel format of the texture surface is not valid.\n";
    case 0x88760819u:
      return "The device does not support a specified texture-blending operation for color values.\n";
    case 0x8876081Au:
      return "The device does not support a specified texture-blending argument for color values.\n";
    case kErrOutOfVideoMemory: return "Direct3D does not have enough display memory to perform the operation.\n";
    case kErrFail: return "An undetermined error occurred inside the Direct3D subsystem.\n";
    case kErrOutOfMemory: return "Direct3D could not allocate sufficient memory to complete the call.\n";
    case kErrInvalidArg: return "An invalid parameter was passed to the returning function\n";
    default: return "Error Type Unknown - see d3d8 docs\n";
  }
}

// Drops the process-wide system, so GetDirect3D returns null until something creates one again, as
// Create does.
CDirect3DDisplay::CDirect3DDisplay() { ProcessSystem().reset(); }

CDirect3DDisplay::~CDirect3DDisplay() { Release(false); }

// Needs an existing system, which Create ensures first. The first accepted candidate wins, so
// table order is preference. A mode of 3 or 4 bytes per pixel starts with the deep table, while 2
// bytes or an unknown format uses the shallow one.
uint32_t CDirect3DDisplay::ChooseDepthFormat(uint32_t adapter, uint32_t deviceType, uint32_t modeFormat) const {
  FormatLayout layout;
  GetFormatLayout(layout, modeFormat);
  const uint32_t* candidates = layout.bytesPerPixel > 2 ? kDeepDepthCandidates : kShallowDepthCandidates;
  for (int i = 0; i < 7; ++i) {
    if (GetDirect3D()->CheckDepthStencil(adapter, deviceType, modeFormat, candidates[i])) return candidates[i];
  }
  return kFormatUnknown;
}

// Runs after each successful creation or reset, when the device's surfaces are new. Copying the
// set makes both targets the same surface, the equality by which later code recognises that the
// screen is being drawn into.
void CDirect3DDisplay::FetchScreenSurfaces() {
  screen_.target = device_->GetBackBuffer();
  screen_.depth = device_->GetDepthStencilSurface();
  device_->GetViewport(screen_.viewport);
  current_ = screen_;
}

bool CDirect3DDisplay::Create(WindowHandle window, bool fullScreen, DisplayMode mode, uint32_t adapter,
                              uint32_t deviceType) {
  // The old device goes first, so a failure further down leaves the display with no device rather
  // than the previous one.
  Release(false);
  window_ = window;
  fullScreen_ = fullScreen ? 1 : 0;
  ISystem* system = EnsureSystem();
  if (!system) return false;
  // A windowed display ignores the mode passed in: this call overwrites it with the desktop's,
  // whose format then serves the depth choice and the back buffer.
  if (!fullScreen && !system->GetAdapterDisplayMode(adapter, mode)) return false;

  const uint32_t depthFormat = ChooseDepthFormat(adapter, deviceType, mode.format);
  if (depthFormat == kFormatUnknown) return false;

  PresentParameters parameters;
  parameters.backBufferCount = 1;
  parameters.swapEffect = SwapEffect::Discard;
  parameters.deviceWindow = window;
  parameters.enableAutoDepthStencil = true;
  parameters.autoDepthStencilFormat = depthFormat;
  parameters.flags = kPresentFlagLockableBackBuffer;
  parameters.fullScreenRefreshRate = 0;
  if (fullScreen) {
    parameters.backBufferWidth = mode.width;
    parameters.backBufferHeight = mode.height;
    parameters.backBufferFormat = mode.format;
    parameters.windowed = false;
    parameters.presentationInterval = kPresentIntervalOne;
  } else {
    // In a window the back buffer takes the size of the client area instead of a mode's size.
    if (!system->GetClientSize(window, parameters.backBufferWidth, parameters.backBufferHeight)) return false;
    parameters.backBufferFormat = mode.format;
    parameters.windowed = true;
    parameters.presentationInterval = kPresentIntervalDefault;
  }

  DeviceCaps adapterCaps;
  // Asked of the system, because the vertex processing must be chosen before a device exists.
  if (!system->GetDeviceCaps(adapter, deviceType, adapterCaps)) return false;
  const bool hardwareTnL = (adapterCaps.devCaps & kDevCapsHardwareTnL) != 0;
  const uint32_t behaviour = hardwareTnL ? kCreateMixedVertexProcessing : kCreateSoftwareVertexProcessing;
  mixedVertexProcessing_ = hardwareTnL ? 1 : 0;
  // Kept so that Reset can bring the device back with the same settings.
  presentParameters_ = parameters;
  if (system->CreateDevice(adapter, deviceType, window, behaviour, parameters, device_) != kOk || !device_) {
    // The other methods take a non-null device as a working one, so a failed creation must leave
    // it null.
    device_.reset();
    return false;
  }
  FetchScreenSurfaces();
  system->GetDeviceCaps(adapter, deviceType, caps_);
  return true;
}

bool CDirect3DDisplay::CreateForWindow(WindowHandle window) {
  Release(false);
  window_ = window;
  fullScreen_ = 0;
  ISystem* system = EnsureSystem();
  if (!system) return false;
  DisplayMode desktop;
  if (!system->GetAdapterDisplayMode(0, desktop)) return false;
  PresentParameters parameters;
  // The size is fixed whatever the window measures; only the format comes from the desktop.
  parameters.backBufferWidth = 640;
  parameters.backBufferHeight = 480;
  parameters.backBufferFormat = desktop.format;
  parameters.backBufferCount = 1;
  parameters.swapEffect = SwapEffect::Discard;
  parameters.deviceWindow = window;
  parameters.windowed = true;
  parameters.presentationInterval = kPresentIntervalDefault;
  presentParameters_ = parameters;
  mixedVertexProcessing_ = 0;
  const uint32_t behaviour = kCreateFpuPreserve | kCreateMultithreaded | kCreateSoftwareVertexProcessing;
  if (system->CreateDevice(0, kDeviceTypeReference, window, behaviour, parameters, device_) != kOk || !device_) {
    device_.reset();
    return false;
  }
  FetchScreenSurfaces();
  system->GetDeviceCaps(0, kDeviceTypeReference, caps_);
  return true;
}

// Surfaces go before the device because the checks expect exactly one holder left, the device
// itself. A leftover reference is logged and makes the result false, but the release continues to
// the end.
bool CDirect3DDisplay::Release(bool releaseDirect3D) {
  bool clean = true;
  if (current_.depth) {
    const long count = ReleaseSurface(current_.depth, screen_.depth);
    if (count != 1) {
      DisplayPrintf("Release Error: Z Buffer Still Referenced! Count = %i", static_cast<int>(count));
      clean = false;
    }
  }
  if (current_.target) {
    const long count = ReleaseSurface(current_.target, screen_.target);
    if (count != 1) {
      DisplayPrintf("Release Error: Render Target Still Referenced! Count = %i", static_cast<int>(count));
      clean = false;
    }
  }
  // Drops the screen's surfaces that are still held when another target was current.
  screen_ = RenderTargetSet{};
  if (device_) {
    std::weak_ptr<IDevice> watch = device_;
    device_.reset();
    const long count = watch.use_count();
    // Here zero is expected, since the display's own reference was the last one.
    if (count != 0) {
      DisplayPrintf("Release Error: D3DDevice Still Referenced! Count = %i", static_cast<int>(count));
      clean = false;
    }
  }
  if (releaseDirect3D) ProcessSystem().reset();
  return clean;
}

Result CDirect3DDisplay::TestCooperativeLevel() {
  return device_ ? device_->TestCooperativeLevel() : kErrInvalidCall;
}

// Direct3D does not reset a device while its back buffer is still held, so both sets let go of
// their surfaces first. After a failure they stay empty but the device remains, so the call can be
// repeated.
bool CDirect3DDisplay::Reset() {
  if (!device_) return false;
  screen_.target.reset();
  screen_.depth.reset();
  current_ = screen_;
  if (device_->Reset(presentParameters_) != kOk) return false;
  FetchScreenSurfaces();
  return true;
}

Result CDirect3DDisplay::SetViewport(const float* box) {
  if (!device_) return kErrInvalidCall;
  if (box) {
    current_.viewport.x = TruncateToPixels(box[0]);
    current_.viewport.y = TruncateToPixels(box[1]);
    // The size comes from the difference of the edges, truncated once: left 10.7 and right 100.2
    // give x 10 and width 89. A right edge left of the left one gives width 0.
    current_.viewport.width = TruncateToPixels(box[3] - box[0]);
    current_.viewport.height = TruncateToPixels(box[4] - box[1]);
    current_.viewport.minZ = box[2];
    current_.viewport.maxZ = box[5];
  } else if (current_.target) {
    current_.viewport.x = 0;
    current_.viewport.y = 0;
    current_.viewport.minZ = 0.0f;
    current_.viewport.maxZ = 1.0f;
    current_.viewport.width = current_.target->Desc().width;
    current_.viewport.height = current_.target->Desc().height;
  }
  return device_->SetViewport(current_.viewport);
}

bool CDirect3DDisplay::Present() { return device_ && device_->Present() == kOk; }

bool CDirect3DDisplay::SetRenderTargetSurfaces(const RenderTargetSet& set) {
  if (!device_) return false;
  // Saves the screen's viewport on the way out, so RestoreScreenRenderTarget can bring it back.
  // Going from one off-screen target to another skips this, which would otherwise store the wrong
  // viewport.
  if (current_.target == screen_.target) device_->GetViewport(screen_.viewport);
  // The set becomes current only once the device took it, so a refused
  // target leaves the previous one recorded and in use.
  if (device_->SetRenderTarget(set.target, set.depth) != kOk) return false;
  current_ = set;
  // The viewport follows the target because Direct3D sets it to the whole surface when the target
  // changes. False here can also mean that the target was taken and only the viewport refused.
  return device_->SetViewport(set.viewport) == kOk;
}

bool CDirect3DDisplay::RestoreScreenRenderTarget() {
  if (!device_) return false;
  current_ = screen_;
  if (device_->SetRenderTarget(screen_.target, screen_.depth) != kOk) return false;
  // Puts back the viewport saved when the screen was left, again after the target change; its
  // result does not affect the answer.
  device_->SetViewport(screen_.viewport);
  return true;
}

// Zero also stands for having no device.
uint32_t CDirect3DDisplay::GetAvailableTextureMemory() {
  return device_ ? device_->GetAvailableTextureMemory() : 0;
}
