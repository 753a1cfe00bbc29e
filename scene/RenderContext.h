#pragma once
// The per-frame scene front end every Render operation receives. It binds the
// rasterizer, the camera with its viewport and projection, and the scene's
// environment, and owns the scratch arrays of its own camera-space triangle
// pipeline and the depth-sorted batch of translucent geometry. Every picture
// follows one protocol: BeginScene, optional Clear and SetCamera, draws, one or
// more Flush, EndScene.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/Camera.h"
#include "framework/Matrix4.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "framework/WorldServices.h"
#include "render/RasterizerVertex.h"

class CMeshLayer;
class CSceneDeviceServices;
class CEnvironmentContext;
class CMeshInstance;
class CMeshSection;
class MeshData;
struct MeshFace;
class CRasterizerInterface;
class CTexture;
class FogState;
class TextureRequestGate;
class CRenderContext;

// A point of the pipeline in camera space (x forward, y left, z up) with its
// projection, or the behind marker when it lies at or behind the near plane.
struct CameraVertex {
  static constexpr uint32_t kNoTLVertex = 0xFFFFFFFFu;
  static constexpr float kBehindRhw = -3.4028235e38f;

  TVector position;
  uint32_t tlIndex = kNoTLVertex;
  float screenX = 0.0f, screenY = 0.0f, screenZ = 0.0f, rhw = 0.0f;
  uint32_t specular = 0xFF000000u;

  bool IsBehind() const { return rhw == kBehindRhw; }
};

// A submission's mirroring: drawn plain, or else through the rasterizer's
// reflecting draw with this custom cube texture (-1: the texture's own cube
// map alone).
inline constexpr int kDrawnPlain = INT32_MIN;

enum SortKind : uint32_t { kSortQuad = 1, kSortTriangle = 2, kSortMeshInstance = 3, kSortDevicePart = 5 };

// One entry of the depth-sorted batch; the larger depth is drawn first.
struct SortRecord {
  uint32_t kind = 0;
  float depth = 0.0f;
  uint32_t vertex[3] = {};  // quad: first of four batch vertices; triangle: three batch vertices
  CTexture* texture = nullptr;
  CTexture* secondTexture = nullptr;
  int reflectionMap = kDrawnPlain;
  CMeshInstance* instance = nullptr;
  CMeshSection* section = nullptr;  // device part: the DrawMeshSimple arguments
  uint32_t face = 0;
};

// The batch as the rasterizer's section draws see it (DrawMeshPart).
struct MeshSortRecord {
  CRenderContext* context = nullptr;
};
// Appends a device-part record to the batch; the mesh source calls it.
void AddDevicePartRecord(MeshSortRecord* batch, CMeshSection* section, uint32_t face, float depth);

// Constants SetCamera derives from the camera and the viewport.
struct ProjectionConstants {
  bool orthographic = false;
  float halfSize = 0.0f;
  float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
  float centreX = 0.0f, centreY = 0.0f;
  float farDistance = 0.0f, nearDistance = 0.0f;
  float invFar = 0.0f, invNear = 0.0f;
  float depthScale = 0.0f, nearTimesFar = 0.0f;
  float focal = 0.0f, orthoScale = 0.0f, nearScale = 0.0f;
  float minDepth = 0.0f;
};

// A run of consecutive faces of one mesh drawn with one texture pair.
struct FaceRange {
  uint32_t first = 0;
  uint32_t count = 0;
};

// A screen polygon corner.
struct ScreenPoint {
  float x = 0.0f, y = 0.0f, u = 0.0f, v = 0.0f;
  uint32_t colour = 0xFFFFFFFFu;
};

class CRenderContext : public RenderContextService {
 public:
  CRenderContext();
  ~CRenderContext() override;
  CRenderContext(const CRenderContext&) = delete;
  CRenderContext& operator=(const CRenderContext&) = delete;

  // The world's service view: the context owns the world-level rasterizer
  // service it is given.
  RasterizerService* GetRasterizer() override { return rasterizerService_.get(); }
  void AttachRasterizer(std::unique_ptr<RasterizerService> rasterizer) override;
  std::unique_ptr<RasterizerService> DetachRasterizer() override;
  void SetTextureDetail(float detail) override { detailFactor = detail; }
  const TCamera* GetListenerCamera() const override { return currentCamera; }
  void SetLodScale(float scale) override { lodScale = scale; }
  void ResetFrameCounters() override { frameCounters[0] = frameCounters[1] = 0; }

  // Binding.
  bool AttachRasterizer(CRasterizerInterface* rasterizer, CEnvironmentContext* environment);
  // Null detaches the rasterizer and the scene's services on it.
  void SetRasterizer(CRasterizerInterface* rasterizer);
  CRasterizerInterface* GetActiveRasterizer() const { return activeRasterizer; }
  void SetEnvironment(CEnvironmentContext* environment);
  CEnvironmentContext* GetEnvironment() const { return sceneEnvironment; }
  void SetFogState(FogState* fog);
  // The environment's fog state, or null.
  FogState* GetFogState() const;

