/*
 * Reads a mesh's serialized block of curved patches into plain lists and evaluates points on them.
 * Read compares the header's counts with the bytes left before it allocates, fills the lists, and
 * only then checks the records' indices, because a patch may name a neighbour that comes later.
 * GetControlPoint and EvaluatePoint rely on that check and test only their own arguments.
 * GetMeshPatchSet runs the read on first use and leaves the set with the mesh.
 */
#include "mesh/PatchSet.h"

#include "framework/FileUtils.h"
#include "mesh/MeshData.h"

namespace {

// Sizes in the serialized block, not of the structs in memory. The header is eleven 32-bit words:
// the first word, six values and four counts.
constexpr size_t kHeaderSize = 44;
constexpr size_t kPointSize = 20;
constexpr size_t kRecordSize = 28;
constexpr size_t kMaterialSize = 8;
constexpr size_t kGroupSize = 52;

float Bernstein(int index, float t) {
  const float s = 1.0f - t;
  switch (index) {
    case 0: return s * s * s;
    case 1: return 3.0f * t * s * s;
    case 2: return 3.0f * t * t * s;
    default: return t * t * t;
  }
}

TVector ReadVector(ByteReader& r) {
  const float x = r.F32();
  const float y = r.F32();
  const float z = r.F32();
  return TVector(x, y, z);
}

PatchRecord ReadRecord(ByteReader& r) {
  PatchRecord p;
  p.firstPoint = r.U32();
  p.rowStride = r.U16();
  p.flags = r.U8();
  p.neighbourEdges = r.U8();
  for (uint16_t& n : p.neighbours) n = r.U16();
  for (uint8_t& o : p.edgeOffsets) o = r.U8();
  p.material = r.U16();
  for (uint8_t& b : p.bends) b = r.U8();
  p.reserved = r.U16();
  return p;
}

bool ReadGroup(ByteReader& r, PatchGroup& g) {
  g.box.min = ReadVector(r);
  g.box.max = ReadVector(r);
  g.firstPatch = r.U32();
  g.endPatch = r.U32();
  for (uint32_t& w : g.words) w = r.U32();
  g.listBegin = r.U32();
  g.listEnd = r.U32();
  g.lastWord = r.U32();
  // Testing the order first keeps the unsigned difference from wrapping. Bounds 1000 and 1072 give
  // 72 / 36 = 2 items.
  if (!r.Ok() || g.listEnd < g.listBegin || (g.listEnd - g.listBegin) % kPatchGroupItemSize != 0) return false;
  const size_t count = (g.listEnd - g.listBegin) / kPatchGroupItemSize;
  // Compared with the bytes left before resizing, so a damaged length cannot ask for a huge
  // allocation.
  if (count > r.Remaining() / kPatchGroupItemSize) return false;
  g.items.resize(count);
  for (auto& item : g.items) r.Read(item.data(), item.size());
  return r.Ok();
}

}  // namespace

void PatchSet::Clear() {
  controlPoints.clear();
  patches.clear();
  materials.clear();
  groups.clear();
}

bool PatchSet::Read(ByteReader& r) {
  Clear();
  headerWord = r.U32();
  for (uint32_t& value : headerValues) value = r.U32();
  const uint32_t points = r.U32();
  const uint32_t patchCount = r.U32();
  const uint32_t materialCount = r.U32();
  const uint32_t groupCount = r.U32();
  if (!r.Ok() || !ReadRecords(r, points, patchCount, materialCount, groupCount) || !RecordsInBounds()) {
    Clear();
    DebugPrintf("PatchSet: patch block is damaged\n");
    return false;
  }
  return true;
}

