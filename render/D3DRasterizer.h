#pragma once
// The rasterizer over the device layer: start-up for a window, the states of a
// fresh device, the release and restore of device resources around a lost
// device, frames, camera, lights, render states, surface locks and the
// immediate draws (screen triangles, screen lines, queued world lines).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Matrix4.h"
#include "framework/Settings.h"
#include "framework/Vector.h"
#include "platform/gfx/Direct3DDisplay.h"
#include "render/RasterizerInterface.h"
#include "render/RasterizerLight.h"
#include "render/RasterizerVertex.h"
#include "render/BufferManager.h"
#include "render/DynamicIndexBuffer.h"
#include "render/RasterizerMeshSource.h"
#include "render/ShaderManager.h"

// Where the rasterizer gets the device texture of a texture record; the
// texture cache provides it. Without one, textures draw as untextured.
class CRasterizerTextureSource {
 public:
  virtual ~CRasterizerTextureSource() = default;
  virtual platform::gfx::TextureHandle GetDeviceTexture(CTexture* texture) = 0;
};

class CDynamicShaderServices;
class CFixedTextureCache;
class CXFormNode;
class COrientation;

// What the rasterizer reads of a bound object (a mesh instance): its world
// frame brought up to date and its flags word. The mesh code provides it;
// without one every object stands at the origin, unmirrored.
class CRasterizerObjectSource {
 public:
  virtual ~CRasterizerObjectSource() = default;
  virtual void GetObjectFrame(CXFormNode* object, COrientation& world, uint32_t& flags) = 0;
};

// One translucent face of the instance being drawn, kept for sorting.
struct DeferredFace {
  CTexture* texture = nullptr;
  uint32_t group = 0;
  uint32_t face = 0;
  float depth = 0.0f;
};

// The type numbers of the fixed shaders the immediate draws bind.
enum class FixedShaderType : int32_t { None = -1, TL = 0, TLLightmap = 1, Line = 2 };

class CD3DRasterizer : public CRasterizerInterface {
 public:
  static constexpr uint32_t kLineCapacity = 1024;
  static constexpr uint32_t kLineBufferBytes = kLineCapacity * 2 * sizeof(LineVertex);  // 40,960

  CD3DRasterizer();
  ~CD3DRasterizer() override;

  // Start-up
  bool Init(platform::gfx::WindowHandle window, const DisplaySettings& settings);
  void ReleaseDeviceResources();
  void RestoreDeviceResources();
  void SetRenderStateDefaults();
  bool CheckDevice();
  uint32_t GetVertexShaderVersion() const { return vertexShaderVersion_; }
  bool DeviceSupportsCubeMaps() const;
  bool DeviceSupportsTwoStages() const;

  // Frame, camera, lights
  uint32_t SetDeviceLights(const std::vector<const RasterizerLight*>* lights);
  void SetMaterialColour(const float rgb[3], float alpha);
  // A lock of an area guarantees only that area's pixels (the device's
  // LockSurfaceArea).
  void FillSurfaceInfo(LockedSurfaceInfo& record, const platform::gfx::SurfacePtr& surface, bool lock,
                       const platform::gfx::SurfaceArea& area = {0, 0, UINT32_MAX, UINT32_MAX});

  // Immediate drawing
  void FlushLines();
  static void ClipToScreen(TLVertex& p, const TLVertex& other, int32_t minX, int32_t minY, int32_t maxX,
                           int32_t maxY);

  // Mesh drawing on the device
  void BuildPendingMeshBuffers();
  // A new source first drops the records the old one's instances hold.
  void SetMeshSource(CRasterizerMeshSource* source);
  // The render context's frame counter, read into contextFrameStamp at
  // every BeginFrame; without one the stamp stays as it was set.
  void SetFrameStampSource(std::function<uint32_t()> source) { frameStampSource_ = std::move(source); }
  CRasterizerMeshSource* GetMeshSource() const { return meshSource_; }
  const std::vector<CMeshInstance*>& GetPendingInstances() const { return pendingInstances_; }
  // Called by a placeholder record that goes away before its build.
  void RemovePendingInstance(CMeshInstance* instance);
  void* LockIndices(uint32_t count, uint32_t& firstIndex, bool software);
  void UnlockIndices(bool software);
  const DynamicIndexBuffer& GetDynamicIndexBuffer(bool software) const { return software ? softwareIndices_ : hardwareIndices_; }

