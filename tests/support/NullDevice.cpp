/*
 * Plays the part of a Direct3D system and device in memory, so that drawing code can be tested
 * without a graphics card. ScopedNullSystem installs a factory for one NullSystem, which answers
 * questions about adapters and formats from its config and creates NullDevices. A device logs
 * calls as text, keeps the state it is given, and stores each accepted draw with copies of its
 * vertices, render states and material. Buffers and textures live in maps by handle, and a
 * creation that fails answers 0. Result fields and fail switches let a test force errors, and
 * locks must be paired before a buffer can be drawn from.
 */
#include "support/NullDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/Direct3DDisplay.h"

namespace platform::gfx {
namespace {

// Both the length of a row and the number of rows depend on the format, so the size cannot be
// taken as width times height times a pixel size.
uint32_t LevelBytes(uint32_t format, uint32_t width, uint32_t height) {
  return SurfaceRowBytes(format, width) * SurfaceRowCount(format, height);
}

}  // namespace

const char* RenderStateName(RenderState state) {
  static const char* const kNames[] = {
      "ZEnable",        "FillMode",        "ShadeMode",        "ZWriteEnable",          "AlphaTestEnable",
      "SrcBlend",       "DestBlend",       "CullMode",         "ZFunc",                 "AlphaRef",
      "AlphaFunc",      "DitherEnable",    "AlphaBlendEnable", "FogEnable",             "SpecularEnable",
      "FogColor",       "FogTableMode",    "FogStart",         "FogEnd",                "EdgeAntialias",
      "DepthBias",      "RangeFogEnable",  "TextureFactor",    "Lighting",              "Ambient",
      "FogVertexMode",  "ColorVertex",     "NormalizeNormals", "DiffuseMaterialSource", "SpecularMaterialSource",
      "AmbientMaterialSource", "EmissiveMaterialSource", "SoftwareVertexProcessing"};
  // The names are looked up by the enum's value, so they must stand in its order. The assertion
  // catches a state added without a name, but not two names that have changed places.
  static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(RenderState::Count));
  return kNames[static_cast<size_t>(state)];
}

const char* StageStateName(StageState state) {
  static const char* const kNames[] = {"ColorOp",   "ColorArg1", "ColorArg2",     "AlphaOp",   "AlphaArg1",
                                       "AlphaArg2", "TexCoordIndex", "AddressU", "AddressV",  "MagFilter",
                                       "MinFilter", "MipFilter", "MipMapLodBias", "TextureTransformFlags"};
  static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(StageState::Count));
  return kNames[static_cast<size_t>(state)];
}

// The default system has one adapter. Its modes differ in size, format and refresh rate: 640x480
// comes only as R5G6B5, while 1024x768 comes in both formats and, as X8R8G8B8, at 60 and 75 Hz.
// Code that picks a mode therefore has real choices to make.
NullSystemConfig::NullSystemConfig() {
  NullAdapter adapter;
  adapter.modes = {{640, 480, 60, kFormatR5G6B5},    {800, 600, 60, kFormatR5G6B5},
                   {800, 600, 60, kFormatX8R8G8B8},  {1024, 768, 60, kFormatR5G6B5},
                   {1024, 768, 60, kFormatX8R8G8B8}, {1024, 768, 75, kFormatX8R8G8B8}};
  adapter.caps.devCaps = kDevCapsHardwareTnL;
  adapter.caps.textureCaps = kTextureCapsCubeMap;
  adapter.caps.textureFilterCaps = kFilterCapsMipLinear;
  adapter.caps.textureOpCaps = kTextureOpCapsSelectArg2 | kTextureOpCapsModulate4x;
  adapter.caps.maxTextureBlendStages = 4;
  adapter.caps.maxSimultaneousTextures = 4;
  adapter.caps.maxActiveLights = 8;
  adapter.caps.vertexShaderVersion = 0xFFFE0101u;
  adapter.caps.maxVertexShaderConst = 96;
  adapter.caps.pixelShaderVersion = 0xFFFF0101u;
  adapter.caps.maxTextureWidth = 2048;
  adapter.caps.maxTextureHeight = 2048;
  adapter.caps.cubeTextureFilterCaps = kFilterCapsMipLinear;
  adapters.push_back(adapter);
}

// The pitch is exactly the format's row length, and the pixels start as zeros, so a test can tell
// written bytes from untouched ones.
NullSurface::NullSurface(const SurfaceDesc& desc) : Surface(desc) {
  pitch = SurfaceRowBytes(desc.format, desc.width);
  pixels.assign(static_cast<size_t>(pitch) * SurfaceRowCount(desc.format, desc.height), 0);
}

