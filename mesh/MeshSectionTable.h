#pragma once
// The sections a mesh is drawn in: runs of consecutive faces of one texture
// slot and one bone palette, each with its render vertices (one per distinct
// face corner) and a 16-bit index list into them.
#include <cstdint>
#include <vector>

#include "framework/ByteReader.h"

class MeshData;

class MeshSectionTable {
 public:
  // Per section its first face, plus one entry: the number of faces placed.
  std::vector<uint32_t> firstFace;
  // Per section its first render vertex, plus one entry: the vertex total.
  std::vector<uint32_t> firstVertex;
  // Per render vertex the face corner that defines it (face x 3 + corner).
  std::vector<uint32_t> vertexCorners;
  // Three per face, in face order: positions in vertexCorners (whole mesh).
  std::vector<uint16_t> indices;

  uint32_t SectionCount() const { return firstFace.empty() ? 0 : static_cast<uint32_t>(firstFace.size() - 1); }

  // Reads the stored form (counts A, B, C, D, then A, B, C u32 and D u16
  // values) and checks it against the mesh: the sections must cover its faces
  // in order, every render vertex must be a corner of its own section and
  // every index must name a render vertex of its own section. False leaves
  // the table empty.
  bool Read(ByteReader& reader, const MeshData& mesh);

  // The section s with firstFace[s] <= face < firstFace[s + 1], or -1.
  int32_t FindSectionByFace(uint32_t face) const;

 private:
  bool Matches(const MeshData& mesh) const;
};

// Fills the loader's sectioning, stored-table and UV-range hooks with the
// implementations of this subsystem.
void InstallMeshSectionHooks();
