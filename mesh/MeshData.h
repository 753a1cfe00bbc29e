#pragma once
// The loaded form of a .mesh file: geometry per frame, texturing, nodes, node
// animation, linked meshes and the optional blocks, plus the companions found
// beside the file (voxel grid, sound triggers). Files of older versions share
// the current layout and are completed in memory while they load.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/Box.h"
#include "framework/Vector.h"
#include "framework/Orientation.h"
#include "mesh/HalfEdge.h"
#include "mesh/MeshNode.h"

class CResourceRegistry;
class CTexture;
class KeyTrackList;
class CMeshRenderData;
class MeshSectionTable;
class PatchSet;
struct SectionCluster;
class SkeletonData;
class VertexGroupTable;
class VxlGrid;
struct WaveWarp;
struct SoundTriggerDesc;

inline constexpr uint32_t kMeshVersion = 52;
inline constexpr size_t kMeshHeaderSize = 240;
inline constexpr uint32_t kMeshNone = 0xFFFFFFFFu;

// Flag word bits.
inline constexpr uint32_t kMeshLightNormalsCurrent = 0x400;
inline constexpr uint32_t kMeshUpdated = 0x800;
inline constexpr uint32_t kMeshHasVertexNormals = 0x1000;
inline constexpr uint32_t kMeshHasCoverage = 0x2000;
inline constexpr uint32_t kMeshHasPatches = 0x4000;
inline constexpr uint32_t kMeshHasKeyTracks = 0x8000;
inline constexpr uint32_t kMeshHasSkeleton = 0x10000;
inline constexpr uint32_t kMeshTextureFile = 0x20000;
inline constexpr uint32_t kMeshHasSections = 0x40000;
inline constexpr uint32_t kMeshHasNodeBones = 0x100000;
inline constexpr uint32_t kMeshPackedCorners = 0x200000;
inline constexpr uint32_t kMeshTranslucentFaces = 0x400000;
inline constexpr uint32_t kMeshTranslucent = 0x800000;
inline constexpr uint32_t kMeshWarp = 0x1000000;
inline constexpr uint32_t kMeshSharedTextures = 0x2000000;
inline constexpr uint32_t kMeshAllBlendKind2 = 0x8000000;

// Texture counts beyond this are refused: a texture file form or a slot count
// carries no bytes of its own that would bound it.
inline constexpr uint32_t kMaxMeshTextures = 65536;
// Frame counts beyond this are refused: a mesh without vertices carries no
// bytes per frame that would bound it, and a frame is addressed by an int.
inline constexpr uint32_t kMaxMeshFrames = 65536;

struct MeshFace {
  uint16_t v[3];
};

struct CornerTexture {
  uint32_t uvIndex;
  uint32_t lightNormalIndex;  // kMeshNone: none
  uint8_t colour[4];          // kept in stored order
};

struct FaceTextureRecord {
  uint32_t textureSlot;  // kMeshNone: the face has no texture
  CornerTexture corners[3];
};

struct LightNormalRecord {
  uint32_t vertexIndex;
  uint32_t first;  // range of the corner list, end exclusive
  uint32_t end;
};

struct MeshUv {
  float u;
  float v;
};

static_assert(sizeof(MeshFace) == 6 && sizeof(CornerTexture) == 12 && sizeof(FaceTextureRecord) == 40 &&
              sizeof(LightNormalRecord) == 12 && sizeof(MeshUv) == 8);

class MeshData;

// Bone indices in ascending order.
using BoneSet = std::set<uint16_t>;

// Services the loader calls that other subsystems provide. Until a provider is
// installed a step does nothing (the loader still prints its message and marks
// the mesh as updated, so the record is what the file and the steps make of it).
// The texture services default to CTexture itself; DXT3 conversion needs the
// rasterizer's device and reports its absence.
struct MeshLoadHooks {
  // Splitting into sections for vertex buffers: faceLimit, includeLinked,
  // sortSlots, maxExtent, maxBones.
  std::function<void(MeshData&, uint32_t, bool, bool, const TVector&, uint32_t)> buildSections;
  // Reads the stored section table block; false refuses the mesh.
  std::function<bool(MeshData&)> readSectionTable;
  std::function<void(MeshData&)> computeUvRange;
  std::function<void(MeshData&)> readProperties;
  std::function<void(MeshData&)> checkTextureCoverage;
  std::function<void(MeshData&)> computeVertexNormals;
  std::function<void(MeshData&, float)> buildLightNormals;  // smoothing angle in radians
  std::function<void(MeshData&)> updateTextureFlags;