NullDevice::NullDevice(const PresentParameters& presentParameters, const NullSystemConfig& config)
    : parameters(presentParameters), config_(config) {
  // States start at the device defaults and not at zero, so code that reads a state before setting
  // it gets the default value.
  for (size_t i = 0; i < renderStates.size(); ++i) renderStates[i] = DefaultRenderState(static_cast<RenderState>(i));
  for (uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    for (size_t i = 0; i < stageStates[stage].size(); ++i) {
      stageStates[stage][i] = DefaultStageState(stage, static_cast<StageState>(i));
    }
  }
  CreateScreenSurfaces();
}

// Builds the surfaces from `parameters`, which must therefore be assigned first, as the
// constructor and Reset both do. Earlier surfaces live on while someone holds them, but they no
// longer equal backBuffer_ or depthBuffer_, so SetRenderTarget logs them as "other".
void NullDevice::CreateScreenSurfaces() {
  backBuffer_ = std::make_shared<NullSurface>(SurfaceDesc{parameters.backBufferFormat, SurfaceKind::Colour,
                                                          parameters.backBufferWidth, parameters.backBufferHeight});
  // Dropped even when no new one follows: after a Reset without automatic depth,
  // GetDepthStencilSurface must answer null and not the old surface.
  depthBuffer_.reset();
  if (parameters.enableAutoDepthStencil) {
    depthBuffer_ = std::make_shared<NullSurface>(SurfaceDesc{parameters.autoDepthStencilFormat, SurfaceKind::Depth,
                                                             parameters.backBufferWidth, parameters.backBufferHeight});
  }
  viewport = Viewport{0, 0, parameters.backBufferWidth, parameters.backBufferHeight, 0.0f, 1.0f};
}

Result NullDevice::TestCooperativeLevel() {
  Result answer = kOk;
  // Each call uses up one scripted answer, and an empty queue means kOk. With two error codes
  // queued, the first two calls return them in order and the third reports a working device.
  if (!cooperativeAnswers.empty()) {
    answer = cooperativeAnswers.front();
    cooperativeAnswers.pop_front();
  }
  Log("TestCooperativeLevel " + std::to_string(answer));
  return answer;
}

Result NullDevice::Reset(const PresentParameters& presentParameters) {
  Log("Reset");
  ++resetCount;
  // The log and the count come before this check, so refused attempts are counted too. A refusal
  // leaves the parameters and screen surfaces as they were; a success replaces those and the
  // viewport, but leaves render states, textures and buffers alone.
  if (resetResult != kOk) return resetResult;
  parameters = presentParameters;
  CreateScreenSurfaces();
  return kOk;
}

uint32_t NullDevice::GetAvailableTextureMemory() {
  // The comparison comes first because both numbers are unsigned: 100 bytes available less 120 in
  // use would wrap round to a huge value instead of giving 0.
  return config_.availableTextureMemory > videoBytes_ ? config_.availableTextureMemory - videoBytes_ : 0;
}

SurfacePtr NullDevice::GetBackBuffer() { return backBuffer_; }
SurfacePtr NullDevice::GetDepthStencilSurface() { return depthBuffer_; }

// The target is only compared and logged, not remembered. Without an automatic depth buffer
// depthBuffer_ is null, so a null `depth` is then logged as "screen". A null target is refused,
// though the call is still logged.
Result NullDevice::SetRenderTarget(const SurfacePtr& target, const SurfacePtr& depth) {
  Log(std::string("SetRenderTarget ") + (target == backBuffer_ ? "screen" : "other") +
      (depth == depthBuffer_ ? " screen" : " other"));
  return target ? kOk : kErrInvalidCall;
}

Result NullDevice::GetViewport(Viewport& out) {
  out = viewport;
  return kOk;
}

Result NullDevice::SetViewport(const Viewport& newViewport) {
  viewport = newViewport;
  Log("SetViewport " + std::to_string(viewport.x) + " " + std::to_string(viewport.y) + " " +
      std::to_string(viewport.width) + " " + std::to_string(viewport.height));
  return kOk;
}

Result NullDevice::LockSurface(Surface& surface, LockedRect& out) {
  // The cast is unchecked, so the surface must be a NullSurface, as those handed out by this
  // device are.
  auto& null = static_cast<NullSurface&>(surface);
  // A surface takes one lock at a time, and video memory textures are not lockable at all. A
  // refused lock returns before the log line, so the log holds successful locks only.
  if (failSurfaceLock || null.locked || !null.lockable) return kErrInvalidCall;
  null.locked = true;
  out.bits = null.pixels.data();
  out.pitch = static_cast<int32_t>(null.pitch);
  Log(surface.Desc().kind == SurfaceKind::Colour ? "LockSurface colour" : "LockSurface depth");
  return kOk;
}

