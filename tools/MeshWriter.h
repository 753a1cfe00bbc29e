#pragma once
// Our writer of mesh files and their companions (sound triggers, voxel grids).
// The game only reads these formats; tests, fuzz seeds, benchmarks and the
// sample data are made with this writer. It writes the current version and
// the older forms the loader converts (other version numbers, unpacked
// light-normal corners, old-form light normals, missing coverage or normals).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/Vector.h"
#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshNode.h"
#include "mesh/SoundTrigger.h"
#include "mesh/VxlGrid.h"

enum class MeshLightNormalForm {
  kNone,
  kCurrent,          // corner entries face x 4 + corner (flag 0x200000)
  kCurrentUnpacked,  // corner entries written as face x 3 + corner
  kOld,              // the old block, which the loader skips and rebuilds
};

struct MeshWriterNode {
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TVector position;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  std::vector<NodeFrame> frames;  // empty: not animated, else one per mesh frame
};

// One named range of a mesh's key-track frames, as its sequence-table node
// stores it. The duration and the cycles per second follow from the frames.
struct MeshWriterSequence {
  std::string name;  // at most 63 characters
  uint32_t loopMode = 0;  // AnimSequence::LoopMode
  uint32_t firstFrame = 0;
  uint32_t frameCount = 1;
  float framesPerSecond = 30.0f;
};

// A sequence that steps a texture-swap slot of the instance through a range
// of its set's variants (a lone texture-swap record of the sequence table).
struct MeshWriterSwapSequence {
  std::string name;  // at most 63 characters
  uint32_t loopMode = 0;  // AnimSequence::LoopMode
  uint32_t swapSlot = 0;  // the instance's slot: the n-th texture-swap node of the mesh
  uint32_t firstVariant = 0;
  uint32_t variantCount = 1;
  float duration = 1.0f / 30.0f;  // seconds for the whole range
};

// A texture-swap node's set (type 50001): the textures, by index into the
// mesh's texture table, that take the place of one texture slot in turn.
struct MeshWriterSwapSet {
  std::string name;  // at most 63 characters
  uint32_t slot = 0;
  uint32_t flags = 0;  // kTextureSwapKeepVariant
  std::vector<uint32_t> textures;
};

struct MeshWriterBone {
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TVector position;
  uint32_t parent = kMeshNone;
  std::string name;
};

struct MeshWriterWeight {
  uint16_t bone = 0;
  TVector normal;           // current form
  uint16_t normalCode = 0;  // old form
  TVector offset;
  float weight = 1.0f;
};

struct MeshWriterSkeleton {
  bool oldForm = false;
  std::vector<MeshWriterBone> bones;
  uint32_t w = 0;
  uint32_t vertexCount = 0;
  std::vector<uint16_t> firstWeight;  // vertexCount + 1 entries
  std::vector<MeshWriterWeight> weights;
};

