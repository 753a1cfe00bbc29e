/*
 * Describes small meshes in memory, writes them as file bytes and reads them back, and packs the
 * payloads that tests hang on mesh nodes. Squares makes the geometry, a test may then change the
 * returned spec or add nodes to it, and Parse comes last, since later edits to the spec no longer
 * reach the mesh.
 */
#pragma once
// Meshes for the mesh-instance tests: written with our mesh writer and parsed
// back, so they are exactly what the loader makes of a file.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "tools/MeshWriter.h"

namespace instance_fixtures {

inline std::unique_ptr<MeshData> Parse(const MeshFileSpec& meshSpec) {
  auto mesh = std::make_unique<MeshData>();
  const std::vector<uint8_t> image = WriteMeshFile(meshSpec);
  // A refused image gives null, so tests can check for a rejection as well as for success.
  if (!mesh->Parse(image.data(), image.size(), false)) return nullptr;
  return mesh;
}

// Squares of two faces each, facing +z, at the given heights; face normals
// present, slot i for square i.
inline MeshFileSpec Squares(const std::string& name, const std::vector<float>& heights) {
  MeshFileSpec s;
  s.name = name;
  const uint32_t count = static_cast<uint32_t>(heights.size());
  s.vertexCount = 4 * count;
  std::vector<TVector> normals;
  for (uint32_t i = 0; i < count; ++i) {
    const float z = heights[i];
    s.positions.insert(s.positions.end(), {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}});
    // Each square owns four consecutive vertices: square 2 starts at 8 and has faces 8, 9, 10 and
    // 8, 10, 11.
    const uint16_t b = static_cast<uint16_t>(4 * i);
    s.faces.push_back({{b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2)}});
    s.faces.push_back({{b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)}});
    normals.insert(normals.end(), {{0, 0, 1}, {0, 0, 1}});
    s.textureNames.push_back("t" + std::to_string(i) + ".tex");
  }
  s.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (uint32_t f = 0; f < s.faces.size(); ++f) {
    // Follows the split above, so a UV index equals the corner's place in its square: face 3
    // belongs to slot 1 and uses UVs 0, 2 and 3.
    const uint32_t second = f % 2 == 0 ? 1 : 2;
    const uint32_t third = f % 2 == 0 ? 2 : 3;
    s.faceTextures.push_back({f / 2, {{0, kMeshNone, {10, 20, 30, 255}}, {second, kMeshNone, {10, 20, 30, 255}},
                                      {third, kMeshNone, {10, 20, 30, 255}}}});
  }
  s.textureSlotCount = count;
  s.faceNormals = normals;
  return s;
}

inline std::vector<uint8_t> FloatData(float value) {
  std::vector<uint8_t> data(4);
  std::memcpy(data.data(), &value, 4);
  return data;
}

inline std::vector<uint8_t> SequenceTable(const std::vector<AnimSequence>& records) {
  ByteWriter w;
  AnimSequenceTable::Write(w, records);
  return w.Take();
}

inline AnimSequence Sequence(const char* name, uint32_t type, uint32_t frames, float duration) {
  AnimSequence s;
  std::strncpy(s.name, name, sizeof s.name - 1);
  s.type = type;
  s.loopMode = AnimSequence::kLoop;
  s.frameCount = frames;
  s.framesPerSecond = 10.0f;
  s.duration = duration;
  return s;
}

}  // namespace instance_fixtures
