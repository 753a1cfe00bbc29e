/*
 * Decides which 1 m cells of a deck can be walked on and gives those cells path chunks. A grid is
 * filled either by Build, which casts rays at the deck meshes, or by Read, which takes stored
 * results and then recreates the chunks and their links. Both begin with Clear, so cell pointers
 * last only until the next Build, Read or Clear. Cells lie row by row, with x running fastest.
 */
#include "ship/WalkGrid.h"

#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"

using namespace walk_cell;

namespace {

// The corners of a cell, pulled in by 5 cm so that a ray stays inside its own cell. They run round
// the square, so corner 2 is diagonally opposite corner 0.
constexpr float kProbeOffsets[4][2] = {{0.05f, 0.05f}, {0.95f, 0.05f}, {0.95f, 0.95f}, {0.05f, 0.95f}};
constexpr float kFlatnessLimit = 0.05f;
constexpr float kObstructionLift = 0.5f;
// Cell coordinates are stored as u16.
constexpr int32_t kMaxGridSide = 0xFFFF;

COrientation CellPlacement(const TVector& position) {
  COrientation placement;
  placement.SetIdentity();
  placement.GetPosition() = position;
  return placement;
}

bool IsFinite(const TVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TVector ReadVector(ByteReader& reader) {
  const float x = reader.F32();
  const float y = reader.F32();
  const float z = reader.F32();
  return TVector(x, y, z);
}

void WriteVector(ByteWriter& out, const TVector& v) {
  out.F32(v.x);
  out.F32(v.y);
  out.F32(v.z);
}

}  // namespace

// ---------------------------------------------------------------- cells

void WalkGridCell::BuildChunk() {
  Chunk.SetOutline({TVector(0.0f, 0.5f, 0.0f), TVector(1.0f, 0.5f, 0.0f), TVector(0.5f, 0.0f, 0.0f),
                    TVector(0.5f, 1.0f, 0.0f)});
}

// Occupancy changes the chunk but not Flags, so an occupied cell still answers true to IsWalkable.
void WalkGridCell::SetOccupant(uint32_t structureId) {
  if (structureId != kNoOccupant) {
    Chunk.ClearNodes();
  } else {
    Chunk.Rebuild(CellPlacement(Position));
  }
  Occupant = structureId;
}

// Merges one probe's surface with what earlier probes found. Surface 2 alone keeps a cell open and
// 6 alone keeps it covered; a mix, or an 8 at any probe, ends as plain kWalkable, which later
// probes cannot undo. Probes 2, 2, 6, 6 give kOpen, kOpen, kWalkable, kWalkable.
bool ClassifyWalkSurface(uint8_t& flags, uint32_t surface) {
  switch (surface) {
    case 8:
      flags = static_cast<uint8_t>((flags & ~(kCovered | kOpen)) | kWalkable);
      return true;
    case 2:
    case 6: {
      const uint8_t own = surface == 2 ? kOpen : kCovered;
      const uint8_t other = surface == 2 ? kCovered : kOpen;
      if ((flags & (other | kWalkable)) == 0) {
        flags |= own;
      } else {
        flags = static_cast<uint8_t>((flags & ~(kCovered | kOpen)) | kWalkable);
      }
      return true;
    }
    default:
      flags |= kBuildable;
      return false;
  }
}

// ---------------------------------------------------------------- grid

WalkGridCell* CWalkGrid::At(int32_t x, int32_t y) const {
  if (cells_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return &cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void CWalkGrid::Clear() {
  cells_.reset();
  width_ = 0;
  height_ = 0;
  box_.Zero();
  floorHeight_ = 0.0f;
}

void CWalkGrid::Allocate(int32_t width, int32_t height) {
  cells_ = std::make_unique<WalkGridCell[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
  width_ = width;
  height_ = height;
}

void CWalkGrid::Build(const TBox& box, CWalkGridProbe& probe) {
  Clear();
  box_ = box;
  box_.min.x = std::floor(box.min.x);
  box_.min.y = std::floor(box.min.y);
  box_.max.x = std::ceil(box.max.x);
  box_.max.y = std::ceil(box.max.y);
  // The extra 1 adds a cell at the far edge: x from 0.3 to 4.2 rounds out to 0 to 5 and gives 6
  // cells.
  const auto width = static_cast<int32_t>(box_.max.x - box_.min.x + 1.0f);
  const auto height = static_cast<int32_t>(box_.max.y - box_.min.y + 1.0f);
  if (width <= 0 || height <= 0 || width > kMaxGridSide || height > kMaxGridSide) {
    DebugPrintf("CDeck: Walk grid box is too large or empty.\n");
    return;
  }
  Allocate(width, height);
  // The middle of the box is the fallback when no cell is walkable; otherwise the last walkable
  // cell visited, with x as the outer loop, sets the height of the whole grid.
  floorHeight_ = (box_.min.z + box_.max.z) * 0.5f;
  for (int32_t x = 0; x < width_; ++x) {
    for (int32_t y = 0; y < height_; ++y) {
      WalkGridCell& cell = *At(x, y);
      BuildCell(cell, x, y, probe);
      if (cell.IsWalkable()) floorHeight_ = cell.Position.z;
    }
  }
  for (int32_t i = 0; i < width_ * height_; ++i) cells_[static_cast<size_t>(i)].Position.z = floorHeight_;
}

void CWalkGrid::BuildCell(WalkGridCell& cell, int32_t x, int32_t y, CWalkGridProbe& probe) {
  cell.X = static_cast<uint16_t>(x);
  cell.Y = static_cast<uint16_t>(y);
  cell.Flags = kBuildable;
  cell.Position = TVector(box_.min.x + static_cast<float>(x), box_.min.y + static_cast<float>(y), box_.min.z);
  TVector probes[4];
  // A probe that finds no counted floor zeroes the flags, which also ends this loop; after it,
  // kBuildable means that all four corners found floor.
  for (int p = 0; p < 4 && (cell.Flags & kBuildable) != 0; ++p) {
    const TVector offset(kProbeOffsets[p][0], kProbeOffsets[p][1], 0.0f);
    const TVector from = TVector(cell.Position.x, cell.Position.y, box_.max.z + 1.0f) + offset;
    const TVector to = TVector(cell.Position.x, cell.Position.y, box_.min.z - 1.0f) + offset;
    bool counted = false;
    for (int mesh = 0; mesh < CWalkGridProbe::kMeshCount && !counted; ++mesh) {
      TVector hit;
      int32_t surface = -1;
      if (!probe.CastFloor(mesh, from, to, hit, surface)) continue;
      if (!ClassifyWalkSurface(cell.Flags, static_cast<uint32_t>(surface))) continue;
      counted = true;
      probes[p] = hit;
      cell.Position.z = hit.z;
    }
    if (!counted) {
      cell.Flags = 0;
      probes[p] = TVector();
    }
  }
  if ((cell.Flags & (kBuildable | kWalkable)) != 0) {
    // Heights are compared with corner 0, not with each other: 2.00 and 2.06 differ by more than
    // 0.05 and reject the cell.
    for (int p = 1; p < 4; ++p) {
      if (std::fabs(probes[p].z - probes[0].z) > kFlatnessLimit) cell.Flags = 0;
    }
  }
  const TVector lift(0.0f, 0.0f, kObstructionLift);
  for (int p = 1; p < 4 && (cell.Flags & (kBuildable | kWalkable)) != 0; ++p) {
    if (probe.IsObstructed(probes[0] + lift, probes[p] + lift)) cell.Flags = 0;
  }
  // Cells with surface 8 or a mix lose kBuildable here and end as 0x08. Wholly open or wholly
  // covered cells keep it and gain kWalkable on the next line, ending as 0x0D or 0x0B.
  if ((cell.Flags & kWalkable) != 0 && (cell.Flags & (kCovered | kOpen)) == 0) cell.Flags &= ~kBuildable;
  if ((cell.Flags & kBuildable) != 0) cell.Flags |= kWalkable;
  if (cell.IsWalkable()) {
    cell.BuildChunk();
    cell.Chunk.Rebuild(CellPlacement(cell.Position));
  }
}

bool CWalkGrid::Read(ByteReader& reader) {
  Clear();
  const int32_t width = reader.I32();
  const int32_t height = reader.I32();
  TBox box;
  box.min = ReadVector(reader);
  box.max = ReadVector(reader);
  const float floorHeight = reader.F32();
  // Dividing the remaining bytes avoids the overflow that width times height could cause: 1700
  // bytes hold 100 cells of 17, so a width of 10 allows a height of at most 10.
  const bool sizeOk = width > 0 && height > 0 && width <= kMaxGridSide && height <= kMaxGridSide &&
                      reader.Remaining() / kWalkGridCellSize / static_cast<size_t>(width) >=
                          static_cast<size_t>(height);
  if (!reader.Ok() || !sizeOk || !IsFinite(box.min) || !IsFinite(box.max) || !std::isfinite(floorHeight)) {
    DebugPrintf("CDeck: Walk grid file is truncated or corrupt.\n");
    return false;
  }
  Allocate(width, height);
  box_ = box;
  floorHeight_ = floorHeight;
  for (int32_t i = 0; i < width_ * height_; ++i) {
    WalkGridCell& cell = cells_[static_cast<size_t>(i)];
    cell.Flags = reader.U8();
    cell.X = reader.U16();
    cell.Y = reader.U16();
    cell.Position = ReadVector(reader);
    if (!IsFinite(cell.Position)) reader.Fail();
  }
  if (!reader.Ok()) {
    DebugPrintf("CDeck: Walk grid file is truncated or corrupt.\n");
    Clear();
    return false;
  }
  LinkReadCells();
  return true;
}

void CWalkGrid::LinkReadCells() {
  for (int32_t i = 0; i < width_ * height_; ++i) {
    WalkGridCell& cell = cells_[static_cast<size_t>(i)];
    if (!cell.IsWalkable()) continue;
    cell.BuildChunk();
    cell.Chunk.CreateNodes(cell.Position);
  }
  // Linking needs a second pass, because a cell later in the array would otherwise be handed to
  // LinkTo before its nodes exist. Diagonal neighbours are not linked.
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      WalkGridCell& cell = *At(x, y);
      if (!cell.IsWalkable()) continue;
      std::vector<CPathChunk*> neighbours;
      const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& xy : around) {
        WalkGridCell* other = At(xy[0], xy[1]);
        if (other != nullptr && other->IsWalkable()) neighbours.push_back(&other->Chunk);
      }
      cell.Chunk.LinkTo(neighbours);
    }
  }
}

// Writes the version byte first, which Read expects its caller to have consumed. Occupant is not
// stored, so cells read back start unoccupied.
void CWalkGrid::Write(ByteWriter& out) const {
  out.U8(kWalkGridVersion);
  out.I32(width_);
  out.I32(height_);
  WriteVector(out, box_.min);
  WriteVector(out, box_.max);
  out.F32(floorHeight_);
  for (int32_t i = 0; i < width_ * height_; ++i) {
    const WalkGridCell& cell = cells_[static_cast<size_t>(i)];
    out.U8(cell.Flags);
    out.U16(cell.X);
    out.U16(cell.Y);
    WriteVector(out, cell.Position);
  }
}
