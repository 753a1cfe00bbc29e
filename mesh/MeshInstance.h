#pragma once
// One placed, drawable copy of a loaded mesh. It is a node of the transform
// tree and keeps everything that differs between copies of the same mesh:
// its animation frame, child instances for linked meshes (attachments and
// level-of-detail versions), the bone nodes of a skinned mesh, the vertex
// fetch through which positions and normals are read, texture swaps and
// texture animation, colours, alpha and the per-corner colour block.
// The drawing side (rasterizer device data, lights, lightmaps, reflections,
// patch detail) is reached through MeshInstanceHooks, which do nothing until
// the scene code installs them.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "framework/Box.h"
#include "framework/Matrix4.h"
#include "framework/Orientation.h"
#include "mesh/MeshData.h"
#include "mesh/MeshSection.h"
#include "mesh/TextureRequestGate.h"
#include "mesh/XFormNode.h"
#include "render/InstanceDeviceData.h"

class AnimSequenceTable;
class CLight;
class CLightManager;
class CMeshLayer;
class CTerrainPolygon;
class PatchLodState;
class CMeshInstance;
class CSkeletonNodeInstance;
class CTexture;
class CVertexFetchInterface;
class KeyTrack;
class MeshData;
class RayInfo;
class SkeletonData;
struct AnimSequence;

// Data of a texture-swap node, read in place: 64-byte name, variant count,
// replaced slot, flags, then one texture index per variant.
inline constexpr uint32_t kTextureSwapKeepVariant = 0x1;
// Query flag bits read by mesh picking.
inline constexpr uint32_t kPickAlphaTest = 0x80;
inline constexpr uint32_t kPickSurfaceColour = 0x400;
inline constexpr uint32_t kPickIgnoreFlaggedTextures = 0x1000;
inline constexpr uint32_t kPickSurfaceColourIfAlpha = 0x2000;
inline constexpr float kRelightNow = -3.4028235e38f;

struct TextureSwapSlot {
  uint8_t* set = nullptr;  // the node data in place, at least the fixed head long
  uint32_t variant = 0;
  uint32_t driven = 0;
};

struct LodEntry {
  CMeshInstance* instance = nullptr;
  float threshold = 0.0f;
};

struct LinkedInstance {
  std::unique_ptr<CMeshInstance> instance;  // null for an internal linked mesh
  uint32_t node = 0;
};

// The scene renderer's fog: enabled, height fog switched off, a cached value,
// the fog level (height) and a scale.
struct FogRecord {
  uint8_t enabled = 0;
  uint8_t heightFogOff = 0;
  float value = 0.0f;
  float level = 0.0f;
  float scale = 0.0f;
};

// The per-corner colours and relighting state of one instance.
struct VertexColorBlock {
  struct VertexRecord {
    float fog = 0.0f;
    uint32_t rendererState[2] = {};
  };
  std::vector<VertexRecord> vertices;  // V
  std::vector<uint32_t> cornerColours;  // 3F, device colour format
  std::vector<float> relightTimes;      // one per light normal
  float intervalMinimum = 0.0f;
  float intervalMaximum = 0.0f;
  float intervalSpan = 0.0f;
  float intervalInUse = 0.0f;
  std::vector<uint32_t> groupLightSlots;
  std::vector<std::vector<uint32_t>> groupLightLists;
  float instanceFog = -1.0f;
  // The fog the frozen per-vertex factors were made for.
  FogRecord cachedFog{0xFF, 0xFF, -1.0f, -1.0f, -1.0f};
};

// A light made from a light node, kept on the root instance.
struct LightEntry {
  CLight* light = nullptr;  // not owned
  COrientation frame;
};

// A light tracked for a moving object: its entry in the light manager and
// the weight that fades toward the light's sampled factor.
struct ContextLight {
  uint32_t entryIndex = 0;
  CLight* light = nullptr;  // not owned
  float weight = 0.0f;
  uint8_t fading = 0;
  uint8_t seen = 0;
};

// The lighting-environment record of an instance; the scene renderer fills
// and reads it.
struct LightingContext {
  float range = 2.0f;
  TVector centre;
  float stamp = -1.0f;
  std::vector<CLight*> lights;  // the lights attached to the instance this frame
  std::vector<ContextLight> records;  // the faded light records of the scene's light manager
};

