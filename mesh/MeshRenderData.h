#pragma once
// A mesh as the device buffer store reads it: its render groups (the sections
// of its section table, or the whole mesh as one group), the face corner each
// device vertex stands for, three device indices per face, and the vertex
// values one corner fills in.
#include <cstdint>
#include <vector>

#include "render/BufferManager.h"

class MeshData;
struct FaceLightmapRecord;

class CMeshRenderData final : public CBufferBuildMesh, public CBufferMeshSource {
 public:
  // A mesh without a section table is one group of its faces, its corners
  // sharing device vertices where they can; a mesh whose corners 16-bit
  // indices cannot reach gets none (IsDrawable).
  explicit CMeshRenderData(MeshData& mesh);
  ~CMeshRenderData() override;
  CMeshRenderData(const CMeshRenderData&) = delete;
  CMeshRenderData& operator=(const CMeshRenderData&) = delete;

  bool IsDrawable() const { return vertexStarts_.size() > 1; }
  uint32_t GetGroupCount() const { return IsDrawable() ? static_cast<uint32_t>(vertexStarts_.size() - 1) : 0; }
  // The store that holds this mesh's buffers; it is told when the mesh goes.
  void SetStore(CBufferManager* store) { store_ = store; }
  // The lightmap records the lightmap coordinates come from (the instance's
  // faces); null: none.
  void SetFaceLightmaps(const std::vector<FaceLightmapRecord>* records);

  // CBufferBuildMesh
  uint32_t GetFrameCount() const override;
  void SelectFrame(uint32_t frame) override;
  const std::vector<uint32_t>& GetFaceStarts() const override { return faceStarts_; }
  const std::vector<uint32_t>& GetVertexStarts() const override { return vertexStarts_; }
  const std::vector<uint32_t>& GetVertexCorners() const override { return vertexCorners_; }
  const std::vector<uint16_t>& GetIndices() const override { return indices_; }
  const CBufferMeshSource& GetVertexSource() const override { return *this; }
  void LoadGroupTexture(uint32_t group) override;
  CMeshBufferData* GetDeviceData() const override { return deviceData_; }
  void SetDeviceData(CMeshBufferData* data) override { deviceData_ = data; }

  // CBufferMeshSource
  uint16_t GetFaceVertex(uint32_t face, uint32_t corner) const override;
  void GetPosition(uint32_t vertex, float out[3]) const override;
  void GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const override;
  void GetCornerTexCoord(uint32_t face, uint32_t corner, float out[2]) const override;
  uint32_t GetCornerColour(uint32_t face, uint32_t corner) const override;
  bool HasLightmapRecords() const override { return lightmaps_ != nullptr && !lightmaps_->empty(); }
  void GetCornerLightmapCoord(uint32_t face, uint32_t corner, float out[2]) const override;
  float GetPackingOffset() const override;
  float GetPackingScale() const override;
  float GetTexCoordOffset() const override;
  float GetTexCoordScale() const override;
  bool HasSkeleton() const override;
  uint32_t GetWeightCount(uint32_t vertex) const override;
  void GetWeight(uint32_t vertex, uint32_t index, uint16_t& bone, float& weight) const override;
  uint32_t FindBoneInPalette(uint32_t face, uint16_t bone) const override;
  uint32_t GetWarpWord(uint32_t vertex) const override;

 private:
  void MeasurePackingRanges();
  void CopySectionTable();
  void BuildSingleGroup();
  bool FillTheSame(uint32_t a, uint32_t b) const;

  MeshData& mesh_;
  std::vector<uint32_t> faceStarts_, vertexStarts_, vertexCorners_;
  std::vector<uint16_t> indices_;
  CMeshBufferData* deviceData_ = nullptr;
  CBufferManager* store_ = nullptr;
  const std::vector<FaceLightmapRecord>* lightmaps_ = nullptr;
  bool cornersShared_ = false;  // some corners of the single group share a device vertex
  float positionRange_ = 0.0f;
  float uvRange_ = 1.0f;
};