  // Binding of shaders, streams and texture stages
  void BindShader(CShaderInterface* shader, platform::gfx::VertexBufferHandle stream,
                  platform::gfx::IndexBufferHandle indices, CXFormNode* object, CTexture* texture, int32_t section);
  void UnbindAll();
  void SetTextures(CTexture* texture, CTexture* lightmap, platform::gfx::TextureHandle environment);
  void SetEnvironmentStage(platform::gfx::TextureHandle environment, uint32_t stage, CTexture* texture);
  void SetObjectTransform(CXFormNode* object);
  void SetObjectSource(CRasterizerObjectSource* source) { objectSource_ = source; }
  CShaderManager& GetShaderManager() { return shaderManager_; }
  CBufferManager& GetBufferManager() { return bufferManager_; }
  bool AreCubeMapsEnabled() const { return cubeMapsEnabled_ != 0; }
  uint32_t GetMaxSimultaneousTextures() const { return display_ ? display_->Caps().maxSimultaneousTextures : 0; }
  void SetTextureSource(CRasterizerTextureSource* source) { textureSource_ = source; }
  CFixedTextureCache* GetTextureCache() const { return textureCache_.get(); }
  // The cube map a texture mirrors: its own, or else the custom cube texture
  // `reflectionMap` (-1: none); 0 for a texture that is not reflective, or
  // with cube maps off.
  platform::gfx::TextureHandle GetReflectionTexture(CTexture* texture, int reflectionMap) const;
  platform::gfx::SurfacePtr GetDepthForSurface(const platform::gfx::SurfacePtr& surface) const;

  CDirect3DDisplay* GetDisplay() const { return display_.get(); }
  platform::gfx::IDevice* GetDevice() const { return display_ ? display_->GetDevice() : nullptr; }
  bool HasDevice() const { return GetDevice() != nullptr; }
  const platform::gfx::Material& GetMaterial() const { return material_; }
  uint32_t GetDeviceLightCount() const { return deviceLightCount_; }
  FixedShaderType GetBoundShader() const;
  CShaderInterface* GetBoundShaderObject() const { return boundShader_; }
  TCamera* GetCamera() const { return camera_; }
  // What linked shaders read of instances and the scene; kept across restores.
  // Also handed to the linked shaders already made, so none keeps services that are gone.
  void SetDynamicShaderServices(CDynamicShaderServices* services);
  const TVector& GetCameraForwardInObject() const { return cameraForwardInObject_; }
  float GetCameraDepthInObject() const { return cameraDepthInObject_; }
  const TMatrix4& GetProjection() const { return projection_; }
  const TMatrix4& GetView() const { return view_; }
  bool IsCameraMirrored() const { return cameraMirrored_ != 0; }
  void SetObjectMirrored(bool mirrored) { objectMirrored_ = mirrored ? 1 : 0; }
  uint32_t GetQueuedLineCount() const { return lineCount_; }
  uint32_t GetLineCapacity() const { return lineCapacity_; }
  const char* GetScreenshotFileName() const { return screenshotName_.empty() ? nullptr : screenshotName_.c_str(); }

