#pragma once
// Values shared by the device layer and the rasterizer above it. The numeric
// codes of formats, results and capability bits are the ones stored in the
// game's records (surface descriptions, texture formats), so they keep the
// numbers the rest of the engine was written against.
#include <array>
#include <cmath>
#include <cstdint>

namespace platform::gfx {

// The window a device draws into; only the device layer knows what it is.
struct OpaqueWindow;
using WindowHandle = OpaqueWindow*;

// Pixel and depth formats.
enum Format : uint32_t {
  kFormatUnknown = 0,
  kFormatR8G8B8 = 20,
  kFormatA8R8G8B8 = 21,
  kFormatX8R8G8B8 = 22,
  kFormatR5G6B5 = 23,
  kFormatX1R5G5B5 = 24,
  kFormatA1R5G5B5 = 25,
  kFormatA4R4G4B4 = 26,
  kFormatR3G3B2 = 27,
  kFormatA8 = 28,
  kFormatA8R3G3B2 = 29,
  kFormatX4R4G4B4 = 30,
  kFormatD16Lockable = 70,
  kFormatD32 = 71,
  kFormatD15S1 = 73,
  kFormatD24S8 = 75,
  kFormatD24X8 = 77,
  kFormatD24X4S4 = 79,
  kFormatD16 = 80,
  kFormatDXT3 = 0x33545844u,  // the four characters "DXT3"
};

// Results of device calls.
using Result = uint32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kErrDeviceLost = 0x88760868u;
inline constexpr Result kErrDeviceNotReset = 0x88760869u;
inline constexpr Result kErrNotAvailable = 0x8876086Au;
inline constexpr Result kErrInvalidDevice = 0x8876086Bu;
inline constexpr Result kErrInvalidCall = 0x8876086Cu;
inline constexpr Result kErrOutOfVideoMemory = 0x8876017Cu;
inline constexpr Result kErrFail = 0x80004005u;
inline constexpr Result kErrOutOfMemory = 0x8007000Eu;
inline constexpr Result kErrInvalidArg = 0x80070057u;

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refreshRate = 0;
  uint32_t format = kFormatUnknown;
};

inline constexpr uint32_t kDeviceTypeHal = 1;
inline constexpr uint32_t kDeviceTypeReference = 2;

// Device creation behaviour.
inline constexpr uint32_t kCreateFpuPreserve = 0x02;
inline constexpr uint32_t kCreateMultithreaded = 0x04;
inline constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
inline constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
inline constexpr uint32_t kCreateMixedVertexProcessing = 0x80;

enum class SwapEffect : uint32_t { Discard = 1, Flip = 2, Copy = 3 };
inline constexpr uint32_t kPresentFlagLockableBackBuffer = 0x1;
// The default waits for the display like interval one does; only immediate
// presentation swaps without waiting.
inline constexpr uint32_t kPresentIntervalDefault = 0;
inline constexpr uint32_t kPresentIntervalOne = 1;
inline constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

struct PresentParameters {
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  uint32_t backBufferFormat = kFormatUnknown;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = 0;
  SwapEffect swapEffect = SwapEffect::Discard;
  WindowHandle deviceWindow = nullptr;
  bool windowed = false;
  bool enableAutoDepthStencil = false;
  uint32_t autoDepthStencilFormat = kFormatUnknown;
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRate = 0;
  uint32_t presentationInterval = kPresentIntervalDefault;
};

// Capability words; only the bits the engine asks about are named.
inline constexpr uint32_t kDevCapsHardwareTnL = 0x10000;
inline constexpr uint32_t kTextureCapsCubeMap = 0x800;
inline constexpr uint32_t kTextureOpCapsSelectArg2 = 0x4;
inline constexpr uint32_t kTextureOpCapsModulate4x = 0x20;
inline constexpr uint32_t kFilterCapsMipLinear = 0x1;

struct DeviceCaps {
  uint32_t devCaps = 0;
  uint32_t textureCaps = 0;
  uint32_t textureFilterCaps = 0;
  uint32_t textureOpCaps = 0;
  uint32_t maxTextureBlendStages = 0;
  uint32_t maxSimultaneousTextures = 0;
  uint32_t maxActiveLights = 0;
  uint32_t vertexShaderVersion = 0;  // 0xFFFE0101 = 1.1
  uint32_t maxVertexShaderConst = 0;
  uint32_t pixelShaderVersion = 0;
  uint32_t maxTextureWidth = 0;
  uint32_t maxTextureHeight = 0;
  uint32_t cubeTextureFilterCaps = 0;
};

struct Viewport {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
};

enum class SurfaceKind : uint8_t { Colour, Depth };