struct MeshWriterPatch {
  uint32_t firstPoint = 0;
  uint16_t rowStride = 4;
  uint8_t flags = 0;
  uint8_t neighbourEdges = 0;
  uint16_t neighbours[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint8_t edgeOffsets[4] = {};
  uint16_t material = 0xFFFF;
  uint8_t bends[4] = {};
};

struct MeshWriterPatchGroup {
  float box[6] = {};
  uint32_t firstPatch = 0;
  uint32_t endPatch = 0;
  uint32_t words[2] = {};
  std::vector<std::array<uint8_t, 36>> items;
};

struct MeshWriterPatchSet {
  uint32_t headerWord = 0;
  uint32_t headerValues[6] = {};
  std::vector<std::array<float, 5>> controlPoints;  // x, y, z, u, v
  std::vector<MeshWriterPatch> patches;
  std::vector<std::array<uint16_t, 4>> materials;  // first word, three texture slots
  std::vector<MeshWriterPatchGroup> groups;
};

struct MeshWriterSections {
  std::vector<uint32_t> a, b, c;
  std::vector<uint16_t> d;
};

// A mesh file in file terms. Bounds (centre, box, radii) are computed from the
// positions; the block flags follow from what is present.
struct MeshFileSpec {
  uint32_t version = kMeshVersion;
  std::string name;
  uint32_t extraFlags = 0;  // flag bits that are not block bits (mesh class, shared textures)
  uint32_t vertexCount = 0;
  uint32_t frameCount = 1;
  std::vector<MeshFace> faces;
  std::vector<TVector> positions;               // frameCount x vertexCount
  std::vector<FaceTextureRecord> faceTextures;  // empty: untextured fresh records
  std::vector<MeshUv> uvs;
  std::optional<std::vector<TVector>> faceNormals;  // frameCount x faces
  MeshLightNormalForm lightNormalForm = MeshLightNormalForm::kNone;
  std::vector<LightNormalRecord> lightNormals;
  std::vector<uint32_t> cornerList;        // faces x 3 entries, face x 4 + corner
  std::vector<uint16_t> lightNormalCodes;  // frameCount x light normals
  std::optional<std::vector<uint32_t>> vertexGroups;  // group of each face
  std::optional<std::vector<uint32_t>> smoothingGroups;
  std::vector<MeshWriterNode> nodes;
  std::vector<uint32_t> linkedMeshNodes;
  std::vector<std::string> textureNames;  // 32-byte names, or:
  std::optional<std::string> textureFile;  // one 64-byte file name with textureFileEntries entries
  uint32_t textureFileEntries = 0;
  uint32_t textureSlotCount = 0;
  std::optional<std::vector<uint16_t>> vertexNormalCodes;  // frameCount x vertexCount
  std::optional<std::vector<float>> coverage;              // textureSlotCount values
  std::optional<MeshWriterPatchSet> patchSet;
  std::optional<KeyTrackList> keyTracks;
  std::optional<MeshWriterSkeleton> skeleton;
  std::optional<MeshWriterSections> sections;
  std::optional<std::vector<uint32_t>> nodeBones;
};

std::vector<uint8_t> WriteMeshFile(const MeshFileSpec& meshSpec);
// Gives the mesh its textures as entries 0 .. textures - 1 of one packed
// texture file beside it (the layout the loader takes as it is, where a
// table of names is updated texture by texture), with full coverage of its
// slots. Linked parts carry their owner's table, so each gets the same call.
void SetPackedTextureTable(MeshFileSpec& meshSpec, const std::string& packedFile, size_t textures, uint32_t slots);
// The packed texture file of the mesh (or scene) of that stem.
std::string PackedTextureFileName(const std::string& meshStem);
// The skeleton block alone, as a mesh file stores it (for meshes built in memory).
std::vector<uint8_t> WriteSkeletonBlock(const MeshWriterSkeleton& skeleton);
// The node that carries a mesh's named sequences (type 63): the key ranges,
// then the texture-swap sequences.
MeshWriterNode SequenceTableNode(const std::vector<MeshWriterSequence>& sequences,
                                 const std::vector<MeshWriterSwapSequence>& swaps = {});
MeshWriterNode TextureSwapNode(const MeshWriterSwapSet& set);
// A flat grid of columns x rows quads (two faces each) with UVs, one texture
// slot, vertex normals, coverage and a section table: a complete current mesh.
MeshFileSpec MakeGridMesh(uint32_t columns, uint32_t rows);

// The companion forms. Text versions are written as given ("1.2").
std::string WriteSoundTriggerText(const std::string& version, const std::vector<SoundTriggerDesc>& triggers);
std::vector<uint8_t> WriteSoundTriggerBinary(float version, const std::vector<SoundTriggerDesc>& triggers);
std::vector<uint8_t> WriteVxlFile(const VxlGrid& grid);

// One texture record of a packed texture file, under its name.
struct PackedTexture {
  std::string name;  // at most 67 characters
  std::vector<uint8_t> record;
};
// The texture file a mesh names in place of its texture table: an 8-byte
// header (the entry count), a 76-byte directory entry per texture (its name
// in 68 bytes, then the offset and length of its record), then the records.
std::vector<uint8_t> WritePackedTextureFile(const std::vector<PackedTexture>& textures);

bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool SaveText(const std::string& path, const std::string& text);
