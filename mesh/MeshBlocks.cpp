/*
 * Walks serialized blocks without building anything from them: each measuring function takes its
 * reader by value, checks counts and indices as it goes and returns the bytes consumed, so the
 * caller's own position is untouched. Counts are compared with the bytes left, or their loops stop
 * once the reader fails, so a huge count ends early. A failed read surfaces at the end through
 * Length, which turns it into 0.
 */
#include "mesh/MeshBlocks.h"


#include "mesh/MeshData.h"

namespace {

constexpr uint32_t kSkeletonCurrentTag = 100;
constexpr size_t kBoneRecordSize = 116;

// Skips count records of size bytes, refusing counts the block cannot hold.
bool SkipRecords(ByteReader& r, uint64_t count, size_t size) {
  // Dividing keeps the test free of overflow; once it passes, count * size fits in the remaining
  // bytes.
  if (count > r.Remaining() / size) {
    r.Fail();
    return false;
  }
  return r.Skip(static_cast<size_t>(count * size));
}

size_t Length(const ByteReader& r) { return r.Ok() ? r.Position() : 0; }

}  // namespace

size_t MeasureVertexGroupBlock(ByteReader r, const MeshData& mesh) {
  const uint32_t faces = r.U32();
  const uint32_t groups = r.U32();
  if (!r.Ok() || faces != mesh.faceCount || groups > r.Remaining() / 4) return 0;
  for (uint32_t f = 0; f < faces && r.Ok(); ++f) {
    if (r.U32() >= groups) return 0;
  }
  uint64_t members = 0;
  for (uint32_t g = 0; g < groups && r.Ok(); ++g) members += r.U32();
  // The member list that follows has one entry per face, so the group sizes must add up to the
  // face count. With 4 faces in 2 groups the block takes 8 + 16 + 8 + 16 = 48 bytes.
  if (members != faces) return 0;
  for (uint32_t f = 0; f < faces && r.Ok(); ++f) {
    if (r.U32() >= faces) return 0;
  }
  return Length(r);
}

size_t MeasurePatchBlock(ByteReader r, const MeshData& mesh) {
  r.Skip(28);
  const uint32_t points = r.U32();
  const uint32_t patches = r.U32();
  const uint32_t materials = r.U32();
  const uint32_t groups = r.U32();
  if (!SkipRecords(r, points, 20)) return 0;
  for (uint32_t i = 0; i < patches && r.Ok(); ++i) {
    const uint64_t first = r.U32();
    const uint64_t stride = r.U16();
    r.Skip(2);
    for (int edge = 0; edge < 4; ++edge) {
      const uint16_t neighbour = r.U16();
      if (neighbour < 0xFFFE && neighbour >= patches) return 0;
    }
    r.Skip(4);
    const uint16_t material = r.U16();
    r.Skip(6);
    // The highest point a patch reaches is first + 3 * stride + 3: first 10 with stride 4 gives
    // 25, so 26 points are needed. The 64-bit operands keep the sum from wrapping.
    if (first + 3 * stride + 3 >= points || (material != 0xFFFF && material >= materials)) return 0;
  }
  for (uint32_t i = 0; i < materials && r.Ok(); ++i) {
    r.U16();
    for (int slot = 0; slot < 3; ++slot) {
      const uint16_t value = r.U16();
      if (value != 0xFFFF && value >= mesh.textureSlotCount) return 0;
    }
  }
  for (uint32_t i = 0; i < groups && r.Ok(); ++i) {
    r.Skip(24);
    const uint32_t first = r.U32();
    const uint32_t end = r.U32();
    r.Skip(8);
    const uint32_t listBegin = r.U32();
    const uint32_t listEnd = r.U32();
    r.Skip(4);
    if (first > end || end > patches || listEnd < listBegin || (listEnd - listBegin) % 36 != 0) return 0;
    if (!SkipRecords(r, (listEnd - listBegin) / 36, 36)) return 0;
  }
  return Length(r);
}

size_t MeasureSkeletonBlock(ByteReader r, const MeshData& mesh) {
  const uint32_t tag = r.U32();
  const bool current = tag == kSkeletonCurrentTag;
  // A first word of 100 is followed by the bone count; any other first word is itself the count.
  const uint32_t bones = current ? r.U32() : tag;
  r.U32();
  const uint32_t vertices = r.U32();
  const uint32_t weights = r.U32();
  if (!r.Ok() || vertices < mesh.vertexCount || bones > r.Remaining() / kBoneRecordSize) return 0;
  for (uint32_t b = 0; b < bones && r.Ok(); ++b) {
    r.Skip(48);
    const uint32_t parent = r.U32();
    r.FixedString(64, true);
    if (parent != kMeshNone && parent >= b) return 0;
  }
  // The table has vertices + 1 entries, hence >= here and the 64-bit counter below.
  if (vertices >= r.Remaining() / 2) return 0;
  uint32_t previous = 0;
  for (uint64_t v = 0; v <= vertices && r.Ok(); ++v) {
    const uint16_t first = r.U16();
    if (first < previous || first > weights) return 0;
    previous = first;
  }
  const size_t weightSize = current ? 32 : 20;
  if (weights > r.Remaining() / weightSize) return 0;
  for (uint32_t w = 0; w < weights && r.Ok(); ++w) {
    if (r.U16() >= bones) return 0;
    r.Skip(weightSize - 2);
  }
  return Length(r);
}

size_t MeasureSectionBlock(ByteReader r, const MeshData&) {
  const uint64_t words = uint64_t{r.U32()} + r.U32() + r.U32();
  const uint32_t halves = r.U32();
  if (!r.Ok() || !SkipRecords(r, words, 4) || !SkipRecords(r, halves, 2)) return 0;
  return Length(r);
}

uint32_t SkeletonBlockBoneCount(const std::vector<uint8_t>& block) {
  ByteReader r(block.data(), block.size());
  const uint32_t tag = r.U32();
  const uint32_t bones = tag == kSkeletonCurrentTag ? r.U32() : tag;
  return r.Ok() ? bones : 0;
}
