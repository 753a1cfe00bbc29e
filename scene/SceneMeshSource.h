#pragma once
// What the rasterizer's mesh draws read of the scene's mesh instances: their
// render data as the buffer store builds it, the shader-choice facts of their
// trees, their section objects and frames, and their world frames.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/D3DRasterizer.h"
#include "render/RasterizerMeshSource.h"

class CMeshInstance;
class CRenderContext;

// The first face of a render group of the instance's mesh; -1 when the mesh
// has no such group.
int64_t GroupFirstFace(CMeshInstance* instance, int32_t group);
// The texture of the group's first face, loaded; null when it has none.
CTexture* GroupTexture(CMeshInstance* instance, int32_t group);

class CSceneMeshSource final : public CRasterizerMeshSource, public CRasterizerObjectSource {
 public:
  CSceneMeshSource(CRenderContext& context, CD3DRasterizer& rasterizer) : context_(context), rasterizer_(rasterizer) {}

  bool HasMeshData(CMeshInstance* instance) override;
  CMeshInstance* GetRootInstance(CMeshInstance* instance) override;
  CXFormNode* AsTransformNode(CMeshInstance* instance) override;
  std::unique_ptr<CInstanceDeviceData>& DeviceRecordSlot(CMeshInstance* instance) override;
  CBufferBuildMesh* GetBuildMesh(CMeshInstance* instance) override;
  void GetTreeMeshes(CMeshInstance* root, std::vector<CBufferBuildMesh*>& out) override;
  void DescribeForShaderChoice(CMeshInstance* instance, CMeshInstance* root, ShaderChoiceSubject& out) override;
  void GetTextureTable(CMeshInstance* instance, std::vector<CTexture*>& out) override;
  uint32_t GetCurrentFrame(CMeshInstance* instance) override;
  float GetAlpha(CMeshInstance* instance) override;
  CTexture* GetGroupTexture(CMeshInstance* instance, uint32_t group) override;
  uint32_t GetSectionCount(CMeshInstance* instance, uint32_t list) override;
  uint32_t GetSectionStamp(CMeshInstance* instance, uint32_t list, uint32_t index) override;
  CMeshInstance* GetSectionInstance(const CMeshSection* section) override;
  uint32_t GetSectionGroup(const CMeshSection* section) override;
  void GetFaceCorners(CMeshInstance* instance, uint32_t face, TVector out[3]) override;
  void AddDevicePartRecord(MeshSortRecord* batch, const CMeshSection* section, uint32_t face, float depth) override;

  // CRasterizerObjectSource
  void GetObjectFrame(CXFormNode* object, COrientation& world, uint32_t& flags) override;

 private:
  // The instances of the tree under `root` in the builder's order: depth
  // first, each popped instance pushing its children in order.
  static void CollectTree(CMeshInstance* root, std::vector<CMeshInstance*>& out);
  bool InHeightFogWithSections(CMeshInstance& root) const;

  CRenderContext& context_;
  CD3DRasterizer& rasterizer_;
};
