#pragma once
// The device layer: a graphics system (adapters, display modes, device
// creation) and the devices it creates. The engine's rasterizer talks only to
// these two interfaces; the OpenGL implementation draws, the recording null
// implementation lets every test run headless.
#include <functional>
#include <memory>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/PassTable.h"

namespace platform::gfx {

// A colour or depth surface of a device. Surfaces are shared: the device keeps
// its own reference to its screen surfaces, the display keeps the ones it uses.
class Surface {
 public:
  explicit Surface(const SurfaceDesc& desc) : desc_(desc) {}
  virtual ~Surface() = default;
  const SurfaceDesc& Desc() const { return desc_; }

 private:
  SurfaceDesc desc_;
};
using SurfacePtr = std::shared_ptr<Surface>;

class IDevice {
 public:
  virtual ~IDevice() = default;

  // Device state.
  virtual Result TestCooperativeLevel() = 0;
  virtual Result Reset(const PresentParameters& parameters) = 0;
  virtual uint32_t GetAvailableTextureMemory() = 0;

  // Surfaces and viewport.
  virtual SurfacePtr GetBackBuffer() = 0;
  virtual SurfacePtr GetDepthStencilSurface() = 0;
  virtual Result SetRenderTarget(const SurfacePtr& target, const SurfacePtr& depth) = 0;
  virtual Result GetViewport(Viewport& out) = 0;
  virtual Result SetViewport(const Viewport& viewport) = 0;
  virtual Result LockSurface(Surface& surface, LockedRect& out) = 0;
  // A lock for a caller that reads and writes only rows [firstRow, firstRow
  // + rowCount): the bits are the surface's origin as with LockSurface, but
  // the other rows may hold anything and what is written there may be lost.
  // A device may hand out more than the rows asked for.
  virtual Result LockSurfaceRows(Surface& surface, uint32_t firstRow, uint32_t rowCount, LockedRect& out) {
    (void)firstRow;
    (void)rowCount;
    return LockSurface(surface, out);
  }
  // As LockSurfaceRows, for a caller that reads and writes only the pixels
  // of `area` in those rows.
  virtual Result LockSurfaceArea(Surface& surface, const SurfaceArea& area, LockedRect& out) {
    return LockSurfaceRows(surface, area.top, area.height, out);
  }
  virtual Result UnlockSurface(Surface& surface) = 0;

  // Frame.
  virtual Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  virtual Result Present() = 0;
  virtual void SetGammaRamp(const GammaRamp& ramp, bool calibrate) = 0;
  // The counters of the frame in progress and of the last presented one.
  virtual DeviceCounters GetFrameCounters() = 0;
  virtual DeviceCounters GetPresentedFrameCounters() = 0;
  // Pass costs (see PassTable), measured only while asked: the measurement
  // waits for each frame to finish.
  virtual void MeasurePasses(bool on) { (void)on; }
  virtual void MarkPass(RenderPass pass) { (void)pass; }
  virtual RenderPass GetCurrentPass() { return RenderPass::kLayers2D; }
  // The costs summed since the last take.
  virtual PassTable TakePassTable() { return {}; }

  // Fixed-function state.
  virtual void SetRenderState(RenderState state, uint32_t value) = 0;
  virtual uint32_t GetRenderState(RenderState state) = 0;
  virtual void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
  virtual void SetTexture(uint32_t stage, TextureHandle texture) = 0;
  virtual void SetTransform(TransformKind kind, const Matrix& matrix) = 0;
  virtual Matrix GetTransform(TransformKind kind) {
    (void)kind;
    return {};
  }
  virtual void SetLight(uint32_t index, const Light& light) = 0;
  virtual void LightEnable(uint32_t index, bool enable) = 0;
  virtual void SetMaterial(const Material& material) = 0;
  virtual void SetVertexFormat(uint32_t fvf) = 0;
  virtual void SetPixelShader(uint32_t handle) = 0;

