#pragma once
// The abstract rendering device. Everything that puts pixels on the screen goes
// through it: the application starts it and drives frames, the render context
// turns scenes into its calls, meshes ask it for device data and the 2D
// interface draws into its locked back buffer. The operations keep their
// historical order; the Reserved ones have no behaviour.
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxDevice.h"

class CMeshInstance;
class CMeshSection;
class CTexture;
class CBitmapBase;
class CRasterizerEnvironment;
class TCamera;
struct TVector;
struct TLVertex;
struct MeshSortRecord;

// The description of a device surface, filled from the surface's description
// and, while locked, its bits.
struct LockedSurfaceInfo {
  void* bits = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;
  uint32_t bitCount = 0;  // set bits of the four masks: 15, 16, 24, 32
  uint32_t bytesPerPixel = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
  uint32_t format = 0;
  // The rows the lock holds, [firstRow, firstRow + rowCount), and in them
  // the columns [firstColumn, firstColumn + columnCount).
  uint32_t firstRow = 0;
  uint32_t rowCount = UINT32_MAX;
  uint32_t firstColumn = 0;
  uint32_t columnCount = UINT32_MAX;

  // Bits per pixel as the image library counts them: bytes × 8, except that a
  // 2-byte surface tells 15 from 16. The rest of the image library's surface
  // description is built on its side (DescribeLockedSurface in ui/image, and
  // the CPU surface the program's rasterizer adapter hands the interface):
  // render/ comes before ui/, so this record cannot name that description,
  // and only the one rule both sides need lives here.
  uint32_t GetImageBitsPerPixel() const { return bytesPerPixel == 2 ? bitCount : bytesPerPixel * 8; }
};

// How lighting is scaled and combined, one record for the process.
struct LightingModulation {
  uint32_t lightmapColourOp = platform::gfx::kTopModulate;
  float lightingScale = 1.0f;
  float secondaryScale = 1.0f;
  uint32_t (*vertexColourHook)(uint32_t colour) = nullptr;  // set to the identity
  uint32_t lightmapShift = 0;
};
LightingModulation& GetLightingModulation();
// Writes the defaults of the lighting record.
void ResetVertexColourHook();

class CRasterizerInterface {
 public:
  CRasterizerInterface() = default;
  CRasterizerInterface(const CRasterizerInterface&) = delete;
  CRasterizerInterface& operator=(const CRasterizerInterface&) = delete;
  virtual ~CRasterizerInterface();