  // Texture preparation: a new texture for the file (entry -1: the whole file),
  // loaded with the flag; null when it could not be loaded (the hook deletes it).
  std::function<CTexture*(const std::string& path, int32_t entry, bool loadFlag)> loadTexture;
  // True when the loaded texture holds 32-bit pixels that go to DXT3; its name.
  std::function<bool(const CTexture&)> needsDxt3;
  std::function<std::string(const CTexture&)> textureName;
  // The rasterizer's DXT3 conversion.
  std::function<void(CTexture&)> convertToDxt3;
  // Applies the translucent blend (mode 256, alpha reference 100, priority 0)
  // when the settings option asks for it and the texture is translucent.
  std::function<void(CTexture&)> applyTranslucentBlend;
  std::function<void(CTexture*)> deleteTexture;
};
MeshLoadHooks& GetMeshLoadHooks();

class MeshData {
 public:
  // Geometry base.
  uint32_t version = kMeshVersion;
  uint32_t faceCount = 0;
  uint32_t vertexCount = 0;
  std::vector<MeshFace> faces;
  TVector centre;
  TBox box;
  float radius = 0.0f;
  float centreRadius = 0.0f;
  uint32_t flags = 0;
  std::string name;

  std::vector<FaceTextureRecord> faceTextures;
  std::vector<MeshUv> uvs;
  uint32_t lightNormalCount = 0;
  std::vector<uint32_t> cornerList;  // face x 4 + corner
  std::vector<LightNormalRecord> lightNormals;
  std::vector<uint32_t> smoothingGroups;

  std::vector<MeshNode> nodes;
  std::vector<std::vector<NodeFrame>> nodeFrames;  // per node: empty, or R frames

  std::vector<std::unique_ptr<MeshData>> linkedMeshes;
  std::vector<uint32_t> linkedMeshNodes;
  MeshData* owner = nullptr;
  MeshData* textureOwner = this;

  uint32_t frameCount = 1;
  uint32_t currentFrame = 0;
  std::vector<TVector> allPositions;     // R x V
  std::vector<TVector> allFaceNormals;   // R x F, empty when absent
  std::vector<uint16_t> allLightNormalCodes;   // R x N
  std::vector<uint16_t> allVertexNormalCodes;  // R x V, empty when absent

  uint32_t textureCount = 0;
  std::vector<CTexture*> textures;  // only a texture owner fills these
  std::vector<std::string> textureNames;
  uint32_t textureSlotCount = 0;
  std::vector<CTexture*> slotTextures;
  std::vector<float> coverage;
  std::string textureFileName;

  std::unique_ptr<KeyTrackList> keyTracks;  // null when absent
  // Serialized blocks whose readers belong to the skeleton, patch,
  // connectivity and section code. Their layout is checked here, so each holds
  // exactly one well-formed block (empty when absent).
  std::vector<uint8_t> vertexGroupBlock;
  std::vector<uint8_t> patchBlock;
  std::unique_ptr<PatchSet> patchSet;  // patchBlock parsed on first use (GetMeshPatchSet)
  std::vector<uint8_t> skeletonBlock;
  std::vector<uint8_t> sectionBlock;
  std::unique_ptr<SkeletonData> skeleton;  // skeletonBlock parsed on first use (GetMeshSkeleton)
  std::vector<uint32_t> nodeBones;  // per node, kMeshNone: none

  std::string fileName;
  bool texturesPrepared = false;
  uint32_t lodBias = 0;
  std::unique_ptr<VxlGrid> voxelGrid;
  std::vector<std::unique_ptr<SoundTriggerDesc>> soundTriggers;
  float inverseRadius = 0.0f;
  uint32_t fadeMode = 3;

  std::unique_ptr<MeshSectionTable> sectionTable;  // null: not sectioned (SetSectionTable)
  // What the device buffers are filled from; made on first use (GetRenderData)
  // and dropped whenever the faces or the sections change.
  std::unique_ptr<CMeshRenderData> renderData;
  // Texture-coordinate and position quantisation ranges (ComputeUvRange).
  float uvMax = 1.0f;
  float uvScale = 1.0f;
  float uvStep = 0.0f;
  float uvRange = 0.0f;
  float positionStep = 0.0f;
  float positionRange = 0.0f;

  // Connectivity, built on demand and kept until the faces change.
  std::vector<HalfEdge> halfEdges;         // 3F, empty until built
  std::vector<uint32_t> vertexHalfEdges;   // per vertex, kMeshNone: unused vertex
  std::unique_ptr<VertexGroupTable> vertexGroups;  // read from the block or built
  std::unique_ptr<WaveWarp> waveWarp;      // null without warp nodes