Result NullDevice::UnlockSurface(Surface& surface) {
  auto& null = static_cast<NullSurface&>(surface);
  // Unlocking without a lock is an error and is not logged, which keeps the logged locks and
  // unlocks in pairs.
  if (!null.locked) return kErrInvalidCall;
  null.locked = false;
  Log(surface.Desc().kind == SurfaceKind::Colour ? "UnlockSurface colour" : "UnlockSurface depth");
  return kOk;
}

Result NullDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  (void)z;
  (void)stencil;
  // Only the colour is kept for tests to read; the pixels of the surfaces are not touched.
  lastClearColour = colour;
  Log("Clear " + std::to_string(flags) + " " + std::to_string(colour));
  return kOk;
}

Result NullDevice::BeginScene() {
  Log("BeginScene");
  // Scenes cannot be nested: a second BeginScene fails until EndScene has run. Both calls are
  // logged before their check, so the log shows refused ones as well.
  if (failBeginScene || inScene) return kErrInvalidCall;
  inScene = true;
  return kOk;
}

Result NullDevice::EndScene() {
  Log("EndScene");
  if (!inScene) return kErrInvalidCall;
  inScene = false;
  return kOk;
}

Result NullDevice::Present() {
  Log("Present");
  ++presentCount;
  // The finished frame's counters are set aside before the running ones restart, so the presented
  // figures stay readable while the next frame is being drawn. The list of draws is not cleared
  // here and goes on growing over the frames.
  presentedCounters_ = frameCounters_;
  frameCounters_ = DeviceCounters{};
  return kOk;
}

// The three draw calls end here once their checks have passed, which keeps the counter and the
// list in step; a draw refused with kErrInvalidCall appears in neither.
void NullDevice::RecordDraw(NullDraw draw) {
  ++frameCounters_.drawCalls;
  draws.push_back(std::move(draw));
}

void NullDevice::SetGammaRamp(const GammaRamp& ramp, bool calibrate) {
  Log(std::string("SetGammaRamp") + (calibrate ? " calibrate" : ""));
  gammaRamp = ramp;
  gammaSet = true;
}

void NullDevice::SetRenderState(RenderState state, uint32_t value) {
  // A value equal to the current one is stored and logged again, so a test can count redundant
  // state changes in the log.
  renderStates[static_cast<size_t>(state)] = value;
  Log(std::string("SetRenderState ") + RenderStateName(state) + "=" + std::to_string(value));
}

uint32_t NullDevice::GetRenderState(RenderState state) { return renderStates[static_cast<size_t>(state)]; }

void NullDevice::SetTextureStageState(uint32_t stage, StageState state, uint32_t value) {
  // A stage out of range is dropped without a log entry; SetTexture does the same, and GetTexture
  // answers 0 for it.
  if (stage >= kMaxTextureStages) return;
  stageStates[stage][static_cast<size_t>(state)] = value;
  Log("SetTextureStageState " + std::to_string(stage) + " " + StageStateName(state) + "=" + std::to_string(value));
}

void NullDevice::SetTexture(uint32_t stage, TextureHandle texture) {
  if (stage >= kMaxTextureStages) return;
  textures[stage] = texture;
  Log("SetTexture " + std::to_string(stage) + " " + std::to_string(texture));
}

void NullDevice::SetTransform(TransformKind kind, const Matrix& matrix) {
  transforms[static_cast<size_t>(kind)] = matrix;
  Log("SetTransform " + std::to_string(static_cast<uint32_t>(kind)));
}

void NullDevice::SetLight(uint32_t index, const Light& light) {
  // An index out of range is ignored without a log entry, here as in LightEnable. The light's
  // values and its on/off flag are kept apart, so setting a light does not switch it on.
  if (index >= kMaxDeviceLights) return;
  lights[index] = light;
  Log("SetLight " + std::to_string(index));
}

void NullDevice::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxDeviceLights) return;
  lightEnabled[index] = enable;
  Log("LightEnable " + std::to_string(index) + (enable ? " on" : " off"));
}

void NullDevice::SetMaterial(const Material& newMaterial) {
  material = newMaterial;
  Log("SetMaterial");
}

void NullDevice::SetVertexFormat(uint32_t fvf) {
  vertexFormat = fvf;
  Log("SetVertexFormat " + std::to_string(fvf));
}

void NullDevice::SetPixelShader(uint32_t handle) { Log("SetPixelShader " + std::to_string(handle)); }

