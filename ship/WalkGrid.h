#pragma once
// The walk grid of a deck: 1 m cells over the deck's box, each classified once
// by probing the deck meshes, each walkable one carrying a path chunk. The
// classification is cached in a ".grid" file read back on later loads.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/Vector.h"
#include "ship/DeckPath.h"

class ByteReader;
class ByteWriter;

namespace walk_cell {
inline constexpr uint8_t kBuildable = 0x01;  // while building: no probe has failed yet
inline constexpr uint8_t kCovered = 0x02;
inline constexpr uint8_t kOpen = 0x04;
inline constexpr uint8_t kWalkable = 0x08;
}  // namespace walk_cell

inline constexpr uint32_t kNoOccupant = 0xFFFFFFFFu;

class WalkGridCell {
 public:
  // The unit-square outline (the four edge midpoints) on the cell's chunk.
  void BuildChunk();
  // A structure blocks the cell (its chunk is cleared); kNoOccupant frees it
  // and links its chunk again to the chunks around it.
  void SetOccupant(uint32_t structureId);
  bool IsWalkable() const { return (Flags & walk_cell::kWalkable) != 0; }

  uint8_t Flags = 0;
  uint32_t Occupant = kNoOccupant;
  uint16_t X = 0;
  uint16_t Y = 0;
  TVector Position;  // the corner with the smallest x and y, at floor height
  CPathChunk Chunk;
};

// Applies the surface number of one probe's hit face to the flags being built;
// false when the surface is no walkable floor (the probe does not count).
bool ClassifyWalkSurface(uint8_t& flags, uint32_t surface);

// The deck meshes a cell is probed against: the inside mesh (0), then the
// outside mesh (1).
class CWalkGridProbe {
 public:
  static constexpr int kMeshCount = 2;
  virtual ~CWalkGridProbe() = default;
  // The face of the mesh that the downward ray hits, with the face's surface
  // number (-1 when the face has no material); false when nothing is hit.
  virtual bool CastFloor(int mesh, const TVector& from, const TVector& to, TVector& hit, int32_t& surface) = 0;
  // True when the segment meets a face of either mesh whose surface obstructs.
  virtual bool IsObstructed(const TVector& from, const TVector& to) = 0;
};

inline constexpr uint8_t kWalkGridVersion = 7;
inline constexpr size_t kWalkGridHeaderSize = 37;
inline constexpr size_t kWalkGridCellSize = 17;

class CWalkGrid {
 public:
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const TBox& Box() const { return box_; }
  float FloorHeight() const { return floorHeight_; }
  bool Empty() const { return cells_ == nullptr; }
  WalkGridCell* At(int32_t x, int32_t y) const;

  // Probes every cell of the box (rounded out to whole metres in x and y).
  void Build(const TBox& box, CWalkGridProbe& probe);
  // The bytes after the version byte. Sizes that the data cannot hold are
  // refused with a diagnostic and leave the grid empty.
  bool Read(ByteReader& reader);
  void Write(ByteWriter& out) const;
  void Clear();

 private:
  void Allocate(int32_t width, int32_t height);
  void BuildCell(WalkGridCell& cell, int32_t x, int32_t y, CWalkGridProbe& probe);
  void LinkReadCells();

  std::unique_ptr<WalkGridCell[]> cells_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  TBox box_;
  float floorHeight_ = 0.0f;
};