  virtual void Reserved1(uint32_t, uint32_t) {}
  virtual bool IsInScene() { return false; }
  virtual void CreateInstanceDeviceData(CMeshInstance* instance);
  virtual LockedSurfaceInfo* GetLockedSurfaceInfo() = 0;
  virtual LockedSurfaceInfo* LockBackBuffer() = 0;
  // A lock for a caller that reads and writes only rows [firstRow, firstRow
  // + rowCount): the other rows may hold anything, and what is written there
  // may be lost. It costs only what those rows cost.
  virtual LockedSurfaceInfo* LockBackBufferRows(uint32_t firstRow, uint32_t rowCount) {
    (void)firstRow;
    (void)rowCount;
    return LockBackBuffer();
  }
  // As LockBackBufferRows, for a caller that reads and writes only columns
  // [left, left + width) of those rows.
  virtual LockedSurfaceInfo* LockBackBufferArea(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    (void)left;
    (void)width;
    return LockBackBufferRows(top, height);
  }
  virtual void UnlockBackBuffer() {}
  virtual void* Reserved7() = 0;
  virtual void Reserved8() {}
  virtual LockedSurfaceInfo* LockDepthBuffer() { return nullptr; }
  virtual void UnlockDepthBuffer() {}
  virtual void SetScreenshotFileName(const char* name);
  virtual void Reserved12(uint32_t) {}
  virtual void Reserved13(uint32_t) {}
  virtual void Reserved14(uint32_t) {}
  virtual void Reserved15(uint32_t) {}
  virtual bool Reserved16() { return false; }
  virtual bool Reserved17() { return false; }
  virtual bool Reserved18() { return false; }
  virtual bool Reserved19() { return false; }
  virtual void SetEnvironment(CRasterizerEnvironment* environment);
  virtual bool SetRenderTarget(CTexture* texture, int customIndex, int cubeFace, bool withDepth);
  virtual bool BeginFrame() { return true; }
  virtual void SetCamera(TCamera* camera, const float* viewport);
  virtual void DrawTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                               uint32_t triangleCount, CTexture* texture, CTexture* lightmap, float detail) = 0;
  // TL triangles of a reflective texture: it mirrors its own cube map, or else
  // the custom cube texture `reflectionMap` (-1: none). A rasterizer without
  // cube maps draws them plain.
  virtual void DrawReflectingTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                         uint32_t triangleCount, CTexture* texture, int reflectionMap, float detail) {
    (void)reflectionMap;
    DrawTLTriangles(vertices, vertexCount, indices, triangleCount, texture, nullptr, detail);
  }
  virtual void DrawLines2D(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t lineCount);
  virtual bool HasHardwareTnL() { return false; }
  virtual bool HasVertexShaders() { return false; }
  virtual bool CreateMeshDeviceData(CMeshInstance* instance);
  virtual bool DrawMeshInstance(CMeshInstance* instance, uint32_t passes);
  virtual void DrawMeshPart(CMeshSection* section, MeshSortRecord* sortRecords);
  virtual void DrawMeshSimple(CMeshSection* section, uint32_t face);
  virtual void DrawLine3D(const TVector* from, const TVector* to, uint32_t fromColour, uint32_t toColour);
  virtual void SetGamma(float gamma);
  virtual void Clear(bool depth, bool colour, uint32_t colourValue);
  virtual bool Present() { return false; }
  virtual void EndFrame() {}
  virtual void EnableFog(bool) {}
  virtual void SetFogColour(uint32_t) {}
  virtual void Reserved39(uint32_t) {}
  virtual void EnableBilinearFilter(bool) {}
  virtual void EnableBackfaceCulling(bool) {}
  virtual bool IsBackfaceCullingEnabled() { return true; }
  virtual void EnableDepthWrite(bool) {}
  virtual void EnableDepthTest(bool, bool) {}
  virtual void EnableScreenDrawing(bool) {}
  virtual void SetMipFilter(bool) {}
  virtual void SetOption47(bool) {}
  virtual void EnableCubeMaps(bool) {}
  virtual void EnableWireframe(bool) {}
  virtual void EnableAlphaTest(bool, uint8_t) {}
  virtual void Reserved51(uint32_t) {}
  virtual void DisableHardwareTnL(bool) {}
  virtual void Reserved53(uint32_t, uint32_t) {}
  virtual void Reserved54(uint32_t, uint32_t) {}
  virtual uint32_t GetTextureCacheCounter() { return 0xFFFFFFFFu; }
  virtual void PresentBlankFrame() {}
  virtual void FlushAllTextures() {}
  virtual void FlushStandardTextures() {}
  virtual bool IsWindowed() { return true; }
  virtual uint32_t GetStatusWord() { return statusWord; }
  virtual void Reserved61(uint32_t, uint32_t) {}
  virtual bool Reserved62(uint32_t, uint32_t) { return false; }
  virtual bool UploadTexture(CTexture* texture);
  virtual void ReleaseTexture(CTexture* texture);
  virtual bool Reserved65(uint32_t, uint32_t) { return false; }
  virtual void Reserved66(uint32_t) {}
  virtual void SaveTextureToTGA(CBitmapBase* bitmap, const char* baseName);
  // The custom texture of the index as Targa files (a cube map one per face).
  virtual void SaveCustomTexture(int index, const char* baseName);
  virtual void Reserved68(uint32_t, uint32_t) {}
  virtual void ReleaseCustomTextures() {}
  virtual int CreateCustomTextureList(CBitmapBase* owner, std::vector<uint32_t> formats, uint32_t width,
                                      uint32_t height, uint32_t depth, bool renderTarget, bool mipmapped,
                                      bool extraFlag, bool cube);
  virtual int CreateCustomTexture(CBitmapBase* owner, uint32_t format, uint32_t width, uint32_t height,
                                  uint32_t depth, bool renderTarget, bool mipmapped, bool extraFlag, bool cube);
  virtual uint32_t GetCustomTextureState(int index);
  virtual uint32_t GetTextureState(CBitmapBase* bitmap);
  // The device whose passes are measured (see ScopedRenderPass); null without one.
  virtual platform::gfx::IDevice* GetPassDevice() { return nullptr; }

  uint32_t statusWord = 0;
  // Translucent mesh faces go through the depth-sorted batch; off, they draw
  // at once in mesh order (a level may ask for that).
  bool meshFaceAlphaSort = true;
  LockedSurfaceInfo* lockedSurface = nullptr;
  uint32_t polygonCount = 0;
};

// The process's rasterizer: null until a device was first restored.
CRasterizerInterface* GetRasterizer();
void SetRasterizer(CRasterizerInterface* rasterizer);
// The rasterizer's device; only after the first restore.
platform::gfx::IDevice* GetD3DDevice();