Result NullDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t primitiveCount, const uint16_t* indices, const void* vertices,
                                          uint32_t stride) {
  (void)minIndex;
  Log("DrawIndexedPrimitiveUP " + std::to_string(static_cast<uint32_t>(type)) + " " + std::to_string(primitiveCount));
  NullDraw draw;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.vertexCount = vertexCount;
  draw.stride = stride;
  draw.vertexFormat = vertexFormat;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  // The draw keeps copies because the caller's arrays need only last until the call returns. The
  // copy starts at the first vertex of the array, so the recorded indices apply to it unchanged.
  draw.vertices.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
  draw.indices.assign(indices, indices + VertexCountFor(type, primitiveCount));
  // The states are copied as they stand now, so later changes do not alter what this draw reports.
  draw.renderStates = renderStates;
  draw.material = material;
  RecordDraw(std::move(draw));
  // A forced drawResult comes after the recording, so a draw made to fail this way is still found
  // in `draws`.
  return drawResult;
}

VertexBufferHandle NullDevice::CreateVertexBuffer(uint32_t bytes, uint32_t fvf, bool dynamic) {
  Log("CreateVertexBuffer " + std::to_string(bytes) + " " + std::to_string(fvf) + (dynamic ? " dynamic" : ""));
  // The forced failure comes before a handle is taken, so it does not shift the numbers of later
  // buffers. Numbers only count up, so a released handle is not given out again.
  if (failCreateVertexBuffer) return 0;
  const VertexBufferHandle handle = nextBuffer_++;
  vertexBuffers_[handle].bytes.assign(bytes, 0);
  return handle;
}

void NullDevice::ReleaseVertexBuffer(VertexBufferHandle buffer) {
  Log("ReleaseVertexBuffer " + std::to_string(buffer));
  vertexBuffers_.erase(buffer);
  // The device must not go on using a released buffer as its stream; with the stream at 0, later
  // draws are refused until SetStreamSource names a new one.
  if (stream_ == buffer) stream_ = 0;
}

void* NullDevice::LockVertexBuffer(VertexBufferHandle buffer, bool discard) {
  Log(std::string("LockVertexBuffer") + (discard ? " discard" : ""));
  auto found = vertexBuffers_.find(buffer);
  // An unknown buffer, a second lock and the forced failure all give null, after the call has been
  // logged. `discard` shows only in the log: the old bytes stay in place.
  if (failVertexBufferLock || found == vertexBuffers_.end() || found->second.locked) return nullptr;
  found->second.locked = true;
  return found->second.bytes.data();
}

Result NullDevice::UnlockVertexBuffer(VertexBufferHandle buffer) {
  Log("UnlockVertexBuffer");
  auto found = vertexBuffers_.find(buffer);
  if (found == vertexBuffers_.end() || !found->second.locked) return kErrInvalidCall;
  found->second.locked = false;
  return kOk;
}

void NullDevice::SetStreamSource(VertexBufferHandle buffer, uint32_t stride) {
  stream_ = buffer;
  streamStride_ = stride;
  Log("SetStreamSource " + std::to_string(buffer) + " " + std::to_string(stride));
}

Result NullDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  Log("DrawPrimitive " + std::to_string(static_cast<uint32_t>(type)) + " " + std::to_string(primitiveCount));
  auto found = vertexBuffers_.find(stream_);
  // Drawing needs a live stream buffer that has been unlocked and a stride that is not 0, so a
  // forgotten unlock shows up as a failed draw.
  if (found == vertexBuffers_.end() || found->second.locked || streamStride_ == 0) return kErrInvalidCall;
  NullDraw draw;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.vertexCount = VertexCountFor(type, primitiveCount);
  draw.stride = streamStride_;
  draw.vertexFormat = vertexFormat;
  draw.fromBuffer = true;
  const size_t begin = static_cast<size_t>(startVertex) * streamStride_;
  // The copy is cut off at the end of the buffer. With 100 bytes, a stride of 20, start vertex 3
  // and 4 vertices wanted, it runs from 60 to 100 instead of 140: two vertices are stored, while
  // vertexCount still says 4. A start beyond the buffer leaves the vertices empty.
  const size_t end = std::min(found->second.bytes.size(), begin + static_cast<size_t>(draw.vertexCount) * streamStride_);
  if (begin < end) draw.vertices.assign(found->second.bytes.begin() + begin, found->second.bytes.begin() + end);
  draw.renderStates = renderStates;
  draw.material = material;
  RecordDraw(std::move(draw));
  return drawResult;
}

IndexBufferHandle NullDevice::CreateIndexBuffer(uint32_t bytes) {
  Log("CreateIndexBuffer " + std::to_string(bytes));
  if (failCreateIndexBuffer) return 0;
  // Index buffers have their own counter and map, so an index buffer and a vertex buffer can carry
  // the same number without being related.
  const IndexBufferHandle handle = nextIndexBuffer_++;
  indexBuffers_[handle].bytes.assign(bytes, 0);
  return handle;
}

