#pragma once
// The lightmap files of a baked mesh: "<base>_lightmaps.bin" gives every face
// its lightmap coordinates and page (matched to the current faces by corner
// positions), and "<base>_LtMap_NN.lit" holds each page texture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mesh/MeshInstance.h"

class CDynamicLightMapManager;
struct TVector;

inline constexpr float kLightMapFileMarker = 4.0f;
inline constexpr size_t kLightMapChunkHeaderSize = 12;
inline constexpr size_t kLightMapFaceRecordSize = 64;

// The face records read for each mesh of a baked tree, in walk order.
struct LightMapFileData {
  std::vector<std::pair<MeshData*, std::vector<FaceLightmapRecord>>> meshes;
  uint32_t pageCount = 0;  // largest page seen + 1 (1 when none)
  bool outOfDate = false;
  const std::vector<FaceLightmapRecord>* Find(const MeshData* mesh) const;
};

// The meshes of a baked tree in bake order: the top mesh, then depth first
// with the last-listed sub-mesh taken next; sub-meshes without faces are left out.
std::vector<MeshData*> LightMapMeshOrder(MeshData* top);

// "<folder><file name>" or the mesh path, without the ".mesh" extension;
// empty when the path is too short to carry one.
std::string LightMapBaseName(const MeshData& mesh, const char* folder);
std::string LightMapFileName(const std::string& baseName);

int32_t FindMatchingFace(MeshData* mesh, const TVector corners[3], uint32_t hint);

// Matches a file image against the tree of `top`. False (nothing filled) for
// an image of an older format.
bool ParseLightMapFile(const uint8_t* data, size_t size, MeshData* top, LightMapFileData& out);
bool ReadLightMapFile(MeshData* mesh, const char* folder, LightMapFileData& out);
// The image the baker writes: one chunk per mesh of the instance tree.
void BuildLightMapFile(CMeshInstance* root, uint32_t pageCount, std::vector<uint8_t>& out);
bool WriteLightMapFile(const std::string& fileName, const std::vector<uint8_t>& image);

// Hands each instance of the tree the records of its mesh.
void ApplyFaceLightmaps(CMeshInstance* root, const LightMapFileData& data);
void FreeFaceLightmaps(CMeshInstance* root);
// Regroup a mesh's faces by lightmap page: sections (flag 0x80000) in which
// every face owns its three corners, and vertex groups that never mix pages.
inline constexpr uint32_t kMeshLightmappedSections = 0x80000;
bool BuildLightmapSections(MeshData* mesh, const std::vector<FaceLightmapRecord>& records);
void SplitVertexGroupsByLightmap(MeshData* mesh, const std::vector<FaceLightmapRecord>& records);
// Both, for every instance of the tree.
void RegroupByLightmap(CMeshInstance* root);
// Largest page of the tree's face records + 1; 0 without records.
uint32_t CountLightMapPages(CMeshInstance* root);
// Brings a page's pixels from the level stored in its material word to the
// current lightmap level.
void ShiftLightMapLevel(CTexture& texture, uint32_t currentLevel);

bool LoadLightMapTextures(CDynamicLightMapManager& registry, CMeshInstance* instance, bool share, const char* folder);
bool LoadLightMaps(CDynamicLightMapManager& registry, CMeshInstance* instance, const char* folder);

// The folder a level loads its meshes' lightmaps from, handed over before
// it sets up a terrain instance; the next top-level instance's set-up takes
// it (and empties it) through LoadInstanceLightMaps.
void HandOverLightMapFolder(const std::string& folder);
// The set-up hook of top-level instances: their lightmaps from the handed
// over folder, or from beside the mesh file; nothing without a registry.
void LoadInstanceLightMaps(CMeshInstance& instance);