// The lightmap of one face: lightmap coordinates of its corners and the index
// of its texture in the root instance's lightmap textures (28 bytes stored).
struct FaceLightmapRecord {
  MeshUv corners[3];
  uint32_t texture = 0;
};

inline constexpr size_t kLightNodeSize = 120;
inline constexpr uint32_t kLightMovesWithInstance = 0x80;
inline constexpr uint32_t kLightDynamic = 0x2;

// What the instance asks of the drawing side. Each hook may be left empty.
struct MeshInstanceHooks {
  // Creates the rasterizer's device record and mesh data for a top-level
  // instance; true when the mesh is drawn with per-corner colours.
  std::function<bool(CMeshInstance&)> createDeviceData;
  // Frees the renderer objects kept on the instance.
  std::function<void(CMeshInstance&)> releaseRendererState;
  // The reflection manager: registers node k as refractive (answer ignored)
  // or reflective (answer: the reflection index, -1 for none). Empty: the
  // world has no reflection manager.
  std::function<int(CMeshInstance&, uint32_t node, bool refractive)> registerReflection;
  // Loads the lightmaps of a top-level instance.
  std::function<void(CMeshInstance&)> loadLightmaps;
  // The rasterizer's colour conversion from a face record's stored corner
  // colour; the identity when empty.
  std::function<uint32_t(uint32_t)> convertColour;
  // Re-bakes the lighting of one face of a lightmapped mesh.
  std::function<void(CMeshInstance&, uint32_t face)> bakeFace;
  // The per-instance patch detail state: world bounds merged into the box;
  // false without patch state.
  std::function<bool(CMeshInstance&, TBox&)> patchWorldBounds;
  // The scene renderer's light classes: a light made from a light-node record
  // (a copy, already placed), attached as a child of the instance when
  // attached is set; null when none is made.
  std::function<CLight*(CMeshInstance&, const uint8_t* record, bool attached)> createLight;
  // Frees a light that createLight made for an instance's own light entries,
  // when that instance goes: nobody else holds them.
  std::function<void(CLight*)> releaseLight;
  // The light's flag word (bit 0x2: dynamic).
  std::function<uint32_t(const CLight&)> lightFlags;
  std::function<void(CLightManager&, CLight*)> addToLightManager;
  // Gives back a mesh layer projected onto an instance that is destroyed.
  std::function<void(CMeshLayer*)> releaseLayer;
  // The world time in seconds (relight times after a lightmap load).
  std::function<float()> worldTime;
  // The rasterizer's global lighting scale.
  float lightingScale = 1.0f;
};
MeshInstanceHooks& GetMeshInstanceHooks();

// What the projected-shadow pass keeps on an instance: whether it casts no
// shadow, whether its caster must render again, a texture projected in place
// of a rendered silhouette, and how deep the shadow volume reaches (in units
// of the instance's diameter).
struct InstanceShadowState {
  bool excluded = false;
  bool refresh = false;
  CTexture* overrideTexture = nullptr;  // not owned
  float depthFactor = 1.0f;
};

class CMeshInstance : public CXFormNode {
 public:
  CMeshInstance();
  ~CMeshInstance() override;
  void EvaluateLocal() override;
  const char* GetName() const override;

  // Setting up.
  void Init(MeshData* mesh, const COrientation* local, CMeshInstance* owner);
  bool InitByName(const char* meshName, const COrientation* local, CMeshInstance* owner);
  MeshData* GetMesh() const { return mesh_; }
  CMeshInstance* GetOwner() const { return owner_; }
  CMeshInstance* GetRootInstance();
  CMeshInstance* FindInstance(const char* name, bool contains);
  const std::vector<LinkedInstance>& GetLinkedChildren() const { return linked_; }

  // Appearance.
  void SetVisible(bool visible, bool recursive);
  bool IsHidden() const { return hidden_ != 0; }
  void SetFrame(int frame);
  uint32_t GetFrame() const { return frame_; }
  CTexture* GetTexture(uint32_t slot) const;
  void ReplaceTexture(uint32_t slot, CTexture* texture);
  void SetTextureSwap(uint32_t slot, uint32_t variant, bool recursive);
  int FindTextureSwap(const char* text) const;
  const std::vector<TextureSwapSlot>& GetTextureSwapSlots() const { return swapSlots_; }
  const std::vector<COrientation>& GetTextureMatrices() const { return textureMatrices_; }
  const AnimSequence* PlayAnimation(const char* name, bool restart);
  const AnimSequenceTable* GetSequenceTable() const { return sequences_.get(); }