  MeshData();
  ~MeshData();
  MeshData(const MeshData&) = delete;
  MeshData& operator=(const MeshData&) = delete;

  bool Load(const char* path, MeshData* ownerMesh, uint32_t bias, bool mapped, bool prepareTextures,
            bool textureLoadFlag);
  // Fills the record from a file image of `size` bytes. A damaged image is
  // refused with one debug line and leaves the record empty.
  bool Parse(const uint8_t* image, size_t size, bool mapped);
  void PrepareTextures(bool loadFlag);
  void Unload();
  void Release();
  void Reset();

  // The per-frame arrays of the current frame (null when the mesh has none).
  const TVector* CurrentPositions() const;
  const TVector* CurrentFaceNormals() const;
  const uint16_t* CurrentLightNormalCodes() const;
  const uint16_t* CurrentVertexNormalCodes() const;

  uint32_t UvCount() const { return static_cast<uint32_t>(uvs.size()); }
  uint32_t NodeCount() const { return static_cast<uint32_t>(nodes.size()); }
  uint32_t LinkedMeshCount() const { return static_cast<uint32_t>(linkedMeshNodes.size()); }
  bool HasKeyTracks() const { return keyTracks != nullptr; }
  // Bones of the skeleton block, 0 without one.
  uint32_t SkeletonBoneCount() const;

  // This mesh when its name is the text, else the first match depth first
  // among the linked meshes.
  MeshData* FindMeshByName(const std::string& text);
  void SetVxlGrid(std::unique_ptr<VxlGrid> grid);
  // Attaches the mesh's curved surfaces and marks the mesh as having them.
  void SetPatchSet(std::unique_ptr<PatchSet> set);
  void LoadVxl();
  void LoadSoundTriggers();

  // Construction and identity (MeshDataOps.cpp). InitEmpty and InitQuadMesh
  // refuse vertex counts that 16-bit face indices cannot reach.
  static uint32_t ClassFromName(const std::string& text);
  bool InitEmpty(const std::string& meshName, uint32_t vertices, uint32_t faceTotal, uint32_t textureTotal,
                 uint32_t slots, uint32_t uvTotal, uint32_t frames);
  bool InitQuadMesh(const std::string& meshName, uint32_t quads, CTexture* texture);
  void SetTexture(uint32_t index, CTexture* texture);
  // The texture owner's texture of a slot, loaded when it holds no pixels and
  // no device copy; null for a slot past the table.
  CTexture* LoadSlotTexture(uint32_t slot);
  // The texture, loaded when it holds neither pixels nor a device copy.
  static CTexture* LoadTexture(CTexture* texture);
  // The render groups and device vertices of the mesh, made on first use.
  CMeshRenderData& GetRenderData();
  void CopySlotTextures();
  int32_t GetIndexInOwner() const;

  // Nodes.
  int32_t FindNodeByType(uint32_t type) const;
  void CollectNodesByType(uint32_t type, std::vector<uint32_t>& out) const;
  const MeshNode* FindTextNodePtr(const char* text) const;
  int32_t FindTextNode(const char* text) const;
  const MeshNode* GetNode(uint32_t index) const;  // null beyond the nodes
  int32_t GetNodeBone(uint32_t index) const;
  void AddNode(const MeshNode& node, bool animated, uint32_t boneIndex);

  // Frames and normals.
  void SelectFrame(uint32_t frame);
  void ComputeFaceNormals();
  void ComputeVertexNormals();
  void BuildLightNormals(float smoothingAngle);
  void GroupLightNormalCorners(float smoothingAngle);
  void ComputeLightNormalCodes();
  void SetUniformNormal(float x, float y, float z);
  TVector GetVertexNormal(uint32_t vertex) const;
  bool IsSmoothEdge(uint32_t halfEdge, float smoothingAngle) const;

  // Bounds, textures, transform.
  void ComputeBounds();
  TBox GetTransformedBounds(const COrientation& frame, bool includeOrigin) const;
  void CheckTextureCoverage();
  void UpdateTextureFlags();
  void GetSwapTextures(uint32_t slot, std::vector<CTexture*>& out);
  static uint32_t GetTextureSortClass(const CTexture* texture);
  // Class of table[a] minus class of table[b]; indices beyond the table name no texture.
  static int32_t CompareTextureSort(const std::vector<CTexture*>& table, uint32_t a, uint32_t b);
  MeshUv GetUvAt(uint32_t face, float t, float s) const;
  // False (and the mesh unchanged) for an orientation that cannot be inverted.
  bool BakeTransform(const COrientation& frame);
  bool IsFaceInNodeBox(const MeshNode& node, uint32_t face) const;
  static bool NeedsSplit(int32_t faceTotal, int32_t maxFaces, const TBox& bounds, float xLimit, float yLimit,
                         float zLimit);

