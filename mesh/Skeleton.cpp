/*
 * Reads a mesh's skeleton block, derives the inverse bind poses, and skins single positions and
 * normals with the bone nodes of an instance. GetMeshSkeleton parses on demand through Read, which
 * validates the tables so that the blends can index bones and weights directly. ComputeBindPoses
 * stores one inverse per bone, and a bone node combines it with its current pose into a skin
 * matrix. Nodes refresh both matrices lazily, ancestors first, when a blend asks for them.
 */
#include "mesh/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/NormalTable.h"

namespace {

// Two u16 fields, a normal of three floats, an offset of three floats and the weight: 4 + 12 + 12
// + 4 bytes. The old form keeps the normal as a code in the second u16, which saves 12.
constexpr size_t kCurrentWeightSize = 32;
constexpr size_t kOldWeightSize = 20;

}  // namespace

COrientation BoneRecord::RestFrame() const {
  COrientation frame;
  std::copy(std::begin(rotation), std::end(rotation), std::begin(frame.matrix.m));
  frame.position = position;
  return frame;
}

// ---------------------------------------------------------------- reading

bool SkeletonData::Read(ByteReader& reader, uint32_t meshVertexCount) {
  Free();
  const uint32_t first = reader.U32();
  // The first word tells the forms apart: the tag is followed by a bone count, while any other
  // value is itself the bone count of the old form.
  const bool current = first == kSkeletonCurrentForm;
  const uint32_t boneCount = current ? reader.U32() : first;
  const uint32_t w = reader.U32();
  const uint32_t vertexCount = reader.U32();
  const uint32_t weightCount = reader.U32();
  // The bones must be read before the weights, whose bone numbers are checked against the bone
  // table.
  bool ok = reader.Ok() && vertexCount >= meshVertexCount && ReadBones(reader, boneCount);
  // The table has vertexCount + 1 entries of two bytes, hence the strict comparison: 10 bytes left
  // hold 5 entries, so at most 4 vertices. Testing before the resize keeps a damaged count from
  // causing a huge allocation.
  if (ok && vertexCount < reader.Remaining() / 2) {
    firstWeight_.resize(size_t{vertexCount} + 1);
    for (uint16_t& entry : firstWeight_) entry = reader.U16();
    // Entry v is the first weight of vertex v and entry v + 1 its end, so 0, 2, 3 gives vertex 0
    // two weights and vertex 1 one. Ascending order keeps GetWeightCount from wrapping below zero,
    // and the bound on the last entry keeps GetWeight inside the weight table.
    ok = reader.Ok() && std::is_sorted(firstWeight_.begin(), firstWeight_.end()) &&
         firstWeight_.back() <= weightCount && ReadWeights(reader, weightCount, current);
  } else {
    ok = false;
  }
  if (!ok) {
    Free();
    DebugPrintf("SkeletonData: damaged skeleton block\n");
    return false;
  }
  tag_ = first;
  w_ = w;
  vertexCount_ = vertexCount;
  ComputeBindPoses();
  return true;
}

bool SkeletonData::ReadBones(ByteReader& reader, uint32_t count) {
  if (count > reader.Remaining() / kBoneRecordSize) return false;
  bones_.resize(count);
  for (uint32_t b = 0; b < count; ++b) {
    BoneRecord& bone = bones_[b];
    for (float& value : bone.rotation) value = reader.F32();
    bone.position.x = reader.F32();
    bone.position.y = reader.F32();
    bone.position.z = reader.F32();
    bone.parent = reader.U32();
    reader.Read(bone.name, kBoneNameSize);
    // A parent comes before its children, and names end inside their field.
    if (bone.parent != kNoBone && bone.parent >= b) return false;
    if (std::memchr(bone.name, 0, kBoneNameSize) == nullptr) return false;
  }
  return reader.Ok();
}

bool SkeletonData::ReadWeights(ByteReader& reader, uint32_t count, bool current) {
  if (count > reader.Remaining() / (current ? kCurrentWeightSize : kOldWeightSize)) return false;
  weights_.resize(count);
  for (BoneWeight& weight : weights_) {
    weight.bone = reader.U16();
    if (current) {
      reader.Read(weight.reserved, 2);
      weight.normal.x = reader.F32();
      weight.normal.y = reader.F32();
      weight.normal.z = reader.F32();
    } else {
      const uint16_t code = reader.U16();
      // The code indexes the normal table, so it has to be checked before it is decoded.
      if (code >= kUnitNormalCount) return false;
      const UnitNormal& unit = DecodeUnitNormal(code);
      weight.normal.Set(unit.x, unit.y, unit.z);
    }
    weight.offset.x = reader.F32();
    weight.offset.y = reader.F32();
    weight.offset.z = reader.F32();
    weight.weight = reader.F32();
    if (weight.bone >= bones_.size()) return false;
  }
  return reader.Ok();
}

