#pragma once
// Faces partitioned into groups that can share render vertices: faces joined
// by seamless edges whose corners agree at every shared vertex. Stored in mesh
// files as u32 F, u32 G, F group indices, G member counts, then the members of
// each group in turn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/ByteReader.h"

class MeshData;

class VertexGroupTable {
 public:
  uint32_t faceCount = 0;
  uint32_t groupCount = 0;
  std::vector<uint32_t> groupOfFace;           // F entries
  std::vector<std::vector<uint32_t>> members;  // G lists of face indices

  VertexGroupTable() = default;
  void Free();

  // Reads the stored form. A block whose counts or indices do not fit the
  // bytes or the faceCount it names is refused and leaves the table empty.
  bool Read(ByteReader& reader);
  size_t GetSerializedSize() const { return (size_t{groupCount} + 2 * size_t{faceCount} + 2) * 4; }

  void Build(MeshData& mesh);
  bool HasCornerConflict(const MeshData& mesh, uint32_t face, uint32_t corner, uint32_t group) const;

  // The first face of the face's group; -1 for a face without one.
  int32_t GetFirstFaceOfGroup(uint32_t face) const;

 private:
  uint32_t ChooseGroup(MeshData& mesh, uint32_t face, std::vector<uint32_t>& work) const;
  void SortGroupsByTexture(const MeshData& mesh);
};
