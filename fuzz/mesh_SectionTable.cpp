// The stored section-table reader on arbitrary blocks. The first two bytes
// give the face count of the mesh the table is checked against.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "mesh/MeshData.h"
#include "mesh/MeshSectionTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader head(data, size);
  const uint16_t faces = head.U16();
  if (!head.Ok()) return 0;
  MeshData mesh;
  mesh.faceCount = faces;
  ByteReader block(data + 2, size - 2);
  MeshSectionTable table;
  if (!table.Read(block, mesh)) {
    if (table.SectionCount() != 0 || !table.indices.empty()) __builtin_trap();
    return 0;
  }
  for (uint32_t f = 0; f < faces; ++f) {
    const int32_t s = table.FindSectionByFace(f);
    if (s < 0 || table.firstFace[s] > f || f >= table.firstFace[s + 1]) __builtin_trap();
    for (int k = 0; k < 3; ++k) {
      const uint16_t index = table.indices[3 * f + k];
      if (index < table.firstVertex[s] || index >= table.firstVertex[s + 1]) __builtin_trap();
      if (table.vertexCorners[index] / 3 >= faces) __builtin_trap();
    }
  }
  if (table.FindSectionByFace(faces) != -1) __builtin_trap();
  return 0;
}