  // CRasterizerInterface
  bool IsInScene() override { return inScene_ != 0; }
  void CreateInstanceDeviceData(CMeshInstance* instance) override;
  bool CreateMeshDeviceData(CMeshInstance* instance) override;
  bool DrawMeshInstance(CMeshInstance* instance, uint32_t passes) override;
  void DrawMeshPart(CMeshSection* section, MeshSortRecord* sortRecords) override;
  void DrawMeshSimple(CMeshSection* section, uint32_t face) override;
  LockedSurfaceInfo* GetLockedSurfaceInfo() override { return &backBufferInfo_; }
  LockedSurfaceInfo* LockBackBuffer() override;
  LockedSurfaceInfo* LockBackBufferRows(uint32_t firstRow, uint32_t rowCount) override;
  LockedSurfaceInfo* LockBackBufferArea(uint32_t left, uint32_t top, uint32_t width, uint32_t height) override;
  void UnlockBackBuffer() override;
  void* Reserved7() override { return nullptr; }
  LockedSurfaceInfo* LockDepthBuffer() override;
  void UnlockDepthBuffer() override;
  void SetScreenshotFileName(const char* name) override;
  void SetEnvironment(CRasterizerEnvironment* environment) override { environment_ = environment; }
  bool SetRenderTarget(CTexture* texture, int customIndex, int cubeFace, bool withDepth) override;
  bool BeginFrame() override;
  void SetCamera(TCamera* camera, const float* viewport) override;
  void DrawTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t triangleCount,
                       CTexture* texture, CTexture* lightmap, float detail) override;
  void DrawReflectingTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                 uint32_t triangleCount, CTexture* texture, int reflectionMap, float detail) override;
  void DrawLines2D(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t lineCount) override;
  bool HasHardwareTnL() override;
  bool HasVertexShaders() override;
  void DrawLine3D(const TVector* from, const TVector* to, uint32_t fromColour, uint32_t toColour) override;
  void SetGamma(float gamma) override;
  void Clear(bool depth, bool colour, uint32_t colourValue) override;
  bool Present() override;
  platform::gfx::IDevice* GetPassDevice() override { return GetDevice(); }
  void EndFrame() override;
  void EnableFog(bool on) override;
  void SetFogColour(uint32_t colour) override;
  void EnableBilinearFilter(bool on) override;
  void EnableBackfaceCulling(bool on) override;
  bool IsBackfaceCullingEnabled() override { return cullingEnabled_ != 0; }
  void EnableDepthWrite(bool on) override;
  void EnableDepthTest(bool on, bool unused) override;
  void EnableScreenDrawing(bool on) override { screenDrawingEnabled_ = on ? 1 : 0; }
  void SetMipFilter(bool on) override;
  void SetOption47(bool on) override { option47_ = on ? 1 : 0; }
  void EnableCubeMaps(bool on) override { cubeMapsEnabled_ = (on && DeviceSupportsCubeMaps()) ? 1 : 0; }
  void EnableWireframe(bool on) override;
  void EnableAlphaTest(bool on, uint8_t reference) override;
  void DisableHardwareTnL(bool on) override { hardwareTnLDisabled_ = on ? 1 : 0; }
  uint32_t GetTextureCacheCounter() override;
  void FlushAllTextures() override;
  void FlushStandardTextures() override;
  bool UploadTexture(CTexture* texture) override;
  void ReleaseTexture(CTexture* texture) override;
  void SaveTextureToTGA(CBitmapBase* bitmap, const char* baseName) override;
  void SaveCustomTexture(int index, const char* baseName) override;
  void ReleaseCustomTextures() override;
  int CreateCustomTextureList(CBitmapBase* owner, std::vector<uint32_t> formats, uint32_t width, uint32_t height,
                              uint32_t depth, bool renderTarget, bool mipmapped, bool extraFlag, bool cube) override;
  int CreateCustomTexture(CBitmapBase* owner, uint32_t format, uint32_t width, uint32_t height, uint32_t depth,
                          bool renderTarget, bool mipmapped, bool extraFlag, bool cube) override;
  uint32_t GetCustomTextureState(int index) override;
  uint32_t GetTextureState(CBitmapBase* bitmap) override;
  void PresentBlankFrame() override;
  bool IsWindowed() override { return !display_ || !display_->IsFullScreen(); }

  uint32_t frameCounter = 0;
  uint32_t contextFrameStamp = 0xFFFFFFFFu;
  float lodBias = 0.0f;

 private:
  bool FailInit(platform::gfx::WindowHandle window);
  static DisplayMode ChooseMode(const std::vector<DisplayMode>& modes, const DisplaySettings& settings);
  float TextureDetail() const;
  bool MipLinearAllowed() const;
  uint32_t CullModeByMirroring() const;
  void SetCullMode(uint32_t mode);
  void SetDepthWrite(bool on);
  void SetAlphaRef(uint32_t reference);
  void SetAlphaBlend(bool on);
  void SetBlendField(uint32_t field);
  void BindFixedShader(FixedShaderType type, platform::gfx::VertexBufferHandle stream = 0);
  void SetStageZero(CTexture* texture);
  void SetReflectionCascade(float reflectivity, uint32_t stage, const CTexture& texture);
  void DrawTL(TLVertex* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t triangleCount,
              CTexture* texture, CTexture* lightmap, platform::gfx::TextureHandle environment);
  void ForgetStageCaches();
  void ReleaseLineBuffer();
  void UnlockSurface(const platform::gfx::SurfacePtr& surface, LockedSurfaceInfo& record);
  void CreateTextureCache();
  void SavePendingScreenshot();
  void DeletePendingRecords();
  void MakeTexturesReady(CMeshInstance* instance);
  CShaderInterface* ChooseShaderFor(CMeshInstance* instance, CMeshInstance* root);
  void BuildTreeNow(CMeshInstance* root);
  bool SectionsCurrent(CMeshInstance* instance);
  bool IsGroupTranslucent(const CTexture* texture, float alpha, bool blendModeTwoStaysOpaque) const;
  float FaceDepth(CMeshInstance* instance, uint32_t face, float third) const;
  bool DrawGroup(CMeshInstance* instance, uint32_t group, CTexture* texture);
  void DeferGroupFaces(CMeshInstance* instance, uint32_t group, CTexture* texture);
  void DrawDeferredFaces(CMeshInstance* instance);
  bool UseRenderTarget(const platform::gfx::SurfacePtr& surface, const platform::gfx::SurfacePtr& depth);
  bool FinishRenderTargetSwitch();

  std::unique_ptr<CDirect3DDisplay> display_;
  std::unique_ptr<CFixedTextureCache> textureCache_;
  CRasterizerEnvironment* environment_ = nullptr;
  CRasterizerTextureSource* textureSource_ = nullptr;
  TCamera* camera_ = nullptr;
  LockedSurfaceInfo backBufferInfo_;
  LockedSurfaceInfo depthBufferInfo_;
  uint8_t cullingEnabled_ = 0;
  uint8_t screenDrawingEnabled_ = 0;
  uint8_t option47_ = 0;
  uint8_t cubeMapsEnabled_ = 1;
  uint8_t hardwareTnLDisabled_ = 0;
  std::string screenshotName_;
  platform::gfx::Material material_;
  TMatrix4 projection_;
  TMatrix4 view_;
  uint8_t cameraMirrored_ = 0;
  uint8_t objectMirrored_ = 0;
  TVector cameraForwardInObject_;
  float cameraDepthInObject_ = 0.0f;
  CRasterizerObjectSource* objectSource_ = nullptr;
  CRasterizerMeshSource* meshSource_ = nullptr;
  CDynamicShaderServices* dynamicServices_ = nullptr;
  std::function<uint32_t()> frameStampSource_;
  std::vector<CMeshInstance*> pendingInstances_;
  std::vector<DeferredFace> meshBatch_;
  DynamicIndexBuffer hardwareIndices_;
  DynamicIndexBuffer softwareIndices_;
  CShaderManager shaderManager_;
  CBufferManager bufferManager_;
  uint32_t vertexShaderVersion_ = 0;
  uint32_t deviceLightCount_ = 0;
  uint8_t inScene_ = 0;

  // Binding cache.
  CShaderInterface* boundShader_ = nullptr;
  uint32_t boundVertexFormat_ = platform::gfx::kFvfUnset;
  uint32_t boundPixelShader_ = platform::gfx::kFvfUnset;
  platform::gfx::VertexBufferHandle boundStream_ = 0;
  platform::gfx::IndexBufferHandle boundIndices_ = 0;
  // False when the next binding must pass its object, texture or section on
  // whatever it is.
  bool objectKnown_ = false;
  CXFormNode* boundObject_ = nullptr;
  bool textureKnown_ = false;
  CTexture* boundTexture_ = nullptr;
  bool sectionKnown_ = false;
  int32_t boundSection_ = -1;

  // State cache.
  bool stageTextureKnown_ = false;
  CTexture* stageTexture_ = nullptr;
  bool lightmapTextureKnown_ = false;
  CTexture* lightmapTexture_ = nullptr;
  uint32_t addressBits_ = 0;
  uint32_t blendField_ = 0;
  uint32_t alphaRefByte_ = 0;
  uint8_t alphaBlend_ = 1;
  uint32_t cullMode_ = platform::gfx::kCullCounterClockwise;
  float reflectivity_ = 0.0f;
  bool reflectionCascaded_ = false;  // the alpha states hold a reflection cascade
  uint32_t environmentStage_ = 0xFFFFFFFFu;
  bool environmentKnown_ = false;
  platform::gfx::TextureHandle environmentTexture_ = 0;
  float textureLodBias_ = 0.0f;
  uint8_t depthWrite_ = 1;

  // World line queue.
  platform::gfx::VertexBufferHandle lineBuffer_ = 0;
  LineVertex* lineData_ = nullptr;
  uint32_t lineCapacity_ = 0;
  uint32_t lineCount_ = 0;

  // The last display descriptor that gave a working device, kept so that a
  // failed mode change can go back to it.
  bool hasWorkingSettings_ = false;
  bool retryingWorkingSettings_ = false;
  DisplaySettings workingSettings_;
  DisplaySettings currentSettings_;
};