  // Camera and frame protocol. viewport: left, top, min depth, right, bottom,
  // max depth; null = the whole back buffer.
  void SetCamera(const TCamera* camera, const float* viewport);
  const TCamera& GetCamera() const { return *currentCamera; }
  bool BeginScene(const float* viewport, CRasterizerInterface* rasterizer, bool drawing = true);
  bool EndScene();
  void Clear(bool clearDepth, bool clearColour, uint32_t colour);
  void SetWorldMatrix(const TMatrix4& world);
  void SetDeferTranslucent(bool on);
  float ProjectedSize(const TVector& point, float size) const;

  // Camera-space triangle pipeline. Indices are 16-bit, so one submission
  // addresses at most this many TL vertices.
  static constexpr uint32_t kMaxTLVerticesPerSubmission = 65536;
  uint32_t AddCameraVertex();
  uint32_t AddTLVertex();
  uint32_t AddTriangle();
  void SetCameraVertex(uint32_t index, const TVector& point, uint32_t specular);
  void TransformVertex(uint32_t index, const TVector& objectPoint, float heightFactor);
  void EmitTLVertex(uint32_t tlIndex, uint32_t cameraIndex);
  void ClipTriangle(uint32_t k, uint32_t l, uint32_t m, int behind);
  void MakeClipVertex(uint32_t tlIndex, uint32_t a, uint32_t b, float t);
  void SubmitTriangles(CTexture* texture, CTexture* secondTexture, int reflectionMap = kDrawnPlain);
  void DeferTriangles(CTexture* texture, CTexture* secondTexture, int reflectionMap = kDrawnPlain);
  void ApplyDepthBias(float bias);
  // The fog specular of a camera-space point: the fog value in the alpha byte.
  uint32_t FogSpecular(const TVector& cameraSpace, float heightFactor) const;
  float HeightFactorAt(float worldZ) const;
  // Tells the texture cache the pixel size at which the texture is seen,
  // uploading it first when it has no device texture.
  void RequestTextureDetail(CTexture* texture, float pixels);
  // The largest rhw of the pending TL vertices, from invFar.
  float NearestPendingRhw() const;
  // Projects a camera-space point; false (and nothing written) when it lies
  // at or behind the near plane.
  bool Project(const TVector& q, float& x, float& y, float& z, float& rhw) const;
  TVector ToCameraSpace(const TVector& world) const;

  // Depth-sorted batch.
  uint32_t AddSortRecord();
  uint32_t AddBatchVertex();
  void ResetBatch();
  void Flush();

  // Meshes.
  void DrawMesh(CMeshInstance* instance);
  void DrawSection(CMeshSection* section);
  CMeshInstance* SelectLod(CMeshInstance* instance);
  // The software path: transforms, culls, lights and clips the faces itself.
  void DrawFaceRanges(CMeshInstance* instance, const std::vector<FaceRange>& ranges, bool submitNow);
  void LightVertexGroup(CMeshInstance* instance, uint32_t group);
  void DrawMeshOnDevice(CMeshInstance* instance);
  void RequestMeshTextureDetail(CMeshInstance* instance);
  void RequestSectionTextureDetail(CMeshSection* section);

  // Sprites, quads and screen images.
  void DrawPointSprite(const TVector& position, float size, CTexture* texture, uint32_t colour);
  void DrawPointSpriteEx(const TVector& position, const float axisA[2], const float axisB[2], CTexture* texture,
                         uint32_t colour);
  void DrawOrientedSprite(const TVector& position, const TVector& axisA, const TVector& axisB, CTexture* texture,
                          uint32_t colour);
  // Answers whether a quad record was made.
  bool DrawSpriteInCameraSpace(const TVector& position, const TVector& axisA, const TVector& axisB,
                               CTexture* texture, float uStart, float vStart, float uEnd, float vEnd,
                               uint32_t colour);
  bool DrawSprite(const TVector& position, const TVector& axisA, const TVector& axisB, CTexture* texture,
                  uint32_t colour, float uStart, float vStart, float uEnd, float vEnd);
  void DrawStreakSprite(const TVector& p1, const TVector& p2, float halfWidth, CTexture* texture, uint32_t colour1,
                        uint32_t colour2, float uStart, float vStart, float uEnd, float vEnd);
  void DrawWorldQuad(const TVector& c1, const TVector& c2, const TVector& c3, const TVector& c4, uint32_t colour,
                     CTexture* texture);
  void DrawQuad(const TVector& c1, const TVector& c2, const TVector& c3, const TVector& c4, uint32_t colour,
                bool twoSided, CTexture* texture, CTexture* secondTexture);
  void DrawScreenImage(float x, float y, CTexture* texture, float scale, float m0, float m1, float m2, float m3);
  void DrawScreenPolygon(const ScreenPoint* points, CTexture* texture, uint32_t count);

  // Lines.
  void DrawLine(const TVector& from, const TVector& to, uint32_t colour);
  void EmitLine(const TVector& from, const TVector& to, uint32_t colour);

