/*
 * Stands in for the graphics card, so that code written against ISystem and IDevice can run in a
 * test and be inspected afterwards. Settings travel one way: a test fills a NullSystemConfig, the
 * system holds it, and a device receives it when CreateDevice makes one. Records come back through
 * public fields, which the test reads from the device that Device() or LastDevice() returns.
 * Answers scripted on a device need a device to exist first, so anything that must act during
 * creation belongs in the config.
 */
#pragma once
// For tests: a graphics system and device that draw nothing and remember
// everything: every call in order, the last value of every state, every draw
// with a copy of its vertices, and CPU memory behind the surfaces and vertex buffers. Answers that
// a real device gives on its own (lost, not reset, failed locks, refused
// formats) are scripted by the test.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"

namespace platform::gfx {

const char* RenderStateName(RenderState state);
const char* StageStateName(StageState state);

struct NullAdapter {
  DisplayMode desktop{1024, 768, 60, kFormatX8R8G8B8};
  // Starts empty even though desktop has a default: a test about mode lists has to fill it.
  std::vector<DisplayMode> modes;
  DeviceCaps caps;
};

struct NullSystemConfig {
  // Declaring a constructor means the struct can't be filled with a braced list of members. Tests
  // make one, then assign the fields they care about.
  NullSystemConfig();
  std::vector<NullAdapter> adapters;
  std::vector<uint32_t> depthFormats{kFormatD24X8, kFormatD24S8, kFormatD16};  // accepted
  uint32_t clientWidth = 800;
  uint32_t clientHeight = 600;
  Result createResult = kOk;
  // The default is the largest 32-bit value. No width can exceed it, so this limit refuses nothing
  // until a test lowers it.
  uint32_t maxBackBufferWidth = 0xFFFFFFFFu;  // wider devices are refused
  uint32_t availableTextureMemory = kDefaultVideoMemoryBytes;
  // Texture formats the adapter accepts, and those it can render into.
  std::vector<uint32_t> textureFormats{kFormatDXT3,     kFormatA8R8G8B8, kFormatX8R8G8B8, kFormatA4R4G4B4,
                                       kFormatA1R5G5B5, kFormatR5G6B5,   kFormatA8R3G3B2};
  std::vector<uint32_t> renderTargetFormats{kFormatA8R8G8B8, kFormatX8R8G8B8, kFormatR5G6B5};
  bool volumeTextures = false;
  uint32_t maxCreatableTextureSize = 0xFFFFFFFFu;  // larger textures fail to be made
};

struct NullDraw {
  PrimitiveType type = PrimitiveType::TriangleList;
  uint32_t primitiveCount = 0;
  uint32_t vertexCount = 0;
  uint32_t stride = 0;
  uint32_t vertexFormat = 0;
  bool fromBuffer = false;
  // Raw bytes, so the size is not a vertex count: three vertices with a stride of 32 take 96
  // bytes.
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
  // One slot per state, indexed by the enumerator's number. The array belongs to the draw itself,
  // so state changes made after the draw don't alter what was recorded.
  std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates{};
  Material material;
};

class NullSurface : public Surface {
 public:
  explicit NullSurface(const SurfaceDesc& desc);
  std::vector<uint8_t> pixels;
  uint32_t pitch = 0;
  bool locked = false;
  bool lockable = true;  // video-memory texture levels are not
};

struct NullTexture {
  TextureDesc desc;
  // faces x levels, made at the first request.
  std::vector<std::shared_ptr<NullSurface>> surfaces;
  uint32_t bytes = 0;
};

class NullDevice : public IDevice {
 public:
  NullDevice(const PresentParameters& parameters, const NullSystemConfig& config);