struct SurfaceDesc {
  uint32_t format = kFormatUnknown;
  SurfaceKind kind = SurfaceKind::Colour;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Pixels of a surface: columns [left, left + width) of rows [top, top +
// height).
struct SurfaceArea {
  uint32_t left = 0, top = 0, width = 0, height = 0;
};

struct LockedRect {
  void* bits = nullptr;
  int32_t pitch = 0;
};

// Clear flags.
inline constexpr uint32_t kClearTarget = 0x1;
inline constexpr uint32_t kClearZBuffer = 0x2;
inline constexpr uint32_t kClearStencil = 0x4;

enum class PrimitiveType : uint32_t { PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6 };

// The vertices (or indices) a run of `primitives` primitives of the type reads.
inline uint32_t VertexCountFor(PrimitiveType type, uint32_t primitives) {
  switch (type) {
    case PrimitiveType::PointList: return primitives;
    case PrimitiveType::LineList: return primitives * 2;
    case PrimitiveType::LineStrip: return primitives + 1;
    case PrimitiveType::TriangleList: return primitives * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return primitives + 2;
  }
  return primitives + 2;
}

// Vertex format bits (only the layouts the engine uses).
inline constexpr uint32_t kFvfXyz = 0x002;
inline constexpr uint32_t kFvfXyzRhw = 0x004;
inline constexpr uint32_t kFvfNormal = 0x010;
inline constexpr uint32_t kFvfDiffuse = 0x040;
inline constexpr uint32_t kFvfSpecular = 0x080;
inline constexpr uint32_t kFvfTex1 = 0x100;
inline constexpr uint32_t kFvfTex2 = 0x200;
inline constexpr uint32_t kFvfTL = kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex2;  // 0x2C4
inline constexpr uint32_t kFvfLine = kFvfXyz | kFvfDiffuse | kFvfSpecular;              // 0xC2
inline constexpr uint32_t kFvfUnset = 0xFFFFFFFFu;

// Render states the fixed pipeline understands.
enum class RenderState : uint32_t {
  ZEnable,
  FillMode,
  ShadeMode,
  ZWriteEnable,
  AlphaTestEnable,
  SrcBlend,
  DestBlend,
  CullMode,
  ZFunc,
  AlphaRef,
  AlphaFunc,
  DitherEnable,
  AlphaBlendEnable,
  FogEnable,
  SpecularEnable,
  FogColor,
  FogTableMode,
  FogStart,  // float bits
  FogEnd,    // float bits
  EdgeAntialias,
  DepthBias,
  RangeFogEnable,
  TextureFactor,
  Lighting,
  Ambient,
  FogVertexMode,
  ColorVertex,
  NormalizeNormals,
  DiffuseMaterialSource,
  SpecularMaterialSource,
  AmbientMaterialSource,
  EmissiveMaterialSource,
  SoftwareVertexProcessing,
  Count
};

inline constexpr uint32_t kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3;
inline constexpr uint32_t kShadeFlat = 1, kShadeGouraud = 2;
inline constexpr uint32_t kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3;
inline constexpr uint32_t kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5,
                          kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8;
inline constexpr uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4,
                          kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8,
                          kBlendDestColor = 9, kBlendInvDestColor = 10;
inline constexpr uint32_t kMaterialSourceMaterial = 0, kMaterialSourceColor1 = 1, kMaterialSourceColor2 = 2;
inline constexpr uint32_t kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3;

// Texture stage states.
enum class StageState : uint32_t {
  ColorOp,
  ColorArg1,
  ColorArg2,
  AlphaOp,
  AlphaArg1,
  AlphaArg2,
  TexCoordIndex,
  AddressU,
  AddressV,
  MagFilter,
  MinFilter,
  MipFilter,
  MipMapLodBias,  // float bits
  TextureTransformFlags,
  Count
};

inline constexpr uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4,
                          kTopModulate2x = 5, kTopModulate4x = 6, kTopAdd = 7, kTopBlendFactorAlpha = 14,
                          kTopModulateAlphaAddColor = 18;
inline constexpr uint32_t kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2, kTaTFactor = 3, kTaSpecular = 4;
inline constexpr uint32_t kTaddressWrap = 1, kTaddressMirror = 2, kTaddressClamp = 3;
inline constexpr uint32_t kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2;
inline constexpr uint32_t kTexCoordCameraSpaceReflection = 0x30000;

// A screen vertex has no normal of its own. One drawn through a camera-space
// reflection stage carries its world-space normal in the stage's coordinate
// set, folded onto the octahedron (each part of the unit normal over the sum
// of their sizes; the lower half folded outwards), so that two numbers hold a
// direction and corners of one face interpolate to its normal.
inline void FoldNormal(float x, float y, float z, float& u, float& v) {
  const float size = std::fabs(x) + std::fabs(y) + std::fabs(z);
  u = size > 0.0f ? x / size : 0.0f;
  v = size > 0.0f ? y / size : 0.0f;
  if (z >= 0.0f) return;
  const float foldedU = (1.0f - std::fabs(v)) * (u >= 0.0f ? 1.0f : -1.0f);
  v = (1.0f - std::fabs(u)) * (v >= 0.0f ? 1.0f : -1.0f);
  u = foldedU;
}
inline constexpr uint32_t kTextureTransformCount3 = 3;

inline constexpr uint32_t kMaxTextureStages = 4;
inline constexpr uint32_t kMaxDeviceLights = 8;

// Row-major 4x4 matrix for row vectors (the engine's own convention).
struct Matrix {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// a then b, for row vectors.
inline Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[r * 4 + k] * b.m[k * 4 + c];
      out.m[r * 4 + c] = sum;
    }
  }
  return out;
}

