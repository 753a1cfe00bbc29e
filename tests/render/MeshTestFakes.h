/*
 * Supplies a buffer manager with small meshes whose content can be worked out by hand. The mesh
 * owns its vertex source and passes the selected frame on to it, so a frame has to be selected
 * before its positions are read. The buffer manager attaches its device data to the mesh through a
 * plain pointer, and the mesh uses that pointer to decide whether it must report its own end.
 */
#pragma once
// Meshes as the buffer store sees them, built in code.
#include <cstdint>
#include <vector>

#include "render/BufferManager.h"

namespace mesh_test {

// Positions whose x is the vertex number plus 100 x the current frame.
class FakeSource : public CBufferMeshSource {
 public:
  // Faces share no vertices: corner 2 of face 5 is vertex 17. The result is 16 bits wide, which
  // holds for meshes of up to 21845 faces.
  uint16_t GetFaceVertex(uint32_t face, uint32_t corner) const override {
    return static_cast<uint16_t>(face * 3 + corner);
  }
  // Vertex 4 of frame 2 has x = 204. Positions tell frames apart as long as a mesh has at most 100
  // vertices.
  void GetPosition(uint32_t vertex, float out[3]) const override {
    out[0] = static_cast<float>(vertex + 100 * frame);
    out[1] = out[2] = 0.0f;
  }
  void GetCornerNormal(uint32_t, uint32_t, float out[3]) const override { out[0] = out[1] = out[2] = 0.0f; }
  void GetCornerTexCoord(uint32_t, uint32_t, float out[2]) const override { out[0] = out[1] = 0.0f; }
  uint32_t GetCornerColour(uint32_t, uint32_t) const override { return 0; }
  bool HasLightmapRecords() const override { return false; }
  void GetCornerLightmapCoord(uint32_t, uint32_t, float out[2]) const override { out[0] = out[1] = 0.0f; }
  float GetPackingOffset() const override { return 0.0f; }
  // With offset 0 and scale 1, packing leaves the positions unchanged.
  float GetPackingScale() const override { return 1.0f; }
  float GetTexCoordOffset() const override { return 0.0f; }
  float GetTexCoordScale() const override { return 1.0f; }
  bool HasSkeleton() const override { return false; }
  uint32_t GetWeightCount(uint32_t) const override { return 0; }
  // Leaves its outputs untouched, which fits a weight count of 0 for every vertex.
  void GetWeight(uint32_t, uint32_t, uint16_t&, float&) const override {}
  uint32_t FindBoneInPalette(uint32_t, uint16_t) const override { return 0; }
  uint32_t GetWarpWord(uint32_t) const override { return 0; }
  uint32_t frame = 0;
};

// `faces` triangles with three device vertices each, cut into two groups. Like
// a real mesh it tells the store when it goes away.
class FakeMesh : public CBufferBuildMesh {
 public:
  // Both start tables hold one entry more than there are groups, so group g runs from entry g up
  // to entry g + 1. Eight faces give face starts 0, 4, 8 and vertex starts 0, 12, 24. An odd count
  // puts the extra face in the second group.
  FakeMesh(CBufferManager& owner, uint32_t faces, uint32_t frameCount, uint16_t indexBase = 1000)
      : store(owner), frames(frameCount) {
    const uint32_t half = faces / 2;
    faceStarts = {0, half, faces};
    vertexStarts = {0, half * 3, faces * 3};
    for (uint32_t i = 0; i < faces * 3; ++i) {
      corners.push_back(i);
      // Offset by indexBase (1000 unless told), so the rewrite is visible.
      indices.push_back(static_cast<uint16_t>(indexBase + i));
    }
  }
  // The manager is called only while data is attached, so it must outlive the mesh unless the data
  // was detached before.
  ~FakeMesh() override {
    if (data) store.ReleaseMeshData(this);
  }
  uint32_t GetFrameCount() const override { return frames; }
  void SelectFrame(uint32_t frame) override { source.frame = frame; }
  const std::vector<uint32_t>& GetFaceStarts() const override { return faceStarts; }
  const std::vector<uint32_t>& GetVertexStarts() const override { return vertexStarts; }
  const std::vector<uint32_t>& GetVertexCorners() const override { return corners; }
  const std::vector<uint16_t>& GetIndices() const override { return indices; }
  const CBufferMeshSource& GetVertexSource() const override { return source; }
  void LoadGroupTexture(uint32_t) override { ++textureLoads; }
  CMeshBufferData* GetDeviceData() const override { return data; }
  void SetDeviceData(CMeshBufferData* value) override { data = value; }

  CBufferManager& store;
  uint32_t frames;
  std::vector<uint32_t> faceStarts, vertexStarts, corners;
  std::vector<uint16_t> indices;
  FakeSource source;
  // Not owned: it is set through SetDeviceData and is not deleted here.
  CMeshBufferData* data = nullptr;
  int textureLoads = 0;
};

}  // namespace mesh_test