void NullDevice::ReleaseIndexBuffer(IndexBufferHandle buffer) {
  Log("ReleaseIndexBuffer " + std::to_string(buffer));
  indexBuffers_.erase(buffer);
  if (indices_ == buffer) indices_ = 0;
}

void* NullDevice::LockIndexBuffer(IndexBufferHandle buffer) {
  Log("LockIndexBuffer");
  auto found = indexBuffers_.find(buffer);
  // The locked flag is shared with LockIndexRange, so a buffer locked whole cannot also be locked
  // in part, and UnlockIndexBuffer ends either kind of lock.
  if (found == indexBuffers_.end() || found->second.locked) return nullptr;
  found->second.locked = true;
  return found->second.bytes.data();
}

Result NullDevice::UnlockIndexBuffer(IndexBufferHandle buffer) {
  Log("UnlockIndexBuffer");
  auto found = indexBuffers_.find(buffer);
  if (found == indexBuffers_.end() || !found->second.locked) return kErrInvalidCall;
  found->second.locked = false;
  return kOk;
}

// The mode is written to the log and has no other effect: "discard" does not clear the bytes, and
// "nooverwrite" is not checked. The names must follow the order of LockMode, whose value picks
// them.
void* NullDevice::LockIndexRange(IndexBufferHandle buffer, uint32_t offset, uint32_t bytes, LockMode mode) {
  static const char* const kModes[] = {"plain", "discard", "nooverwrite"};
  Log("LockIndexRange " + std::to_string(offset) + " " + std::to_string(bytes) + " " +
      kModes[static_cast<size_t>(mode)]);
  auto found = indexBuffers_.find(buffer);
  if (found == indexBuffers_.end() || found->second.locked) return nullptr;
  // The sum is made in 64 bits because in 32 an offset of 0xFFFFFFF0 plus 0x20 bytes would wrap to
  // 0x10 and pass the check. A range that ends exactly at the buffer's end is accepted.
  if (static_cast<uint64_t>(offset) + bytes > found->second.bytes.size()) return nullptr;
  found->second.locked = true;
  return found->second.bytes.data() + offset;
}

Result NullDevice::CreateVertexShader(const uint32_t* declaration, const void* code, uint32_t codeBytes,
                                      uint32_t usage, uint32_t& handle) {
  Log("CreateVertexShader " + std::to_string(usage));
  handle = 0;
  // The usage chooses which prepared answer applies, so a test can let hardware creation fail and
  // software creation succeed, and so follow a caller's fallback. On failure the handle stays 0.
  const Result answer = (usage & kUsageSoftwareProcessing) ? createSoftwareVertexShaderResult : createVertexShaderResult;
  if (answer != kOk) return answer;
  // Code may be null only when its size is 0, so a shader that consists of a declaration alone is
  // accepted.
  if (!declaration || (!code && codeBytes != 0)) return kErrInvalidCall;
  VertexShaderRecord record;
  // The declaration comes without a length, so the caller must end it with 0xFFFFFFFF. The loop
  // stops before that token, and the line after adds it, so the record holds the complete
  // declaration.
  for (const uint32_t* token = declaration; *token != 0xFFFFFFFFu; ++token) record.declaration.push_back(*token);
  record.declaration.push_back(0xFFFFFFFFu);
  const auto* bytes = static_cast<const uint8_t*>(code);
  record.code.assign(bytes, bytes + codeBytes);
  record.usage = usage;
  // The flag is part of the handle and of the key in vertexShaders, so DeleteVertexShader needs
  // the value exactly as it was returned here.
  handle = kVertexShaderHandleFlag | nextVertexShader_++;
  vertexShaders[handle] = std::move(record);
  return kOk;
}

void NullDevice::DeleteVertexShader(uint32_t handle) {
  Log("DeleteVertexShader");
  vertexShaders.erase(handle);
}

void NullDevice::SetVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount) {
  // One register takes four floats, so register i of this call reads values[i * 4] to values[i * 4
  // + 3]. Registers beyond the last one are dropped, and those before it are still written.
  for (uint32_t i = 0; i < registerCount && firstRegister + i < kVertexShaderConstantRegisters; ++i) {
    for (int c = 0; c < 4; ++c) shaderConstants[firstRegister + i][c] = values[i * 4 + c];
  }
  // One entry is added for each call, whatever its register count. The call is noted here and not
  // in the text log, so CountCalls does not see it.
  constantWrites.push_back(firstRegister);
}

void NullDevice::SetIndices(IndexBufferHandle buffer, uint32_t baseVertex) {
  indices_ = buffer;
  // The base is not applied to the index buffer; DrawIndexedPrimitive adds it to each index when
  // it checks and copies the vertices.
  baseVertex_ = baseVertex;
  Log("SetIndices " + std::to_string(buffer) + " " + std::to_string(baseVertex));
}

