#pragma once
// A flat sheet of quads built in memory, facing a camera at the origin that
// looks along +x: the scene of the mesh drawing tests and benchmarks.
#include <cmath>
#include <cstdint>

#include "mesh/MeshData.h"

namespace sheet_mesh {

// columns x rows quads (two faces each) at distance x, width units across
// (y) and height units high (z), centred on the x axis; untextured, every
// corner white.
inline void MakeSheet(MeshData& mesh, uint32_t columns, uint32_t rows, float x, float width, float height) {
  const uint32_t side = columns + 1;
  mesh.vertexCount = side * (rows + 1);
  mesh.faceCount = columns * rows * 2;
  for (uint32_t j = 0; j <= rows; ++j) {
    for (uint32_t i = 0; i < side; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(columns);
      const float v = static_cast<float>(j) / static_cast<float>(rows);
      mesh.allPositions.emplace_back(x, (u - 0.5f) * width, (v - 0.5f) * height);
      mesh.uvs.push_back(MeshUv{u, v});
    }
  }
  auto addFace = [&](uint32_t a, uint32_t b, uint32_t c) {
    mesh.faces.push_back(MeshFace{{static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)}});
    FaceTextureRecord record{};
    record.textureSlot = kMeshNone;
    const uint32_t corners[3] = {a, b, c};
    for (uint32_t k = 0; k < 3; ++k) record.corners[k] = CornerTexture{corners[k], kMeshNone, {0xFF, 0xFF, 0xFF, 0xFF}};
    mesh.faceTextures.push_back(record);
  };
  for (uint32_t j = 0; j < rows; ++j) {
    for (uint32_t i = 0; i < columns; ++i) {
      const uint32_t v = j * side + i;
      addFace(v, v + side, v + 1);
      addFace(v + 1, v + side, v + side + 1);
    }
  }
  mesh.centre = TVector(x, 0.0f, 0.0f);
  mesh.radius = 0.5f * std::sqrt(width * width + height * height);
  mesh.flags = 0x2;
  mesh.ComputeFaceNormals();
}

}  // namespace sheet_mesh