// The fixed part is the header words plus the one extra entry of the weight table: 5 * 4 + 2 = 22,
// or 4 * 4 + 2 = 18 without the tag. With 2 bones, 4 vertices and 6 weights the current form takes
// 22 + 232 + 8 + 192 = 454 bytes.
size_t SkeletonData::GetSerializedSize() const {
  const size_t bones = bones_.size();
  const size_t vertices = vertexCount_;
  const size_t weights = weights_.size();
  if (tag_ == kSkeletonCurrentForm) return 22 + kBoneRecordSize * bones + 2 * vertices + kCurrentWeightSize * weights;
  return 18 + kBoneRecordSize * bones + 2 * vertices + kOldWeightSize * weights;
}

void SkeletonData::ComputeBindPoses() {
  inverseBindPoses_.clear();
  inverseBindPoses_.reserve(bones_.size());
  COrientation identity;
  identity.SetIdentity();
  for (const BoneRecord& bone : bones_) {
    COrientation parentBind = identity;
    // Only inverses are stored, so the parent's bind pose is derived back from its inverse. That
    // entry exists already because ReadBones accepts only parents with a lower number than the
    // bone; a single pass therefore suffices.
    if (bone.parent != kNoBone) inverseBindPoses_[bone.parent].ToLocal(identity, parentBind);
    COrientation bind;
    bind.SetProduct(parentBind, bone.RestFrame());
    const TMatrix4 forward = bind.GetMatrix4();
    TMatrix4 inverse;
    Matrix4Adjugate(forward, inverse);
    // A singular pose keeps the undivided cofactor matrix.
    const float determinant = Matrix4Determinant(forward);
    if (determinant != 0.0f) {
      for (float& element : inverse.m) element /= determinant;
    }
    COrientation result;
    result.FromMatrix4(inverse);
    inverseBindPoses_.push_back(result);
  }
}

// Drops the palettes as well, so they have to be set again after each Read.
void SkeletonData::Free() {
  tag_ = kSkeletonCurrentForm;
  bones_.clear();
  inverseBindPoses_.clear();
  w_ = 0;
  vertexCount_ = 0;
  firstWeight_.clear();
  weights_.clear();
  paletteSize_ = 0;
  palettes_.clear();
  sectionPalettes_.clear();
}

// ---------------------------------------------------------------- lookups

int SkeletonData::FindBone(const char name[kBoneNameSize]) const {
  for (size_t b = 0; b < bones_.size(); ++b) {
    // All 64 bytes are compared, so the caller must pass a full-size field whose bytes after the
    // terminator match too.
    if (std::memcmp(bones_[b].name, name, kBoneNameSize) == 0) return static_cast<int>(b);
  }
  return -1;
}

uint32_t SkeletonData::GetWeightCount(uint32_t vertex) const {
  // The table has one entry more than there are vertices, so three entries serve vertices 0 and 1.
  // An empty table gives 0 for every vertex.
  if (size_t{vertex} + 1 >= firstWeight_.size()) return 0;
  return uint32_t{firstWeight_[vertex + 1]} - firstWeight_[vertex];
}

const BoneWeight* SkeletonData::GetWeight(uint32_t vertex, uint32_t i) const {
  if (i >= GetWeightCount(vertex)) return nullptr;
  return &weights_[size_t{firstWeight_[vertex]} + i];
}

const std::vector<uint32_t>* SkeletonData::GetPalette(uint32_t n) const {
  return n < palettes_.size() ? &palettes_[n] : nullptr;
}

uint32_t SkeletonData::GetSectionPalette(uint32_t section) const {
  // An unknown section gets 0, which is also the number of the first palette, so the result alone
  // does not tell the two apart.
  return section < sectionPalettes_.size() ? sectionPalettes_[section] : 0;
}

int SkeletonData::FindBoneInPalette(uint32_t bone, uint32_t palette) const {
  if (paletteSize_ == 0 || palette >= palettes_.size()) return -1;
  const std::vector<uint32_t>& slots = palettes_[palette];
  const auto found = std::find(slots.begin(), slots.end(), bone);
  return found == slots.end() ? -1 : static_cast<int>(found - slots.begin());
}

void SkeletonData::SetPalettes(uint32_t paletteSize, std::vector<std::vector<uint32_t>> palettes,
                               std::vector<uint32_t> sectionPalettes) {
  paletteSize_ = paletteSize;
  palettes_ = std::move(palettes);
  sectionPalettes_ = std::move(sectionPalettes);
}

// ---------------------------------------------------------------- skinning

