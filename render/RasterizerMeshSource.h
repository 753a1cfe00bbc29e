#pragma once
// What the rasterizer's mesh draws read of mesh instances, their sections and
// the render context's sort batch. The mesh and scene code implement it and
// install it on the rasterizer; without one no mesh is drawn on the device.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Vector.h"

class CBufferBuildMesh;
class CInstanceDeviceData;
class CMeshInstance;
class CMeshSection;
class CTexture;
class CXFormNode;
struct MeshSortRecord;
struct ShaderChoiceSubject;

class CRasterizerMeshSource {
 public:
  virtual ~CRasterizerMeshSource() = default;
  virtual bool HasMeshData(CMeshInstance* instance) = 0;
  virtual CMeshInstance* GetRootInstance(CMeshInstance* instance) = 0;
  // The instance as the transform node the shaders and bindings take.
  virtual CXFormNode* AsTransformNode(CMeshInstance* instance) = 0;
  // The instance's device-record slot; the instance owns what it holds.
  virtual std::unique_ptr<CInstanceDeviceData>& DeviceRecordSlot(CMeshInstance* instance) = 0;
  // The instance's mesh as the buffer store sees it; null without mesh data.
  virtual CBufferBuildMesh* GetBuildMesh(CMeshInstance* instance) = 0;
  // The meshes of the tree under `root` (the root's first), depth first.
  virtual void GetTreeMeshes(CMeshInstance* root, std::vector<CBufferBuildMesh*>& out) = 0;
  // What the shader choice reads of the instance's texture-owning mesh and
  // of the tree under `root`.
  virtual void DescribeForShaderChoice(CMeshInstance* instance, CMeshInstance* root, ShaderChoiceSubject& out) = 0;
  // The texture table of the instance's texture-owning mesh.
  virtual void GetTextureTable(CMeshInstance* instance, std::vector<CTexture*>& out) = 0;
  virtual uint32_t GetCurrentFrame(CMeshInstance* instance) = 0;
  virtual float GetAlpha(CMeshInstance* instance) = 0;
  // The texture of the group's first face; null when it has none.
  virtual CTexture* GetGroupTexture(CMeshInstance* instance, uint32_t group) = 0;
  // The instance's two section lists (0 and 1): their length and the frame
  // stamp the visibility pass last wrote into section i.
  virtual uint32_t GetSectionCount(CMeshInstance* instance, uint32_t list) = 0;
  virtual uint32_t GetSectionStamp(CMeshInstance* instance, uint32_t list, uint32_t index) = 0;
  virtual CMeshInstance* GetSectionInstance(const CMeshSection* section) = 0;
  virtual uint32_t GetSectionGroup(const CMeshSection* section) = 0;
  // Current (possibly skinned) positions of the face's three corners.
  virtual void GetFaceCorners(CMeshInstance* instance, uint32_t face, TVector out[3]) = 0;
  // Appends a device-part record (kind 5: section, face) to the batch.
  virtual void AddDevicePartRecord(MeshSortRecord* batch, const CMeshSection* section, uint32_t face,
                                   float depth) = 0;
};