  // Geometry.
  virtual Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const uint16_t* indices, const void* vertices,
                                        uint32_t stride) = 0;
  virtual VertexBufferHandle CreateVertexBuffer(uint32_t bytes, uint32_t fvf, bool dynamic) = 0;
  virtual void ReleaseVertexBuffer(VertexBufferHandle buffer) = 0;
  // Null when the lock failed.
  virtual void* LockVertexBuffer(VertexBufferHandle buffer, bool discard) = 0;
  virtual Result UnlockVertexBuffer(VertexBufferHandle buffer) = 0;
  virtual void SetStreamSource(VertexBufferHandle buffer, uint32_t stride) = 0;
  virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  // Index buffers of 16-bit indices; 0 when the device refuses.
  virtual IndexBufferHandle CreateIndexBuffer(uint32_t bytes) = 0;
  virtual void ReleaseIndexBuffer(IndexBufferHandle buffer) = 0;
  // The whole buffer; null when the lock failed.
  virtual void* LockIndexBuffer(IndexBufferHandle buffer) = 0;
  virtual Result UnlockIndexBuffer(IndexBufferHandle buffer) = 0;
  virtual void SetIndices(IndexBufferHandle buffer, uint32_t baseVertex) = 0;
  // `bytes` from byte `offset` of an index buffer that is streamed into;
  // null when the range lies outside the buffer or the lock failed.
  virtual void* LockIndexRange(IndexBufferHandle buffer, uint32_t offset, uint32_t bytes, LockMode mode) = 0;
  // Draws from stream 0 with the current index buffer; every index (plus the
  // base vertex) must lie inside the stream, or the draw is refused.
  virtual Result DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                      uint32_t primitiveCount) = 0;

  // Textures: 32-bit B, G, R, A pixels, one level.
  virtual TextureHandle CreateTexture(uint32_t width, uint32_t height, uint32_t format) = 0;
  virtual Result WriteTexture(TextureHandle texture, const void* bgraPixels, uint32_t pitch) = 0;
  virtual void ReleaseTexture(TextureHandle texture) = 0;

  // Textures with mip levels, faces and pools; 0 when the device refuses.
  virtual TextureHandle CreateTextureObject(const TextureDesc& desc) = 0;
  // Level `level` of face `face` (0 for a plain texture); null when there is
  // no such level. System-memory levels lock; video-memory levels do not.
  virtual SurfacePtr GetTextureSurface(TextureHandle texture, uint32_t face, uint32_t level) = 0;
  virtual TextureHandle GetTexture(uint32_t stage) = 0;
  // Copies a whole surface into another of the same size and format.
  virtual Result CopySurface(Surface& source, Surface& destination) = 0;
  virtual SurfacePtr CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format) = 0;
  // A lockable system-memory surface.
  virtual SurfacePtr CreateImageSurface(uint32_t width, uint32_t height, uint32_t format) = 0;

  // Programmable vertex processing. `declaration` ends with 0xFFFFFFFF;
  // `code` is the linked program. The handle (with kVertexShaderHandleFlag
  // set) goes to SetVertexFormat in place of a vertex format code.
  virtual Result CreateVertexShader(const uint32_t* declaration, const void* code, uint32_t codeBytes, uint32_t usage,
                                    uint32_t& handle) = 0;
  virtual void DeleteVertexShader(uint32_t handle) = 0;
  // `registerCount` four-float registers from `firstRegister` on.
  virtual void SetVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount) = 0;
};
using DevicePtr = std::shared_ptr<IDevice>;

// The process-wide entry: adapters, their modes and device creation.
class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual uint32_t GetAdapterCount() = 0;
  virtual uint32_t GetAdapterModeCount(uint32_t adapter) = 0;
  virtual bool EnumAdapterMode(uint32_t adapter, uint32_t index, DisplayMode& out) = 0;
  virtual bool GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) = 0;
  // Whether depthFormat can be the depth surface of a device whose adapter and
  // render target use adapterFormat.
  virtual bool CheckDepthStencil(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                 uint32_t depthFormat) = 0;
  virtual bool GetDeviceCaps(uint32_t adapter, uint32_t deviceType, DeviceCaps& out) = 0;
  // Whether resources of that kind and format (usage kUsageRenderTarget or 0)
  // can be made on a device whose adapter uses adapterFormat.
  virtual bool CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                                 ResourceKind kind, uint32_t format) = 0;
  virtual bool GetClientSize(WindowHandle window, uint32_t& width, uint32_t& height) = 0;
  virtual Result CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle window, uint32_t behaviour,
                              const PresentParameters& parameters, DevicePtr& out) = 0;
};
using SystemPtr = std::shared_ptr<ISystem>;

// The state a fresh device starts with.
uint32_t DefaultRenderState(RenderState state);
uint32_t DefaultStageState(uint32_t stage, StageState state);

// Creates the system; the OpenGL one unless a test installed another factory.
// Null when the platform's video layer cannot start.
SystemPtr CreateSystem();
using SystemFactory = std::function<SystemPtr()>;
// Installs a factory (an empty one restores the OpenGL default).
void SetSystemFactory(SystemFactory factory);

// Video memory cannot be asked portably; it is a setting with this default.
inline constexpr uint32_t kDefaultVideoMemoryBytes = 16000000;
void SetVideoMemorySetting(uint32_t bytes);
uint32_t GetVideoMemorySetting();

// Shows a message box (or, without a display, writes the text to the debug
// output) and ends the process with a non-zero exit code.
[[noreturn]] void FatalExit(const char* caption, const char* text);

}  // namespace platform::gfx