  Result TestCooperativeLevel() override;
  Result Reset(const PresentParameters& parameters) override;
  uint32_t GetAvailableTextureMemory() override;
  SurfacePtr GetBackBuffer() override;
  SurfacePtr GetDepthStencilSurface() override;
  Result SetRenderTarget(const SurfacePtr& target, const SurfacePtr& depth) override;
  Result GetViewport(Viewport& out) override;
  Result SetViewport(const Viewport& viewport) override;
  Result LockSurface(Surface& surface, LockedRect& out) override;
  Result UnlockSurface(Surface& surface) override;
  Result Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
  Result BeginScene() override;
  Result EndScene() override;
  Result Present() override;
  void SetGammaRamp(const GammaRamp& ramp, bool calibrate) override;
  // Only draws are counted: nothing else reaches a graphics API.
  DeviceCounters GetFrameCounters() override { return frameCounters_; }
  DeviceCounters GetPresentedFrameCounters() override { return presentedCounters_; }
  void SetRenderState(RenderState state, uint32_t value) override;
  uint32_t GetRenderState(RenderState state) override;
  void SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
  void SetTexture(uint32_t stage, TextureHandle texture) override;
  void SetTransform(TransformKind kind, const Matrix& matrix) override;
  void SetLight(uint32_t index, const Light& light) override;
  void LightEnable(uint32_t index, bool enable) override;
  void SetMaterial(const Material& material) override;
  void SetVertexFormat(uint32_t fvf) override;
  void SetPixelShader(uint32_t handle) override;
  // No index count is passed, so the length of indices has to come from type and primitiveCount: a
  // triangle list of 2 primitives reads 6 indices.
  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount,
                                const uint16_t* indices, const void* vertices, uint32_t stride) override;
  VertexBufferHandle CreateVertexBuffer(uint32_t bytes, uint32_t fvf, bool dynamic) override;
  void ReleaseVertexBuffer(VertexBufferHandle buffer) override;
  // The pointer is the whole answer, so a failed lock can show itself only as null, whereas
  // LockSurface has a Result to return.
  void* LockVertexBuffer(VertexBufferHandle buffer, bool discard) override;
  Result UnlockVertexBuffer(VertexBufferHandle buffer) override;
  void SetStreamSource(VertexBufferHandle buffer, uint32_t stride) override;
  Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
  IndexBufferHandle CreateIndexBuffer(uint32_t bytes) override;
  void ReleaseIndexBuffer(IndexBufferHandle buffer) override;
  void* LockIndexBuffer(IndexBufferHandle buffer) override;
  Result UnlockIndexBuffer(IndexBufferHandle buffer) override;
  void SetIndices(IndexBufferHandle buffer, uint32_t baseVertex) override;
  Result DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                              uint32_t primitiveCount) override;
  TextureHandle CreateTexture(uint32_t width, uint32_t height, uint32_t format) override;
  Result WriteTexture(TextureHandle texture, const void* bgraPixels, uint32_t pitch) override;
  void ReleaseTexture(TextureHandle texture) override;
  TextureHandle CreateTextureObject(const TextureDesc& desc) override;
  SurfacePtr GetTextureSurface(TextureHandle texture, uint32_t face, uint32_t level) override;
  TextureHandle GetTexture(uint32_t stage) override;
  Result CopySurface(Surface& source, Surface& destination) override;
  SurfacePtr CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format) override;
  SurfacePtr CreateImageSurface(uint32_t width, uint32_t height, uint32_t format) override;
  void* LockIndexRange(IndexBufferHandle buffer, uint32_t offset, uint32_t bytes, LockMode mode) override;
  Result CreateVertexShader(const uint32_t* declaration, const void* code, uint32_t codeBytes, uint32_t usage,
                            uint32_t& handle) override;
  void DeleteVertexShader(uint32_t handle) override;
  void SetVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount) override;

  // Number of recorded calls whose text starts with prefix.
  size_t CountCalls(const std::string& prefix) const;
  // Reads the array directly and adds nothing to calls, so a test can look at a state without
  // disturbing the recorded sequence. The state must be below Count, as the index is not checked.
  uint32_t RenderStateValue(RenderState state) const { return renderStates[static_cast<size_t>(state)]; }
  // The stage must be below kMaxTextureStages, for the same reason.
  uint32_t StageStateValue(uint32_t stage, StageState state) const {
    return stageStates[stage][static_cast<size_t>(state)];
  }
  // The reference shares no ownership. It lasts only while the device or some other shared pointer
  // holds the surface.
  NullSurface& BackBuffer() { return *backBuffer_; }
  NullSurface& DepthBuffer() { return *depthBuffer_; }
  // This is the size of the handle map, so a release has to erase its entry: one merely marked as
  // released would still count as live.
  size_t LiveVertexBuffers() const { return vertexBuffers_.size(); }
  size_t LiveIndexBuffers() const { return indexBuffers_.size(); }
  // The bytes of a vertex or index buffer; null when it does not exist.
  const std::vector<uint8_t>* VertexBufferBytes(VertexBufferHandle buffer) const;
  const std::vector<uint8_t>* IndexBufferBytes(IndexBufferHandle buffer) const;
  size_t LiveTextures(TexturePool pool) const;
  // The texture's description, null when it does not exist.
  const NullTexture* FindTexture(TextureHandle texture) const;

  // Scripted answers.
  std::deque<Result> cooperativeAnswers;  // one per TestCooperativeLevel; kOk once empty
  // One value, not a queue like cooperativeAnswers. A test that wants a refusal and then a success
  // changes it between the two calls.
  Result resetResult = kOk;
  bool failSurfaceLock = false;
  bool failBeginScene = false;
  bool failCreateVertexBuffer = false;
  bool failVertexBufferLock = false;
  bool failCreateIndexBuffer = false;
  bool failCopySurface = false;
  Result drawResult = kOk;
  // Kept apart from the software result so that a test can script a fallback: set this one to a
  // failure, leave the next at kOk, and only programs for software processing are made.
  Result createVertexShaderResult = kOk;          // for hardware programs
  Result createSoftwareVertexShaderResult = kOk;  // for usage kUsageSoftwareProcessing

  // What the device was told.
  std::vector<std::string> calls;
  // A vector may move its elements as it grows, so a reference to one draw must not be kept across
  // the next draw.
  std::vector<NullDraw> draws;
  PresentParameters parameters;
  std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates{};
  // Stage first, then state: stageStates[1] is the whole row of the second stage.
  std::array<std::array<uint32_t, static_cast<size_t>(StageState::Count)>, kMaxTextureStages> stageStates{};
  std::array<TextureHandle, kMaxTextureStages> textures{};
  std::array<Matrix, static_cast<size_t>(TransformKind::Count)> transforms{};
  std::array<Light, kMaxDeviceLights> lights{};
  // Separate from lights because SetLight and LightEnable are separate calls: a light may be
  // described while it is off.
  std::array<bool, kMaxDeviceLights> lightEnabled{};
  Material material;
  GammaRamp gammaRamp;
  bool gammaSet = false;
  uint32_t vertexFormat = kFvfUnset;
  Viewport viewport;
  bool inScene = false;
  uint32_t presentCount = 0;
  uint32_t resetCount = 0;
  // A clear to colour 0 leaves the same value as no clear at all; calls tells the two apart.
  uint32_t lastClearColour = 0;
  // Holds its own vectors because CreateVertexShader receives bare pointers. The code comes with
  // codeBytes, but the declaration has no length, so its end has to be found from its contents.
  struct VertexShaderRecord {
    std::vector<uint32_t> declaration;
    std::vector<uint8_t> code;
    uint32_t usage = 0;
  };
  std::map<uint32_t, VertexShaderRecord> vertexShaders;  // live programs by handle
  // Four floats per register: writing 3 registers from register 10 takes 12 floats and fills rows
  // 10 to 12. The first register plus the count must not exceed kVertexShaderConstantRegisters.
  std::array<std::array<float, 4>, kVertexShaderConstantRegisters> shaderConstants{};
  // That same write adds the single entry 10; how many registers it covered is not kept here.
  std::vector<uint32_t> constantWrites;  // first register of every constant write, in order

 private:
  // CountCalls matches the start of these texts, so rewording the beginning of one changes what
  // tests count.
  void Log(std::string text) { calls.push_back(std::move(text)); }
  void CreateScreenSurfaces();
  void RecordDraw(NullDraw draw);

  // A value, not a reference: changing NullSystem::config later has no effect on a device that
  // already exists.
  NullSystemConfig config_;
  std::shared_ptr<NullSurface> backBuffer_;
  std::shared_ptr<NullSurface> depthBuffer_;
  struct Buffer {
    std::vector<uint8_t> bytes;
    bool locked = false;
  };
  // std::map leaves an entry in place while others are added or erased, so pointers to one
  // buffer's bytes survive other buffers coming and going.
  std::map<VertexBufferHandle, Buffer> vertexBuffers_;
  // Handles start at 1, which leaves 0 for "none", the starting value of stream_ and indices_.
  VertexBufferHandle nextBuffer_ = 1;
  std::map<IndexBufferHandle, Buffer> indexBuffers_;
  // Counted separately from vertex buffers, so handle 1 can name one of each. A handle means
  // something only in the map of its own kind.
  IndexBufferHandle nextIndexBuffer_ = 1;
  IndexBufferHandle indices_ = 0;
  // Arrives with SetIndices and not with the draw, so an indexed draw depends on the last
  // SetIndices for it.
  uint32_t baseVertex_ = 0;
  VertexBufferHandle stream_ = 0;
  uint32_t streamStride_ = 0;
  TextureHandle nextTexture_ = 1;
  uint32_t nextVertexShader_ = 1;
  std::map<TextureHandle, NullTexture> textures_;
  uint32_t videoBytes_ = 0;
  DeviceCounters frameCounters_;
  DeviceCounters presentedCounters_;
};