bool PatchSet::ReadRecords(ByteReader& r, uint32_t points, uint32_t patchCount, uint32_t materialCount,
                           uint32_t groupCount) {
  // Summed in 64 bits, since a 32-bit count times a record size can overflow 32. Group items are
  // not in this sum; ReadGroup checks them.
  const uint64_t fixed =
      uint64_t{points} * kPointSize + uint64_t{patchCount} * kRecordSize + uint64_t{materialCount} * kMaterialSize +
      uint64_t{groupCount} * kGroupSize;
  if (fixed > r.Remaining()) return false;
  controlPoints.resize(points);
  for (PatchControlPoint& p : controlPoints) {
    p.position = ReadVector(r);
    p.u = r.F32();
    p.v = r.F32();
  }
  patches.resize(patchCount);
  for (PatchRecord& p : patches) p = ReadRecord(r);
  materials.resize(materialCount);
  for (PatchMaterial& m : materials) {
    m.firstWord = r.U16();
    for (uint16_t& slot : m.slots) slot = r.U16();
  }
  groups.resize(groupCount);
  for (PatchGroup& g : groups) {
    if (!ReadGroup(r, g)) return false;
  }
  return r.Ok();
}

// Every index a record holds must land inside the set, so evaluation,
// bounds and the neighbour walk never leave their arrays.
bool PatchSet::RecordsInBounds() const {
  const uint64_t pointCount = controlPoints.size();
  for (const PatchRecord& p : patches) {
    // The left side is the index of the patch's last control point: first point 0 and stride 4
    // give 0 + 12 + 3 = 15, so 16 points are just enough.
    if (uint64_t{p.firstPoint} + 3 * uint64_t{p.rowStride} + 3 >= pointCount) return false;
    for (uint16_t n : p.neighbours) {
      if (n < kPatchEdgeMinimumLevel && n >= patches.size()) return false;
    }
    if (p.material != kPatchNone && p.material >= materials.size()) return false;
  }
  for (const PatchGroup& g : groups) {
    if (g.firstPatch > g.endPatch || g.endPatch > patches.size()) return false;
  }
  return true;
}

// One patch with 16 points, one material and no groups comes to 44 + 320 + 28 + 8 = 400 bytes.
uint32_t PatchSet::GetSerializedSize() const {
  size_t items = 0;
  for (const PatchGroup& g : groups) items += g.items.size();
  return static_cast<uint32_t>(kHeaderSize + kPointSize * controlPoints.size() + kRecordSize * patches.size() +
                               kMaterialSize * materials.size() + kGroupSize * groups.size() +
                               kPatchGroupItemSize * items);
}

const PatchControlPoint* PatchSet::GetControlPoint(uint32_t patch, uint32_t column, uint32_t row) const {
  if (patch >= patches.size() || column > 3 || row > 3) return nullptr;
  const PatchRecord& p = patches[patch];
  return &controlPoints[p.firstPoint + row * size_t{p.rowStride} + column];
}

TVector PatchSet::EvaluatePoint(uint32_t patch, float u, float v) const {
  if (patch >= patches.size() || (patches[patch].flags & kPatchNotEvaluated)) return TVector(0, 0, 0);
  const bool uCorner = u == 0.0f || u == 1.0f;
  const bool vCorner = v == 0.0f || v == 1.0f;
  // Corners return the control point itself, so patches that share it meet there without rounding.
  // The exact comparison works because the tessellator writes corner parameters as plain 0 and 1.
  if (uCorner && vCorner) return GetControlPoint(patch, u == 1.0f ? 3 : 0, v == 1.0f ? 3 : 0)->position;
  TVector sum(0, 0, 0);
  // At v = 0 the row weights are 1, 0, 0, 0, so points on that edge depend only on its own four
  // control points.
  for (int row = 0; row < 4; ++row) {
    const float bv = Bernstein(row, v);
    for (int column = 0; column < 4; ++column) {
      const TVector& point = GetControlPoint(patch, column, row)->position;
      sum = sum + point * (bv * Bernstein(column, u));
    }
  }
  return sum;
}

PatchSet* GetMeshPatchSet(MeshData& mesh) {
  if (mesh.patchSet == nullptr && !mesh.patchBlock.empty()) {
    auto set = std::make_unique<PatchSet>();
    ByteReader reader(mesh.patchBlock.data(), mesh.patchBlock.size());
    if (!set->Read(reader)) {
      // Dropping the bad block keeps later calls from parsing it again and repeating the debug
      // line.
      mesh.patchBlock.clear();
      return nullptr;
    }
    mesh.SetPatchSet(std::move(set));
  }
  return mesh.patchSet.get();
}