Result NullDevice::DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t vertexCount,
                                        uint32_t startIndex, uint32_t primitiveCount) {
  Log("DrawIndexedPrimitive " + std::to_string(static_cast<uint32_t>(type)) + " " + std::to_string(startIndex) + " " +
      std::to_string(primitiveCount));
  auto stream = vertexBuffers_.find(stream_);
  auto index = indexBuffers_.find(indices_);
  if (stream == vertexBuffers_.end() || index == indexBuffers_.end() || stream->second.locked ||
      index->second.locked || streamStride_ == 0) {
    return kErrInvalidCall;
  }
  const uint32_t indexCount = VertexCountFor(type, primitiveCount);
  // Indices are two bytes each: 6 indices from index 6 on need 24 bytes, so a buffer of 22 is
  // refused.
  if ((static_cast<size_t>(startIndex) + indexCount) * 2 > index->second.bytes.size()) return kErrInvalidCall;
  NullDraw draw;
  draw.indices.resize(indexCount);
  std::memcpy(draw.indices.data(), index->second.bytes.data() + static_cast<size_t>(startIndex) * 2,
              static_cast<size_t>(indexCount) * 2);
  const size_t streamVertices = stream->second.bytes.size() / streamStride_;
  for (uint16_t i : draw.indices) {
    // Each index is checked with the base added. In a stream of 10 vertices with base 8, indices 0
    // and 1 pass, while index 2 means vertex 10 and the whole draw is refused unrecorded.
    if (static_cast<size_t>(i) + baseVertex_ >= streamVertices) return kErrInvalidCall;
  }
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.vertexCount = vertexCount;
  draw.stride = streamStride_;
  draw.vertexFormat = vertexFormat;
  draw.fromBuffer = true;
  // The copy begins at baseVertex_ + minIndex, but the recorded indices keep their values, so
  // index i belongs to entry i - minIndex of the copied vertices. With minIndex 4, index 6 is
  // found at entry 2.
  const size_t begin = (static_cast<size_t>(baseVertex_) + minIndex) * streamStride_;
  const size_t end = std::min(stream->second.bytes.size(), begin + static_cast<size_t>(vertexCount) * streamStride_);
  if (begin < end) draw.vertices.assign(stream->second.bytes.begin() + begin, stream->second.bytes.begin() + end);
  draw.renderStates = renderStates;
  draw.material = material;
  RecordDraw(std::move(draw));
  return drawResult;
}

const std::vector<uint8_t>* NullDevice::VertexBufferBytes(VertexBufferHandle buffer) const {
  // The result points at the device's own storage and must not be used after the buffer's release.
  // An unknown handle gives null.
  auto found = vertexBuffers_.find(buffer);
  return found == vertexBuffers_.end() ? nullptr : &found->second.bytes;
}

const std::vector<uint8_t>* NullDevice::IndexBufferBytes(IndexBufferHandle buffer) const {
  auto found = indexBuffers_.find(buffer);
  return found == indexBuffers_.end() ? nullptr : &found->second.bytes;
}

TextureHandle NullDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t format) {
  Log("CreateTexture " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(format));
  TextureDesc desc;
  desc.width = width;
  desc.height = height;
  desc.format = format;
  const TextureHandle handle = nextTexture_++;
  // Only the description is stored: unlike CreateTextureObject, this checks no size limit and
  // charges nothing to video memory.
  textures_[handle].desc = desc;
  return handle;
}

TextureHandle NullDevice::CreateTextureObject(const TextureDesc& desc) {
  const bool video = desc.pool == TexturePool::Default;
  Log("CreateTextureObject " + std::to_string(desc.width) + "x" + std::to_string(desc.height) + " " +
      std::to_string(desc.levels) + " " + std::to_string(desc.format) + (video ? " video" : " system") +
      (desc.renderTarget ? " target" : "") + (desc.cube ? " cube" : ""));
  // Refused requests have already been logged, so a test can see a caller try one size after
  // another.
  if (desc.width == 0 || desc.height == 0 || desc.levels == 0 || desc.levels > 16 ||
      std::max(desc.width, desc.height) > config_.maxCreatableTextureSize) {
    return 0;
  }
  uint32_t bytes = 0;
  for (uint32_t level = 0; level < desc.levels; ++level) {
    // Each level halves both sides but never goes below 1: level 5 of a 64x16 texture is 2x1,
    // since 16 >> 5 gives 0.
    bytes += LevelBytes(desc.format, std::max(desc.width >> level, 1u), std::max(desc.height >> level, 1u));
  }
  if (desc.cube) bytes *= 6;
  // Only textures in the default pool use the video memory budget; those in system memory are
  // created however little is left.
  if (video && bytes > GetAvailableTextureMemory()) return 0;
  const TextureHandle handle = nextTexture_++;
  NullTexture& texture = textures_[handle];
  texture.desc = desc;
  // These are empty places, one for each face and level; GetTextureSurface fills them when they
  // are first asked for.
  texture.surfaces.resize(static_cast<size_t>(desc.levels) * (desc.cube ? 6 : 1));
  texture.bytes = bytes;
  if (video) videoBytes_ += bytes;
  return handle;
}

