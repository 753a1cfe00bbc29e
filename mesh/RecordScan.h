#pragma once
// Range scans of the largest blocks of a mesh file, run on every load over
// every face: they look at several records at once and only tell whether
// every index lies in range, so that the loader looks for the record at
// fault (and builds its message) only when one does not.
#include <cstddef>
#include <cstdint>

#include "mesh/MeshData.h"

// The highest vertex index of the faces (0 for none).
uint32_t HighestFaceVertex(const MeshFace* faces, size_t count);

// Face texture records against the tables their indices point into: a
// texture slot and a light normal must be none or below their counts, a UV
// index below the UV count (the loader mends one that is not).
class FaceTextureScan {
 public:
  FaceTextureScan(uint32_t slotCount, uint32_t uvCount, uint32_t lightNormalCount);

  struct Result {
    bool inRange = true;    // every slot and light-normal index
    bool uvsInRange = true;  // every UV index
  };
  Result Scan(const FaceTextureRecord* records, size_t count) const;

  // The same tests on one record.
  bool InRange(const FaceTextureRecord& record) const;
  bool SlotInRange(const FaceTextureRecord& record) const { return record.textureSlot + 1u <= slotCount_; }

 private:
  // Two records are twenty words, five groups of four: word w of a record is
  // lane w % 4 of group w / 4 (of the pair's second record, w + 10). A slot
  // or light-normal lane adds 1 to its index, so that "none" wraps to 0; then
  // no lane may exceed its limit, which lets every colour pass. The sums and
  // limits are shifted by 2^31, where a signed comparison orders them as
  // unsigned ones: one add and one compare a lane.
  static constexpr int kGroups = 5;
  using Words = uint32_t __attribute__((vector_size(16)));
  using Lanes = int32_t __attribute__((vector_size(16)));
  Words shiftedAdd_[kGroups];
  Lanes shiftedLimit_[kGroups];
  Lanes uvLanes_[kGroups];  // all ones in a UV lane; the others are slot, light-normal and colour lanes
  uint32_t slotCount_, uvCount_, lightNormalCount_;
};