enum class TransformKind : uint32_t { World, View, Projection, Texture0, Texture1, Texture2, Texture3, Count };

struct ColourValue {
  float r = 0, g = 0, b = 0, a = 0;
};
struct Vector3 {
  float x = 0, y = 0, z = 0;
};

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
  LightType type = LightType::Directional;
  ColourValue diffuse;
  ColourValue specular;
  ColourValue ambient;
  Vector3 position;
  Vector3 direction;
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0;
  float attenuation1 = 0;
  float attenuation2 = 0;
  float theta = 0;
  float phi = 0;
};

struct Material {
  ColourValue diffuse;
  ColourValue ambient;
  ColourValue specular;
  ColourValue emissive;
  float power = 0;
};

struct GammaRamp {
  std::array<uint16_t, 256> red{};
  std::array<uint16_t, 256> green{};
  std::array<uint16_t, 256> blue{};
};

// Device objects the engine creates and names by handle; 0 is "none".
using VertexBufferHandle = uint32_t;
using IndexBufferHandle = uint32_t;  // 16-bit indices
using TextureHandle = uint32_t;

// How a range of a streamed buffer is locked: discard hands out fresh memory,
// no-overwrite promises to leave what earlier draws still read.
enum class LockMode : uint8_t { Plain, Discard, NoOverwrite };

// Vertex-shader programs: handles carry this bit, usage 0x10 asks for
// software vertex processing, and a device holds this many constant registers.
inline constexpr uint32_t kVertexShaderHandleFlag = 0x80000000u;
inline constexpr uint32_t kUsageSoftwareProcessing = 0x10;
inline constexpr uint32_t kVertexShaderConstantRegisters = 96;
inline constexpr uint32_t kVertexShaderVersion11 = 0xFFFE0101u;

// Where a texture lives: video memory (drawable, not lockable, lost with the
// device) or system memory (lockable, survives a reset, only a copy source).
enum class TexturePool : uint8_t { Default, SystemMemory };
enum class ResourceKind : uint8_t { Texture, CubeTexture, VolumeTexture };
inline constexpr uint32_t kUsageRenderTarget = 0x1;

struct TextureDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t levels = 1;  // level i is width >> i by height >> i
  uint32_t format = kFormatUnknown;
  TexturePool pool = TexturePool::Default;
  bool renderTarget = false;
  bool cube = false;  // six faces +X, -X, +Y, -Y, +Z, -Z
};

// What a device asked of the graphics API, counted per frame (from one
// Present to the next), so tests and benchmarks can see what a frame costs.
struct DeviceCounters {
  uint64_t drawCalls = 0;
  uint64_t programBinds = 0;
  uint64_t uniformUploads = 0;       // calls that set uniform values
  uint64_t stateChanges = 0;         // pipeline, binding and sampler changes
  uint64_t bufferBytesUploaded = 0;  // vertex and index data sent
  uint64_t textureBytesUploaded = 0;
  uint64_t bytesReadBack = 0;
  uint64_t apiCalls = 0;  // every call into the graphics API, the ones above included
};

// Bytes of one row of a surface and the number of its rows; a DXT3 row is a
// row of 4 x 4 blocks.
inline uint32_t SurfaceRowBytes(uint32_t format, uint32_t width) {
  switch (format) {
    case kFormatDXT3: return ((width + 3) / 4) * 16;
    case kFormatR5G6B5:
    case kFormatX1R5G5B5:
    case kFormatA1R5G5B5:
    case kFormatA4R4G4B4:
    case kFormatX4R4G4B4:
    case kFormatA8R3G3B2:
    case kFormatD16:
    case kFormatD16Lockable:
    case kFormatD15S1: return width * 2;
    case kFormatR3G3B2:
    case kFormatA8: return width;
    case kFormatR8G8B8: return width * 3;
    default: return width * 4;
  }
}
inline uint32_t SurfaceRowCount(uint32_t format, uint32_t height) {
  return format == kFormatDXT3 ? (height + 3) / 4 : height;
}

}  // namespace platform::gfx