class NullSystem : public ISystem {
 public:
  explicit NullSystem(NullSystemConfig config = NullSystemConfig());

  uint32_t GetAdapterCount() override;
  uint32_t GetAdapterModeCount(uint32_t adapter) override;
  bool EnumAdapterMode(uint32_t adapter, uint32_t index, DisplayMode& out) override;
  bool GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override;
  bool CheckDepthStencil(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t depthFormat) override;
  bool GetDeviceCaps(uint32_t adapter, uint32_t deviceType, DeviceCaps& out) override;
  bool CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                         ResourceKind kind, uint32_t format) override;
  bool GetClientSize(WindowHandle window, uint32_t& width, uint32_t& height) override;
  Result CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle window, uint32_t behaviour,
                      const PresentParameters& parameters, DevicePtr& out) override;

  // The device made last, while it lives.
  std::shared_ptr<NullDevice> LastDevice() const { return lastDevice_.lock(); }

  // Open to change while the system is in use: a test can alter createResult between two
  // CreateDevice calls.
  NullSystemConfig config;
  std::vector<uint32_t> depthChecks;  // every depth format asked, in order
  uint32_t createCount = 0;
  uint32_t lastBehaviour = 0;
  uint32_t lastDeviceType = 0;
  uint32_t lastAdapter = 0;
  PresentParameters lastParameters;

 private:
  // Weak, so the system doesn't keep a device alive after its owners let go; LastDevice then
  // returns null. A test that stores the returned pointer does prolong the device's life.
  std::weak_ptr<NullDevice> lastDevice_;
};

// Installs a factory that hands out `system` for every system creation, and
// removes it again when it goes out of scope.
class ScopedNullSystem {
 public:
  explicit ScopedNullSystem(NullSystemConfig config = NullSystemConfig());
  ~ScopedNullSystem();
  // A copy would remove the factory when it was destroyed, while the first object still relied on
  // it.
  ScopedNullSystem(const ScopedNullSystem&) = delete;
  ScopedNullSystem& operator=(const ScopedNullSystem&) = delete;
  NullSystem& System() { return *system_; }
  // Null before a device has been made and again once the last one is destroyed, so check it
  // before use.
  std::shared_ptr<NullDevice> Device() const { return system_->LastDevice(); }

 private:
  // Every system creation within the scope gets this same object, so they share one config and one
  // set of records. Shared ownership keeps it valid for a caller that holds it beyond the scope.
  std::shared_ptr<NullSystem> system_;
};

}  // namespace platform::gfx