  // Connectivity and vertex groups (MeshConnectivity.cpp). Half-edges are
  // named by index (3 x face + corner); kMeshNone stands for none.
  void RepairEdges();
  void BuildHalfEdges();
  void FreeHalfEdges();
  const HalfEdge* GetHalfEdge(uint32_t index) const;
  const HalfEdge* GetCornerHalfEdge(uint32_t face, uint32_t corner) const;
  uint32_t GetNeighbourFace(uint32_t face, uint32_t corner) const;
  uint32_t GetVertexHalfEdge(uint32_t vertex) const;
  uint32_t NextAroundVertex(uint32_t halfEdge) const;
  uint32_t PrevAroundVertex(uint32_t halfEdge) const;
  void CollectAroundVertex(std::vector<uint32_t>& out, uint32_t start) const;
  static uint32_t GetCornerOfHalfEdge(uint32_t halfEdge) { return halfEdge % 3; }
  // Null destination: the current frame's own face normals.
  void ComputeCurrentFaceNormals(TVector* destination);
  bool IsSeamlessEdge(uint32_t halfEdge) const;
  void BuildVertexGroups();
  void CollectGroupFacesByTexture(uint32_t slot, std::vector<uint32_t>& out) const;

  // Mesh properties (MeshProperties.cpp).
  void ReadProperties();

  float GetRadius() const { return radius; }
  MeshData* GetLinkedMesh(uint32_t i) const { return i < linkedMeshes.size() ? linkedMeshes[i].get() : nullptr; }
  // The text a node carries by its type, or null.
  const char* GetNodeText(uint32_t node) const;
  // Appends the nodes whose text holds the keyword as a token, in node order.
  void FindNodesByText(const char* keyword, std::vector<uint32_t>& out) const;
  void ComputeUvRange();

  // Sections for vertex buffers (MeshSectionTable.cpp).
  void BuildSections(uint32_t faceLimit, bool includeLinked, bool sortSlots, const TVector& maxExtent,
                     uint32_t maxBones);
  void SetSectionTable(std::unique_ptr<MeshSectionTable> table);
  int32_t FindSectionByFace(uint32_t face) const;
  // Appends 0 .. count-1 in ascending texture sort class of their table entries.
  static void SortSlotsBySortClass(const std::vector<CTexture*>& textures, uint32_t count, std::vector<uint32_t>& out);
  void ReorderTextureSlots(const std::vector<uint32_t>& order);
  void ReorderFaces(const std::vector<uint32_t>& order);

  // Clustering and bone cuts of section building (SectionCluster.cpp).
  void ClusterFaces(const std::vector<uint32_t>& faceList, std::vector<SectionCluster>& out, uint32_t mergeBelow,
                    uint32_t splitAbove, const TVector& maxExtent, const std::vector<uint32_t>& splitNodes) const;
  // The bone steps read the skeleton, which is parsed on first use.
  void SplitClusterByBones(std::vector<uint32_t> faceList, uint32_t maxBones, std::vector<std::vector<uint32_t>>& out);
  void CollectFaceBones(uint32_t face, BoneSet& set);
  float BoneSeedCost(uint32_t face);
  float BoneGrowthCost(uint32_t face, const BoneSet& current, uint32_t maxBones);
  // Packs the sections' bones into palettes of at most maxBones (BonePalette.cpp).
  void BuildBonePalettes(uint32_t maxBones);

  // "name-a.mesh" for index 0, "-z" for 25, "-ba" for 26.
  static std::string LinkedMeshFileName(const std::string& path, uint32_t index);
  // True for names whose last seven characters are "-", a letter a-z and five more.
  static bool IsLinkedMeshFileName(const std::string& path);

 private:
  bool ReadImage(const char* path, bool mapped);
  void LoadLinkedMeshes(bool mapped, bool prepareTextures, bool textureLoadFlag);
  void RecomputeMissing(bool rebuildLightNormals);
  void ClearContents();
  void DeleteOwnedTextures();
  std::string ResolveTexturePath(const std::string& folder, const std::string& file) const;
};

// Makes the registry load .mesh resources as MeshData (read into memory,
// textures prepared: load mode 0) and tell which node types a mesh carries.
void RegisterMeshLoader(CResourceRegistry& registry);