void SkeletonData::BlendVertex(uint32_t vertex, CSkeletonNodeInstance* bones, const TVector* positions,
                               TVector& out) const {
  // Copied first, so out may be the very element of positions that is being read.
  const TVector rest = positions[vertex];
  const uint32_t count = GetWeightCount(vertex);
  if (count == 0 || bones == nullptr) {
    out = rest;
    return;
  }
  TVector sum;
  for (uint32_t i = 0; i < count; ++i) {
    const BoneWeight& weight = *GetWeight(vertex, i);
    // The bones array needs a node for every bone of the skeleton, in the same order. The sum is
    // not divided by the total weight, so the weights of a vertex should add up to 1.
    sum.Add(bones[weight.bone].GetSkinMatrix().TransformPoint(rest) * weight.weight);
  }
  out = sum;
}

void SkeletonData::BlendNormal(uint32_t vertex, CSkeletonNodeInstance* bones, uint16_t restCode,
                               TVector& out) const {
  const uint32_t count = GetWeightCount(vertex);
  if (count == 0 || bones == nullptr) {
    const UnitNormal& unit = DecodeUnitNormal(restCode);
    out.Set(unit.x, unit.y, unit.z);
    return;
  }
  TVector sum;
  for (uint32_t i = 0; i < count; ++i) {
    const BoneWeight& weight = *GetWeight(vertex, i);
    // The stored normals are in bone space already, so the pose alone applies; the skin matrix
    // would undo the bind pose a second time.
    sum.Add(bones[weight.bone].GetPose().TransformVector(weight.normal));
  }
  if (count >= 2) {
    const float length = sum.FastLength();
    // Opposite normals can cancel out; such a sum stays zero rather than being divided by zero. A
    // single normal skips this step and keeps its length.
    if (length != 0.0f) sum = sum * (1.0f / length);
  }
  out = sum;
}

SkeletonData* GetMeshSkeleton(MeshData& mesh) {
  if (mesh.skeletonBlock.empty()) return nullptr;
  if (mesh.skeleton == nullptr) {
    auto skeleton = std::make_unique<SkeletonData>();
    ByteReader reader(mesh.skeletonBlock.data(), mesh.skeletonBlock.size());
    // A failed read stores nothing in the mesh, so the next call parses the block again.
    if (!skeleton->Read(reader, mesh.vertexCount)) return nullptr;
    mesh.skeleton = std::move(skeleton);
  }
  return mesh.skeleton.get();
}

// ---------------------------------------------------------------- bone nodes

CSkeletonNodeInstance::CSkeletonNodeInstance() {
  pose_.SetIdentity();
  skin_.SetIdentity();
}

const SkeletonData* CSkeletonNodeInstance::Skeleton() const {
  return instance_ != nullptr ? instance_->GetSkeleton() : nullptr;
}

const char* CSkeletonNodeInstance::GetName() const {
  const SkeletonData* skeleton = Skeleton();
  if (skeleton == nullptr || boneIndex_ < 0 || static_cast<uint32_t>(boneIndex_) >= skeleton->GetBoneCount())
    return nullptr;
  return skeleton->GetBone(static_cast<uint32_t>(boneIndex_)).name;
}

void CSkeletonNodeInstance::Bind(CMeshInstance* instance, int boneIndex) {
  instance_ = instance;
  boneIndex_ = boneIndex;
}

// Returned by value because an unbound node, or one whose index is out of range, gets a local
// identity.
COrientation CSkeletonNodeInstance::GetInverseBind() const {
  const SkeletonData* skeleton = Skeleton();
  if (skeleton == nullptr || boneIndex_ < 0 || static_cast<uint32_t>(boneIndex_) >= skeleton->GetBoneCount()) {
    COrientation identity;
    identity.SetIdentity();
    return identity;
  }
  return skeleton->GetInverseBindPose(static_cast<uint32_t>(boneIndex_));
}

const COrientation& CSkeletonNodeInstance::GetPose() {
  // One flag covers pose_ and skin_, since UpdateSkinMatrix writes both.
  if (!(GetWorldFlags() & kDerivedValid)) UpdateSkinMatrix();
  return pose_;
}

const COrientation& CSkeletonNodeInstance::GetSkinMatrix() {
  if (!(GetWorldFlags() & kDerivedValid)) UpdateSkinMatrix();
  return skin_;
}

void CSkeletonNodeInstance::UpdateSkinMatrix() {
  COrientation local;
  local.SetProduct(GetRestLocal(), GetLocal());
  // A bone without a parent bone hangs from the instance itself, whose frame
  // the skinned positions are expressed in.
  auto* parentBone = dynamic_cast<CSkeletonNodeInstance*>(GetParent());
  if (parentBone != nullptr && parentBone->instance_ == instance_) {
    // GetPose refreshes a stale parent first, so the call climbs the chain as far as needed. A
    // parent bone of another instance does not count, as its pose is relative to that instance.
    pose_.SetProduct(parentBone->GetPose(), local);
  } else {
    pose_ = local;
  }
  // While the pose equals an invertible bind pose the two cancel, and the vertices stay at rest.
  skin_.SetProduct(pose_, GetInverseBind());
  // Marked valid only once both matrices are written, as the getters return them unchecked from
  // then on.
  SetDerivedValid();
}