  // Level of detail.
  void SetupLods();
  void ResetLod(bool recursive);
  void SelectLod(bool recursive);
  void ForceLod(int index, bool recursive);
  int GetForcedLod() const { return forcedLod_; }
  int GetLodCount() const { return lodCount_; }
  int GetLodBias() const { return lodBias_; }
  void SetLodBias(int bias) { lodBias_ = bias; }
  const std::vector<LodEntry>& GetLodList() const { return lods_; }
  CMeshInstance* ChooseLod(float sizeFactor);
  CMeshInstance* GetLastChosenLod() const { return lastChosenLod_; }
  CMeshInstance* GetLodOwner();
  CMeshInstance* GetCurrentLod();
  CMeshInstance* GetActiveInstance();
  void SetActiveInstance(CMeshInstance* instance);

  // Skeleton.
  void CreateBoneInstances();
  SkeletonData* GetSkeleton() const { return skeleton_; }
  CSkeletonNodeInstance* GetBoneInstances() const { return bones_; }
  CVertexFetchInterface* GetVertexFetch() const { return vertexFetch_.get(); }

  // Mesh nodes.
  CXFormNode* GetNodeTransformNode(uint32_t node);
  void GetNodeLocalMatrix(uint32_t node, COrientation& out) const;
  void GetNodeWorldMatrix(uint32_t node, COrientation& out);
  void GetNodeWorldPosition(uint32_t node, TVector& out);

  // Picking and bounds. HitRecord::HitObject is a 32-bit word, so the
  // instance that was hit is handed back through hitInstance.
  bool IntersectRay(RayInfo& ray, bool withChildren, CMeshInstance** hitInstance = nullptr);
  bool IntersectRayLocal(RayInfo& ray, int* faceOut);
  // The box, in this instance's own frame, of every corner that IntersectRay
  // without children tests: its current detail level's mesh, posed and at
  // its frame. False when that test has nothing to hit.
  bool GetRayTestBox(TBox& out);
  uint32_t SampleSurfaceColor(uint32_t face, float u, float v, bool modulateByTexture, bool sample);
  void GetWorldBounds(TBox& out, bool withChildren);
  void AddToBounds(bool withChildren, TBox& box);
  bool UsesLocalAsWorld();
  void FreezeWorldGeometry();
  bool IsFrozen() const { return frozen_ != 0; }
  // World-space positions and face normals: the frozen copies, the mesh's own
  // arrays while the world matrix is the identity, or null.
  const TVector* GetWorldPositions();
  const TVector* GetWorldFaceNormals();
  void GetVertexSamplePoint(TVector& out, uint32_t vertex, uint32_t lightNormal);
  // The section objects of the instance (made and filed by the section code,
  // which owns them), in section order.
  MeshSectionLists& GetSectionLists() { return sectionLists_; }
  // The rasterizer's record of the instance (the shader chosen for its tree
  // until its meshes are built); the instance owns it.
  std::unique_ptr<CInstanceDeviceData>& DeviceRecordSlot() { return deviceRecord_; }
  CMeshSection* FindSectionByFace(uint32_t face);

  // Colours, alpha and relighting.
  void EnableVertexColors(bool enable);
  VertexColorBlock* GetVertexColors() const { return colours_.get(); }
  void EnableDynamicLighting(bool enable, bool recursive);
  void SetRelightInterval(bool enable, float minimum, float maximum, bool recursive);
  void SetRelightRange(float minimum, float maximum, bool recursive);
  void SetCurrentRelightInterval(float interval, bool recursive);
  void RefreshLighting(bool recursive);
  void RefreshSlotFaces(uint32_t slot, bool reset);
  uint32_t GetCornerColor(uint32_t face, uint32_t corner) const;
  void SetColor(float r, float g, float b);
  const float* GetColor() const { return colour_; }
  float GetAlpha();
  void SetAlpha(float alpha, bool recursive);
  float GetBaseAlpha() const { return baseAlpha_; }
  float GetAnimatedWeight() const { return animatedWeight_; }
  void UpdateAnimatedAlpha();
  void ComputeFogFactors(const FogRecord& fog);
  void UpdateHeightFog(const FogRecord& fog);
  void SetShadowPass(bool flag, bool recursive);
  bool IsShadowPass() const { return shadowPass_ != 0; }
  bool IsRelightEnabled() const { return relightEnabled_ != 0; }
  bool IsLightmapped() const { return lightmapped_ != 0; }
  int GetReflectionIndex() const { return reflectionIndex_; }
  bool IsRefractive() const { return refractive_ != 0; }
  InstanceShadowState& GetShadowState() { return shadowState_; }