SurfacePtr NullDevice::GetTextureSurface(TextureHandle handle, uint32_t face, uint32_t level) {
  auto found = textures_.find(handle);
  if (found == textures_.end()) return nullptr;
  NullTexture& texture = found->second;
  const uint32_t faces = texture.desc.cube ? 6 : 1;
  if (face >= faces || level >= texture.desc.levels) return nullptr;
  // The places run face by face, with all levels of a face together: with 4 levels, face 2 at
  // level 1 is place 9.
  std::shared_ptr<NullSurface>& surface = texture.surfaces[static_cast<size_t>(face) * texture.desc.levels + level];
  // A surface is made once and then kept, so asking again returns the same object with the pixels
  // written to it.
  if (!surface) {
    surface = std::make_shared<NullSurface>(SurfaceDesc{texture.desc.format, SurfaceKind::Colour,
                                                        std::max(texture.desc.width >> level, 1u),
                                                        std::max(texture.desc.height >> level, 1u)});
    // LockSurface refuses textures outside system memory, so their pixels have to arrive through
    // CopySurface.
    surface->lockable = texture.desc.pool == TexturePool::SystemMemory;
  }
  return surface;
}

TextureHandle NullDevice::GetTexture(uint32_t stage) { return stage < kMaxTextureStages ? textures[stage] : 0; }

Result NullDevice::CopySurface(Surface& source, Surface& destination) {
  Log("CopySurface");
  auto& from = static_cast<NullSurface&>(source);
  auto& to = static_cast<NullSurface&>(destination);
  const SurfaceDesc& a = source.Desc();
  const SurfaceDesc& b = destination.Desc();
  // Whole surfaces are copied without scaling or conversion, so size and format must agree, and
  // neither side may still be locked. `lockable` is not asked for, which lets a system memory
  // surface fill one in video memory.
  if (failCopySurface || from.locked || to.locked || a.width != b.width || a.height != b.height ||
      a.format != b.format) {
    return kErrInvalidCall;
  }
  to.pixels = from.pixels;
  return kOk;
}

SurfacePtr NullDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format) {
  Log("CreateDepthStencilSurface " + std::to_string(width) + "x" + std::to_string(height) + " " +
      std::to_string(format));
  if (width == 0 || height == 0) return nullptr;
  // The device keeps no reference and does not charge the surface to video memory; it lives as
  // long as its caller holds it. The same goes for CreateImageSurface.
  return std::make_shared<NullSurface>(SurfaceDesc{format, SurfaceKind::Depth, width, height});
}

SurfacePtr NullDevice::CreateImageSurface(uint32_t width, uint32_t height, uint32_t format) {
  Log("CreateImageSurface " + std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(format));
  if (width == 0 || height == 0) return nullptr;
  return std::make_shared<NullSurface>(SurfaceDesc{format, SurfaceKind::Colour, width, height});
}

// Counts what has been created and not yet released, so a test can compare the number before and
// after a piece of code to find textures it left behind.
size_t NullDevice::LiveTextures(TexturePool pool) const {
  return static_cast<size_t>(std::count_if(textures_.begin(), textures_.end(),
                                           [&](const auto& entry) { return entry.second.desc.pool == pool; }));
}

const NullTexture* NullDevice::FindTexture(TextureHandle handle) const {
  auto found = textures_.find(handle);
  return found == textures_.end() ? nullptr : &found->second;
}

Result NullDevice::WriteTexture(TextureHandle texture, const void* bgraPixels, uint32_t pitch) {
  (void)bgraPixels;
  (void)pitch;
  // The pixels are not kept; tests can see only that the write took place and for which handle.
  Log("WriteTexture " + std::to_string(texture));
  return texture != 0 ? kOk : kErrInvalidCall;
}

void NullDevice::ReleaseTexture(TextureHandle texture) {
  Log("ReleaseTexture " + std::to_string(texture));
  auto found = textures_.find(texture);
  if (found == textures_.end()) return;
  // Gives back exactly what CreateTextureObject charged, and only for the default pool, so the
  // budget returns to its old value. An unknown handle is logged and otherwise ignored.
  if (found->second.desc.pool == TexturePool::Default) videoBytes_ -= found->second.bytes;
  textures_.erase(found);
}

