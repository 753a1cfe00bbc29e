#pragma once
// Small meshes for the section, clustering and bone-palette tests, written
// with our mesh writer and read back through MeshData::Parse.
#include <cstdint>
#include <vector>

#include "mesh/MeshData.h"
#include "mesh/MeshSectionTable.h"
#include "tools/MeshWriter.h"

namespace section_fixtures {

// One separate triangle per entry: the unit triangle moved to `at`, with its
// own three vertices, texture slot and corner data (UV index = vertex).
struct Triangle {
  TVector at;
  uint32_t slot = kMeshNone;
};

inline MeshFileSpec TriangleSpec(const std::vector<Triangle>& triangles, uint32_t slotCount) {
  MeshFileSpec s;
  s.name = "triangles";
  for (const Triangle& t : triangles) {
    const uint16_t first = static_cast<uint16_t>(s.positions.size());
    s.positions.push_back(t.at);
    s.positions.push_back(t.at + TVector(1, 0, 0));
    s.positions.push_back(t.at + TVector(0, 1, 0));
    s.faces.push_back({{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)}});
    FaceTextureRecord record{t.slot, {}};
    for (uint16_t c = 0; c < 3; ++c) record.corners[c] = {uint32_t{first} + c, kMeshNone, {255, 255, 255, 255}};
    s.faceTextures.push_back(record);
  }
  s.vertexCount = static_cast<uint32_t>(s.positions.size());
  for (uint32_t v = 0; v < s.vertexCount; ++v) s.uvs.push_back({0.0f, 0.0f});
  for (uint32_t i = 0; i < slotCount; ++i) s.textureNames.push_back("t" + std::to_string(i) + ".tga");
  s.textureSlotCount = slotCount;
  s.coverage = std::vector<float>(slotCount, 1.0f);
  s.vertexNormalCodes = std::vector<uint16_t>(s.vertexCount, 0);
  return s;
}

inline bool ParseSpec(MeshData& mesh, const MeshFileSpec& meshSpec) {
  const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
  return mesh.Parse(bytes.data(), bytes.size(), false);
}

// The stored form of a table, for writing it back into a mesh file.
inline MeshWriterSections StoredSections(const MeshSectionTable& table) {
  return MeshWriterSections{table.firstFace, table.firstVertex, table.vertexCorners, table.indices};
}

// The vertex a table index stands for.
inline uint16_t VertexOfIndex(const MeshData& mesh, uint32_t index) {
  const uint32_t corner = mesh.sectionTable->vertexCorners[mesh.sectionTable->indices[index]];
  return mesh.faces[corner / 3].v[corner % 3];
}

}  // namespace section_fixtures