  // Fields (readable by the scene's passes and by tests).
  float lastProjectedSize = 0.0f;
  float relightNearSize = 200.0f;
  float relightFarSize = 5.0f;
  float relightScale = 0.0f;
  float detailFactor = 1.0f;
  uint8_t inScene = 0;

  std::vector<CameraVertex> cameraVertices;
  uint32_t cameraVertexCount = 0;
  std::vector<TLVertex> tlVertices;
  uint32_t tlVertexCount = 0;
  TLVertex* tlPointer = nullptr;
  std::vector<uint16_t> indices;
  const uint16_t* indexPointer = nullptr;
  uint32_t triangleCount = 0;

  std::vector<SortRecord> sortRecords;
  std::vector<uint32_t> sortOrder;
  std::vector<TLVertex> batchVertices;

  TMatrix4 viewMatrix;
  float viewportRect[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  ProjectionConstants proj;
  float lodScale = 1.0f;
  float textureRequestScale = 0.0f;
  TMatrix4 objectMatrix;
  TVector lodCentre;
  TVector cameraPosInObject;
  TVector cameraFwdInObject;
  uint8_t objectLightsReady = 0;
  uint32_t drawStamp = 0;
  uint32_t objectStamp = 0;
  CEnvironmentContext* sceneEnvironment = nullptr;
  TCamera ownCamera;
  TCamera* currentCamera = &ownCamera;
  CRasterizerInterface* defaultRasterizer = nullptr;
  CRasterizerInterface* activeRasterizer = nullptr;
  uint32_t renderFlags = 0;
  uint32_t frameCounter = 1000;
  // Per-frame counters of the frame loop, the pass key that changes with every
  // scene (sections and layers compare it) and the patch-detail switch.
  uint32_t frameCounters[2] = {};
  uint32_t passKey = 0;
  uint8_t patchDetail = 1;
  MeshSortRecord batchHandle{this};

 private:
  void ComputeProjection();
  // The colour through the rasterizer's colour conversion hook.
  static uint32_t ConvertColour(uint32_t colour);
  void AddQuadRecord(uint32_t firstVertex, float depth, CTexture* texture);
  // A projected point: screen position, depth and reciprocal w.
  struct ProjectedPoint {
    float x, y, z, rhw;
  };
  // A screen-aligned sprite quad: corner offsets from the centre, full texture.
  void AddScreenQuad(const ProjectedPoint& centre, const float dx[4], const float dy[4], uint32_t diffuse,
                     uint32_t specular, float depth, CTexture* texture);
  void DrawRecord(const SortRecord& record);
  void DrawDeferredInstance(CMeshInstance* instance);
  // The projected layers over the instance's faces.
  void DrawMeshLayers(CMeshInstance* instance);
  // The instance's curved-surface patches at the camera's level of detail.
  void DrawPatches(CMeshInstance* instance);
  void DrawMeshLayer(CMeshLayer& layer);
  void ChooseLights(CMeshInstance* instance);
  void DrawMeshInSoftware(CMeshInstance* instance, CMeshInstance* lodOwner);
  // Asks for every slot texture of the mesh at its size factor × scale.
  void RequestSlotTextures(MeshData* mesh, float scale);
  // True once per texture-cache frame for the gate's owner.
  bool TakeTextureRequestTurn(TextureRequestGate& gate);
  // 1 / the distance to the nearest point of a sphere (invNear at or inside
  // the near plane); 1 for an orthographic camera.
  float DetailScale(const TVector& centre, float radius) const;
  float SectionDetailScale(const CMeshSection& section) const;
  // The world clock as the mesh instances see it.
  static float WorldTime();
  // The per-vertex camera-vertex index and stamp of the object being drawn:
  // the instance's colour block entries, or scratch ones when it has none.
  uint32_t* VertexState(CMeshInstance* instance, uint32_t vertex);
  // Sends the pending triangles on (at once or into the batch) when this
  // face's TL vertices would pass what one submission addresses.
  void MakeRoomForFace(CMeshInstance* instance, const MeshFace& face, const uint32_t cam[3], int behind,
                       CTexture* texture, CTexture* lightmap, int reflectionMap, bool submitNow);
  void PointTLAtScratch();
  void ConnectDeviceServices(CRasterizerInterface* rasterizer);

  std::unique_ptr<RasterizerService> rasterizerService_;
  // The scene's services on an attached device rasterizer; gone before the
  // rasterizer (declared after the service that may own it).
  std::unique_ptr<CSceneDeviceServices> deviceServices_;
  std::vector<uint32_t> scratchVertexStates_;
  std::vector<FaceRange> faceRanges_;
  // Whether the software path's draws of the current instance ask for
  // texture detail (once per texture-cache frame).
  bool faceDetailTurn_ = true;
};

uint32_t BlendColourToward(uint32_t colour, uint32_t target, float t);
// Divides the vector by its fast length (by 1 when that is 0).
TVector FastNormalize(const TVector& v);
CTexture* GetMeshTexture(MeshData* mesh, uint32_t slot);
