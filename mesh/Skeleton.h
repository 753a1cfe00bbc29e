#pragma once
// The bones of a skinned mesh and the per-vertex bone weights, and the bone
// nodes a mesh instance animates them with. Positions and normals are skinned
// one vertex at a time, on request; each bone caches its skin matrix behind
// world-flag bit 5 of its node.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/Orientation.h"
#include "mesh/XFormNode.h"

class CMeshInstance;
class CSkeletonNodeInstance;
class MeshData;

inline constexpr uint32_t kSkeletonCurrentForm = 100;
inline constexpr size_t kBoneRecordSize = 116;
inline constexpr size_t kBoneNameSize = 64;
inline constexpr uint32_t kNoBone = 0xFFFFFFFFu;

struct BoneRecord {
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TVector position;
  uint32_t parent = kNoBone;
  char name[kBoneNameSize] = {};

  COrientation RestFrame() const;
};

struct BoneWeight {
  uint16_t bone = 0;
  uint8_t reserved[2] = {};
  TVector normal;  // in the bone's space
  TVector offset;  // carried, not used by skinning
  float weight = 0.0f;
};

class SkeletonData {
 public:
  SkeletonData() = default;

  // Either stored form; the block must hold exactly one well-formed skeleton
  // for vertexCount vertices (more are allowed: a block may serve a mesh whose
  // vertex count it exceeds). On failure the record is left empty.
  bool Read(ByteReader& reader, uint32_t meshVertexCount);
  size_t GetSerializedSize() const;
  void ComputeBindPoses();
  void Free();

  int FindBone(const char name[kBoneNameSize]) const;
  uint32_t GetBoneCount() const { return static_cast<uint32_t>(bones_.size()); }
  const BoneRecord& GetBone(uint32_t bone) const { return bones_[bone]; }
  const COrientation& GetInverseBindPose(uint32_t bone) const { return inverseBindPoses_[bone]; }
  uint32_t GetTag() const { return tag_; }
  uint32_t GetW() const { return w_; }
  uint32_t GetVertexCount() const { return vertexCount_; }
  uint32_t GetWeightCount(uint32_t vertex) const;
  const BoneWeight* GetWeight(uint32_t vertex, uint32_t i) const;

  uint32_t GetPaletteSize() const { return paletteSize_; }
  const std::vector<uint32_t>* GetPalette(uint32_t n) const;
  uint32_t GetSectionPalette(uint32_t section) const;
  int FindBoneInPalette(uint32_t bone, uint32_t palette) const;
  // Replaces the palettes (section clustering builds them).
  void SetPalettes(uint32_t paletteSize, std::vector<std::vector<uint32_t>> palettes,
                   std::vector<uint32_t> sectionPalettes);

  // Skinned position of vertex v in the instance's space; positions are the
  // mesh's current ones. Vertices outside the table keep their rest position.
  void BlendVertex(uint32_t vertex, CSkeletonNodeInstance* bones, const TVector* positions, TVector& out) const;
  // Skinned normal of vertex v; a vertex without weights gets the table
  // normal of restCode (its current normal code).
  void BlendNormal(uint32_t vertex, CSkeletonNodeInstance* bones, uint16_t restCode, TVector& out) const;

 private:
  bool ReadBones(ByteReader& reader, uint32_t count);
  bool ReadWeights(ByteReader& reader, uint32_t count, bool current);

  uint32_t tag_ = kSkeletonCurrentForm;
  std::vector<BoneRecord> bones_;
  std::vector<COrientation> inverseBindPoses_;
  uint32_t w_ = 0;
  uint32_t vertexCount_ = 0;
  std::vector<uint16_t> firstWeight_;
  std::vector<BoneWeight> weights_;
  uint32_t paletteSize_ = 0;
  std::vector<std::vector<uint32_t>> palettes_;
  std::vector<uint32_t> sectionPalettes_;
};

// The skeleton of a mesh, parsed from its skeleton block on first use; null
// for a mesh without one (or whose block does not read).
SkeletonData* GetMeshSkeleton(MeshData& mesh);

class CSkeletonNodeInstance : public CXFormNode {
 public:
  CSkeletonNodeInstance();
  ~CSkeletonNodeInstance() override = default;
  const char* GetName() const override;

  void Bind(CMeshInstance* instance, int boneIndex);
  CMeshInstance* GetInstance() const { return instance_; }
  int GetBoneIndex() const { return boneIndex_; }
  COrientation GetInverseBind() const;
  const COrientation& GetPose();
  const COrientation& GetSkinMatrix();
  void UpdateSkinMatrix();

 private:
  const SkeletonData* Skeleton() const;

  CMeshInstance* instance_ = nullptr;
  COrientation pose_;
  int boneIndex_ = -1;
  COrientation skin_;
};
