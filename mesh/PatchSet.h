#pragma once
// The curved surfaces a mesh may carry besides its triangles: bicubic Bezier
// patches over a shared list of 4 x 4 control-point grids, their materials and
// the groups through which they are culled. Read once with the mesh and never
// changed; everything that follows the camera lives in PatchLodState.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/ByteReader.h"
#include "framework/Vector.h"

class MeshData;

inline constexpr uint16_t kPatchNone = 0xFFFF;
// A neighbour word that names no patch but makes the edge offset a minimum level.
inline constexpr uint16_t kPatchEdgeMinimumLevel = 0xFFFE;
inline constexpr uint8_t kPatchNotEvaluated = 0x1;

struct PatchControlPoint {
  TVector position;
  float u = 0.0f;
  float v = 0.0f;
};

// Edges run counter-clockwise in parameter space: 0 is v = 0, 1 is u = 1,
// 2 is v = 1, 3 is u = 0. Rows go with v, columns with u.
struct PatchRecord {
  uint32_t firstPoint = 0;
  uint16_t rowStride = 4;
  uint8_t flags = 0;
  uint8_t neighbourEdges = 0;  // two bits per edge: which edge of the neighbour touches it
  std::array<uint16_t, 4> neighbours = {kPatchNone, kPatchNone, kPatchNone, kPatchNone};
  std::array<uint8_t, 4> edgeOffsets = {};
  uint16_t material = kPatchNone;
  std::array<uint8_t, 4> bends = {};  // units of pi / 256; the first two drive the detail level
  uint16_t reserved = 0;

  uint32_t NeighbourEdge(uint32_t edge) const { return (neighbourEdges >> (2 * edge)) & 3u; }
};

struct PatchMaterial {
  uint16_t firstWord = 0;
  std::array<uint16_t, 3> slots = {kPatchNone, kPatchNone, kPatchNone};
};

inline constexpr size_t kPatchGroupItemSize = 36;

struct PatchGroup {
  TBox box;  // in the mesh's own frame
  uint32_t firstPatch = 0;
  uint32_t endPatch = 0;
  std::array<uint32_t, 2> words = {};
  uint32_t listBegin = 0;  // the writer's list bounds: only their difference counts
  uint32_t listEnd = 0;
  uint32_t lastWord = 0;
  std::vector<std::array<uint8_t, kPatchGroupItemSize>> items;
};

class PatchSet {
 public:
  uint32_t headerWord = 0;
  std::array<uint32_t, 6> headerValues = {};
  std::vector<PatchControlPoint> controlPoints;
  std::vector<PatchRecord> patches;
  std::vector<PatchMaterial> materials;
  std::vector<PatchGroup> groups;

  // Fills the set from one serialized block. A block that is cut short or
  // whose records point outside it is refused with one debug line and leaves
  // the set empty.
  bool Read(ByteReader& reader);
  uint32_t GetSerializedSize() const;

  uint32_t PatchCount() const { return static_cast<uint32_t>(patches.size()); }
  // Control point (row, column) of the patch; rows and columns run 0 .. 3.
  const PatchControlPoint* GetControlPoint(uint32_t patch, uint32_t column, uint32_t row) const;
  // The surface point at (u, v) in the mesh's own frame.
  TVector EvaluatePoint(uint32_t patch, float u, float v) const;

 private:
  bool ReadRecords(ByteReader& reader, uint32_t points, uint32_t patchCount, uint32_t materialCount,
                   uint32_t groupCount);
  bool RecordsInBounds() const;
  void Clear();
};

// The mesh's patch set, read from its patch block on first use; null when
// the mesh has none or the block does not read.
PatchSet* GetMeshPatchSet(MeshData& mesh);