  // Drawing controls. Fixed lights keep the lights chosen last instead of
  // choosing them again on every draw; static lights make the light choice
  // (of drawing and of the shadow pass) test only objects of query class
  // 0x400, the level's static geometry, for shadow rays; below the minimum
  // projected size (pixels) the instance is not drawn; a never-deferred
  // instance is drawn at once even when translucent.
  void SetLightsFixed(bool fixed) { lightsFixed_ = fixed ? 1 : 0; }
  bool AreLightsFixed() const { return lightsFixed_ != 0; }
  void SetStaticLights(bool on) { staticLights_ = on ? 1 : 0; }
  bool HasStaticLights() const { return staticLights_ != 0; }
  void SetMinProjectedSize(float pixels) { minProjectedSize_ = pixels; }
  float GetMinProjectedSize() const { return minProjectedSize_; }
  void SetNeverDefer(bool never) { neverDefer_ = never ? 1 : 0; }
  bool IsNeverDeferred() const { return neverDefer_ != 0; }
  TextureRequestGate& GetTextureRequestGate() { return textureRequests_; }

  // Lights from light nodes.
  CLight* CreateNodeLight(uint32_t node, bool attached);
  void CreateNodeLights();
  void RegisterNodeLights(CLightManager& lights, bool recursive);
  void CollectLights(std::vector<CLight*>& out);
  const std::vector<LightEntry>& GetLightEntries() const { return lightEntries_; }
  LightingContext& GetLightingContext();

  // Lightmaps: the textures and records belong to the root instance, the face
  // records to the instance of each mesh (the scene's lightmap loader sets them).
  void SetLightmaps(std::vector<CTexture*> textures, std::vector<TMatrix4> records);
  const std::vector<CTexture*>& GetLightmapTextures() const { return lightmapTextures_; }
  const std::vector<TMatrix4>& GetLightmapRecords() const { return lightmapRecords_; }
  void SetLightmapped(bool on) { lightmapped_ = on ? 1 : 0; }
  void SetFaceLightmaps(std::vector<FaceLightmapRecord> faces);
  bool HasFaceLightmaps() const { return !faceLightmaps_.empty(); }
  const std::vector<FaceLightmapRecord>& GetFaceLightmaps() const { return faceLightmaps_; }
  void ApplyLightmapColors();
  CTexture* GetFaceLightmap(uint32_t face);
  CTexture* GetGroupLightmap(uint32_t group);
  void GetLightmapInfo(uint32_t n, TMatrix4& out);

  // Mesh layers projected onto the instance.
  void AddLayer(CMeshLayer* layer) { layers_.push_back(layer); }
  void RemoveLayer(CMeshLayer* layer) { layers_.remove(layer); }
  void MoveLayerToBack(CMeshLayer* layer);
  const std::list<CMeshLayer*>& GetLayers() const { return layers_; }

  // The detail state of the mesh's curved surfaces; null without a patch set.
  PatchLodState* GetPatchLodState() const { return patchLod_.get(); }
  // The terrain collision polygons made for the instance's faces, kept until
  // the instance goes.
  void AdoptTerrainPolygons(std::unique_ptr<CTerrainPolygon[]> polygons, uint32_t count);
  CTerrainPolygon* GetTerrainPolygons() const { return terrainPolygons_.get(); }
  uint32_t GetTerrainPolygonCount() const { return terrainPolygonCount_; }