size_t NullDevice::CountCalls(const std::string& prefix) const {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
    // Matches the start of a call only, so "LockSurface" does not count "UnlockSurface".
    // "SetTexture" would also count "SetTextureStageState", so a trailing space is needed to tell
    // them apart.
    return call.compare(0, prefix.size(), prefix) == 0;
  }));
}

NullSystem::NullSystem(NullSystemConfig systemConfig) : config(std::move(systemConfig)) {}

uint32_t NullSystem::GetAdapterCount() { return static_cast<uint32_t>(config.adapters.size()); }

uint32_t NullSystem::GetAdapterModeCount(uint32_t adapter) {
  return adapter < config.adapters.size() ? static_cast<uint32_t>(config.adapters[adapter].modes.size()) : 0;
}

bool NullSystem::EnumAdapterMode(uint32_t adapter, uint32_t index, DisplayMode& out) {
  // An adapter or mode that does not exist leaves `out` untouched, so callers must look at the
  // result first.
  if (adapter >= config.adapters.size() || index >= config.adapters[adapter].modes.size()) return false;
  out = config.adapters[adapter].modes[index];
  return true;
}

bool NullSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) {
  if (adapter >= config.adapters.size()) return false;
  out = config.adapters[adapter].desktop;
  return true;
}

bool NullSystem::CheckDepthStencil(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat,
                                   uint32_t depthFormat) {
  (void)deviceType;
  (void)adapterFormat;
  // Noted before the answer is known, so the list shows the formats a caller tried, in order,
  // including those refused.
  depthChecks.push_back(depthFormat);
  return adapter < config.adapters.size() &&
         std::find(config.depthFormats.begin(), config.depthFormats.end(), depthFormat) != config.depthFormats.end();
}

bool NullSystem::GetDeviceCaps(uint32_t adapter, uint32_t deviceType, DeviceCaps& out) {
  (void)deviceType;
  if (adapter >= config.adapters.size()) return false;
  out = config.adapters[adapter].caps;
  return true;
}

bool NullSystem::CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, uint32_t adapterFormat, uint32_t usage,
                                   ResourceKind kind, uint32_t format) {
  (void)deviceType;
  (void)adapterFormat;
  if (adapter >= config.adapters.size()) return false;
  const auto accepts = [format](const std::vector<uint32_t>& list) {
    return std::find(list.begin(), list.end(), format) != list.end();
  };
  if (!accepts(config.textureFormats)) return false;
  // A render target must be in both lists: a format found only in renderTargetFormats has already
  // failed as a texture format above.
  if ((usage & kUsageRenderTarget) != 0 && !accepts(config.renderTargetFormats)) return false;
  // Cube support is asked of the adapter's caps, so changing those changes this answer too,
  // whereas volume textures depend on one switch for the whole system.
  if (kind == ResourceKind::CubeTexture) return (config.adapters[adapter].caps.textureCaps & kTextureCapsCubeMap) != 0;
  if (kind == ResourceKind::VolumeTexture) return config.volumeTextures;
  return true;
}

bool NullSystem::GetClientSize(WindowHandle window, uint32_t& width, uint32_t& height) {
  (void)window;
  width = config.clientWidth;
  height = config.clientHeight;
  return true;
}

Result NullSystem::CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle window, uint32_t behaviour,
                                const PresentParameters& parameters, DevicePtr& out) {
  (void)window;
  // The count and the last arguments are stored before any check, so a test can see what a refused
  // attempt asked for. `out` is set only on success.
  ++createCount;
  lastAdapter = adapter;
  lastDeviceType = deviceType;
  lastBehaviour = behaviour;
  lastParameters = parameters;
  if (config.createResult != kOk) return config.createResult;
  if (adapter >= config.adapters.size() || parameters.backBufferWidth > config.maxBackBufferWidth) {
    return kErrNotAvailable;
  }
  auto device = std::make_shared<NullDevice>(parameters, config);
  lastDevice_ = device;
  out = device;
  return kOk;
}

ScopedNullSystem::ScopedNullSystem(NullSystemConfig config) : system_(std::make_shared<NullSystem>(std::move(config))) {
  // The factory holds its own reference to the system and returns the same object each time, so
  // tests and the code under test share one config and one set of records.
  std::shared_ptr<NullSystem> system = system_;
  SetSystemFactory([system]() -> SystemPtr { return system; });
  // A system an earlier test left for the whole process would answer instead
  // of this one (the adapters and modes are asked of the process's system).
  if (::GetDirect3D() != nullptr) ::CreateDirect3D(nullptr);
}

// Clears the factory and does not bring back an earlier one, so two of these must not be nested:
// the inner one's end would leave the outer one without its factory.
ScopedNullSystem::~ScopedNullSystem() { SetSystemFactory(nullptr); }

}  // namespace platform::gfx
