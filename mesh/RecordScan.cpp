/*
 * Checks faces and face texture records in bulk with 16-byte vectors, and finishes whatever does
 * not fill a vector or a pair of records with plain loops. The constructor turns the three table
 * sizes into addends, limits and UV masks, one per lane. Scan then only adds, compares and gathers
 * the failures, and sorts them into its two verdicts at the end. It does not stop at a failure,
 * nor does it tell which record caused it.
 */
#include "mesh/RecordScan.h"

#include <algorithm>
#include <cstring>

namespace {

// Sixteen bytes from anywhere: records sit at their own alignment, not a vector's.
template <typename Vector>
Vector LoadVector(const void* at) {
  Vector v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

using Halves = int16_t __attribute__((vector_size(16)));
constexpr size_t kHalvesPerVector = 8;

}  // namespace

uint32_t HighestFaceVertex(const MeshFace* faces, size_t count) {
  // The indices as one run of u16: flipping the top bit orders them as signed
  // values, which the vector maximum takes.
  const auto* indices = reinterpret_cast<const uint8_t*>(faces);
  // The faces are read as adjacent u16 values, so a MeshFace must be exactly three of them. Three
  // faces give nine indices: one full vector and one left for the scalar loop.
  const size_t total = count * 3;
  const Halves flip = Halves{} + static_cast<int16_t>(-0x8000);
  // The flip value stands for index 0, the lowest start. Index 0x0001 becomes 0x8001 (-32767) and
  // 0x8001 becomes 1, so the signed maximum rightly picks the latter.
  Halves highest = flip;
  size_t i = 0;
  for (; i + kHalvesPerVector <= total; i += kHalvesPerVector) {
    const Halves v = LoadVector<Halves>(indices + 2 * i) ^ flip;
    highest = highest > v ? highest : v;
  }
  uint32_t result = 0;
  for (size_t lane = 0; lane < kHalvesPerVector; ++lane)
    result = std::max<uint32_t>(result, static_cast<uint16_t>(highest[lane] ^ flip[lane]));
  for (; i < total; ++i) {
    uint16_t index;
    std::memcpy(&index, indices + 2 * i, sizeof index);
    result = std::max<uint32_t>(result, index);
  }
  return count == 0 ? 0 : result;
}

FaceTextureScan::FaceTextureScan(uint32_t slotCount, uint32_t uvCount, uint32_t lightNormalCount)
    : slotCount_(slotCount), uvCount_(uvCount), lightNormalCount_(lightNormalCount) {
  constexpr int kRecordWords = 10;
  for (int lane = 0; lane < kGroups * 4; ++lane) {
    // Words of a record: slot, then per corner the UV index, the light
    // normal and the colour.
    const int word = lane % kRecordWords;
    const bool slot = word == 0;
    const bool uv = word % 3 == 1;
    const bool lightNormal = word != 0 && word % 3 == 2;
    uint32_t limit = 0xFFFFFFFFu;
    if (slot) limit = slotCount;
    if (lightNormal) limit = lightNormalCount;
    // With no UVs every index is mended; the scan's result says so.
    if (uv) limit = uvCount > 0 ? uvCount - 1 : 0xFFFFFFFFu;
    constexpr uint32_t kShift = 0x80000000u;
    // With slotCount 4 the addend is 0x80000001 and the shifted limit 0x80000004. Slot 3 gives
    // 0x80000004 and passes, slot 4 gives 0x80000005 and fails, and 0xFFFFFFFF wraps to
    // 0x80000000, the lowest signed value.
    shiftedAdd_[lane / 4][lane % 4] = (slot || lightNormal ? 1u : 0u) + kShift;
    shiftedLimit_[lane / 4][lane % 4] = static_cast<int32_t>(limit ^ kShift);
    uvLanes_[lane / 4][lane % 4] = uv ? -1 : 0;
  }
}

FaceTextureScan::Result FaceTextureScan::Scan(const FaceTextureRecord* records, size_t count) const {
  static_assert(sizeof(FaceTextureRecord) * 2 == sizeof(Words) * kGroups);
  Lanes over[kGroups] = {};
  const auto* bytes = reinterpret_cast<const uint8_t*>(records);
  size_t r = 0;
  for (; r + 2 <= count; r += 2, bytes += 2 * sizeof(FaceTextureRecord)) {
#pragma GCC unroll 5
    for (int g = 0; g < kGroups; ++g)
      over[g] |= reinterpret_cast<Lanes>(LoadVector<Words>(bytes + g * sizeof(Words)) + shiftedAdd_[g]) > shiftedLimit_[g];
  }
  Lanes uvOver{}, rangeOver{};
  for (int g = 0; g < kGroups; ++g) {
    uvOver |= over[g] & uvLanes_[g];
    rangeOver |= over[g] & ~uvLanes_[g];
  }
  Result result;
  for (int lane = 0; lane < 4; ++lane) {
    result.inRange = result.inRange && rangeOver[lane] == 0;
    result.uvsInRange = result.uvsInRange && uvOver[lane] == 0;
  }
  for (; r < count; ++r) {
    const FaceTextureRecord& record = records[r];
    result.inRange = result.inRange && InRange(record);
    for (const CornerTexture& corner : record.corners) result.uvsInRange = result.uvsInRange && corner.uvIndex < uvCount_;
  }
  // With no UVs the vector lanes let every UV index pass, and an even count never reaches the loop
  // above, so the verdict is forced here.
  if (uvCount_ == 0 && count > 0) result.uvsInRange = false;
  return result;
}

// Leaves the UV indices out, as Scan reports them apart.
bool FaceTextureScan::InRange(const FaceTextureRecord& record) const {
  bool inside = SlotInRange(record);
  for (const CornerTexture& corner : record.corners) inside = inside && corner.lightNormalIndex + 1u <= lightNormalCount_;
  return inside;
}