 private:
  void ForEachChild(const std::function<void(CMeshInstance&)>& visit);
  void CreateLinkedInstances();
  void AttachLinkedChild(CMeshInstance& child, uint32_t node);
  void ReadSequenceTable();
  void CreateTextureSlots();
  void RegisterReflections();
  void StartIdleSequences();
  bool IsLodChild() const;
  void UpdateTextureSwaps(const AnimSequence& sequence, float time);
  void UpdateTextureTracks(const AnimSequence& sequence, float time);
  CTexture* GetMeshTexture(uint32_t index) const;
  CTexture* GetFaceTexture(uint32_t face) const;
  void CornerPositions(uint32_t face, TVector corners[3], TVector& normal) const;
  // Through the skeleton when the instance has one; the caller checks that
  // the mesh has current positions.
  TVector PosedPosition(uint32_t vertex) const;
  void SelectMeshFrame();
  bool OwnBounds(TBox& out);
  void ResetCornerColours();
  uint32_t ConvertedCornerColour(uint32_t face, uint32_t corner) const;
  void WriteFogToVertices(float factor);
  uint32_t LightmapTexel(uint32_t face, const MeshUv& uv);
  uint32_t SampleLightmap(uint32_t face, float u, float v);

  MeshData* mesh_ = nullptr;
  uint32_t frame_ = 0;
  std::vector<CTexture*> textureOverrides_;  // empty until the first swap
  std::vector<TextureSwapSlot> swapSlots_;
  std::unique_ptr<CSkeletonNodeInstance[]> ownedBones_;
  CSkeletonNodeInstance* bones_ = nullptr;  // own or the owner instance's
  SkeletonData* skeleton_ = nullptr;
  std::unique_ptr<AnimSequenceTable> sequences_;
  std::unique_ptr<CVertexFetchInterface> vertexFetch_;
  uint8_t ownsWorldCopies_ = 0;
  bool useMeshAsWorld_ = false;  // world positions are the mesh's own (identity world matrix)
  std::vector<TVector> worldPositions_;
  std::vector<TVector> worldFaceNormals_;
  uint8_t hidden_ = 0;
  uint8_t relightEnabled_ = 0;
  uint8_t lightmapped_ = 0;
  uint8_t shadowPass_ = 0;
  uint8_t frozen_ = 0;
  int reflectionIndex_ = -1;
  uint8_t refractive_ = 0;
  InstanceShadowState shadowState_;
  uint8_t lightsFixed_ = 0;
  uint8_t staticLights_ = 0;
  uint8_t neverDefer_ = 0;
  float minProjectedSize_ = 0.0f;
  TextureRequestGate textureRequests_;
  float colour_[3] = {1.0f, 1.0f, 1.0f};
  float alpha_ = 1.0f;
  float animatedWeight_ = 1.0f;
  float baseAlpha_ = 1.0f;
  std::vector<COrientation> textureMatrices_;
  std::vector<uint32_t> animatedTextures_;
  std::vector<std::unique_ptr<KeyTrack>> textureTracks_;  // one per animated texture
  std::vector<LinkedInstance> linked_;
  CMeshInstance* owner_ = nullptr;
  int lodCount_ = -1;
  int lodBias_ = 0;
  int forcedLod_ = -1;
  std::vector<LodEntry> lods_;
  CMeshInstance* lastChosenLod_ = nullptr;
  CMeshInstance* currentLod_ = this;
  CMeshInstance* activeInstance_ = this;
  std::unique_ptr<VertexColorBlock> colours_;
  bool dynamicLit_ = false;
  std::vector<LightEntry> lightEntries_;
  LightingContext lightingContext_;
  std::vector<CTexture*> lightmapTextures_;
  std::vector<TMatrix4> lightmapRecords_;
  std::vector<FaceLightmapRecord> faceLightmaps_;
  std::list<CMeshLayer*> layers_;
  MeshSectionLists sectionLists_;
  std::unique_ptr<PatchLodState> patchLod_;
  std::unique_ptr<CTerrainPolygon[]> terrainPolygons_;
  uint32_t terrainPolygonCount_ = 0;
  std::unique_ptr<CInstanceDeviceData> deviceRecord_;
};

// The instances whose per-group lighting the renderer recomputes each frame.
std::list<CMeshInstance*>& GetDynamicLitMeshList();
// The fog factor of a height: 1 without height fog, else (level - height) x
// scale clamped to 0 ... 1.
float FogFactorAt(const FogRecord& fog, float height);
// Multiplies bytes 2, 1, 0 and 3 of the colour by the four factors.
uint32_t ScaleColorBytes(uint32_t colour, float f2, float f1, float f0, float f3);
