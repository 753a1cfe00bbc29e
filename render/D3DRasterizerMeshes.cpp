// Mesh instances drawn from the pooled device buffers: device records and the
// shader choice, the build of pending meshes, opaque groups, translucent
// faces sorted back to front, device parts for the render context's batch.
#include <algorithm>
#include <cmath>

#include "render/D3DRasterizer.h"
#include "render/DynamicShader.h"
#include "render/InstanceDeviceData.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kBlendModeTwo = 0x200;
// The two thirds differ slightly, so one face gets slightly different depths on the two paths: a
// corner sum of 30 gives 9.999 for instances and 9.9999 for parts.
constexpr float kThirdForInstances = 0.3333f;
constexpr float kThirdForParts = 0.33333f;

// A bitmap object alone is not enough; it must hold pixels in memory or a device texture.
bool NeedsLoad(const CTexture& texture) {
  return !texture.bitmap || (!texture.bitmap->pixels && !texture.bitmap->deviceTexture);
}

// Farther first. A face whose depth is not a number is drawn after all the
// others, so the order stays a strict weak ordering whatever the depths hold.
bool DrawsBefore(const DeferredFace& a, const DeferredFace& b) {
  // Depths of 5, NaN and 8 sort to 8, 5, NaN. Two NaN depths count as equal.
  if (std::isnan(a.depth)) return false;
  return std::isnan(b.depth) || a.depth > b.depth;
}

}  // namespace

CPlaceholderDeviceData::~CPlaceholderDeviceData() {
  // Takes the instance off the pending list, so no pointer to it stays there once its record is
  // gone. Erasing an instance that was not queued does nothing.
  if (rasterizer) rasterizer->RemovePendingInstance(instance);
}

void CD3DRasterizer::SetMeshSource(CRasterizerMeshSource* source) {
  if (source == meshSource_) return;
  // Must run while the old source is still set, because the records to delete are found through
  // its slots.
  DeletePendingRecords();
  meshSource_ = source;
}

void CD3DRasterizer::SetDynamicShaderServices(CDynamicShaderServices* services) {
  dynamicServices_ = services;
  shaderManager_.SetDynamicShaderServices(services);
}

void CD3DRasterizer::RemovePendingInstance(CMeshInstance* instance) {
  std::erase(pendingInstances_, instance);
}

// Uses meshSource_ unchecked, so callers test it first.
CShaderInterface* CD3DRasterizer::ChooseShaderFor(CMeshInstance* instance, CMeshInstance* root) {
  ShaderChoiceSubject subject;
  meshSource_->DescribeForShaderChoice(instance, root, subject);
  return shaderManager_.ChooseShader(subject);
}

void CD3DRasterizer::MakeTexturesReady(CMeshInstance* instance) {
  std::vector<CTexture*> textures;
  meshSource_->GetTextureTable(instance, textures);
  for (CTexture* texture : textures) {
    if (!texture) continue;
    // Pixels are loaded before the upload is asked for. Null entries in the texture table are
    // skipped.
    if (NeedsLoad(*texture)) texture->Load(nullptr, true);
    UploadTexture(texture);
  }
}

void CD3DRasterizer::CreateInstanceDeviceData(CMeshInstance* instance) {
  if (!meshSource_ || !instance || !meshSource_->HasMeshData(instance)) return;
  CBufferBuildMesh* mesh = meshSource_->GetBuildMesh(instance);
  std::unique_ptr<CInstanceDeviceData>& slot = meshSource_->DeviceRecordSlot(instance);
  // Queues the instance when its mesh has no device data and its slot is empty. The filled slot
  // then keeps a second call from queueing it again.
  if (mesh && !mesh->GetDeviceData() && !slot) {
    pendingInstances_.push_back(instance);
    CShaderInterface* shader = ChooseShaderFor(instance, meshSource_->GetRootInstance(instance));
    // The placeholder keeps the chosen shader until BuildTreeNow reads it, and its destructor
    // takes the instance off the queue.
    slot = std::make_unique<CPlaceholderDeviceData>(instance, shader, this);
  }
  // Runs whether or not a placeholder was made, so an instance with built buffers still gets its
  // textures.
  MakeTexturesReady(instance);
}

// Builds the meshes of the tree under `root` for the shader its placeholder
// carries, and drops the placeholders of the root and of `instance`.
void CD3DRasterizer::BuildTreeNow(CMeshInstance* root) {
  std::unique_ptr<CInstanceDeviceData>& slot = meshSource_->DeviceRecordSlot(root);
  MeshBuildTree tree;
  // The shader is read before the reset, which destroys the record holding it.
  tree.shader = slot ? slot->shader : nullptr;
  slot.reset();
  meshSource_->GetTreeMeshes(root, tree.meshes);
  bufferManager_.BuildMeshBuffers({tree});
}

// The result reads the other way round from what one might expect: true means there is nothing
// usable, such as no mesh, built data without frames, or a waiting record without a shader. False
// means buffers exist or a record with a shader is waiting.
bool CD3DRasterizer::CreateMeshDeviceData(CMeshInstance* instance) {
  if (!meshSource_ || !instance) return true;
  CMeshInstance* root = meshSource_->GetRootInstance(instance);
  CBufferBuildMesh* mesh = meshSource_->GetBuildMesh(root);
  if (!mesh) return true;
  if (const CMeshBufferData* data = mesh->GetDeviceData()) return data->frames.empty();
  std::unique_ptr<CInstanceDeviceData>& slot = meshSource_->DeviceRecordSlot(root);
  if (slot) return slot->shader == nullptr;
  CShaderInterface* shader = ChooseShaderFor(root, root);
  // This placeholder is not put on the pending list, because BuildTreeNow consumes it straight
  // away.
  slot = std::make_unique<CPlaceholderDeviceData>(root, shader, this);
  BuildTreeNow(root);
  const CMeshBufferData* data = mesh->GetDeviceData();
  return !data || data->frames.empty();
}

void CD3DRasterizer::BuildPendingMeshBuffers() {
  // With no entries in the buffer manager the queue is left as it is, for a later frame to try
  // again.
  if (pendingInstances_.empty() || !meshSource_ || bufferManager_.GetEntryCount() == 0) return;
  // The list is moved out first because resetting a slot destroys a placeholder, whose destructor
  // erases from pendingInstances_. Looping over the member itself would have its iterators
  // invalidated.
  const std::vector<CMeshInstance*> pending = std::move(pendingInstances_);
  pendingInstances_.clear();
  for (CMeshInstance* instance : pending) {
    CMeshInstance* root = meshSource_->GetRootInstance(instance);
    // A placeholder on an instance below its root carries the shader when
    // the root has none of its own.
    std::unique_ptr<CInstanceDeviceData>& rootSlot = meshSource_->DeviceRecordSlot(root);
    if (instance != root) {
      std::unique_ptr<CInstanceDeviceData>& own = meshSource_->DeviceRecordSlot(instance);
      if (!rootSlot && own) rootSlot = std::move(own);
      own.reset();
    }
    // When several queued instances share a root, the first one builds the whole tree and empties
    // the root's slot. A later one builds again just when it brings a placeholder of its own.
    if (rootSlot) BuildTreeNow(root);
  }
}

void CD3DRasterizer::DeletePendingRecords() {
  while (!pendingInstances_.empty()) {
    CMeshInstance* instance = pendingInstances_.back();
    // Popped before the reset, since the placeholder's destructor also erases from this list.
    // Testing for empty on each turn keeps the loop correct even if that removes more entries.
    pendingInstances_.pop_back();
    if (meshSource_) meshSource_->DeviceRecordSlot(instance).reset();
  }
}

// One section from either list carrying this frame's stamp is enough. An instance with no sections
// at all also counts as current.
bool CD3DRasterizer::SectionsCurrent(CMeshInstance* instance) {
  bool any = false;
  for (uint32_t list = 0; list < 2; ++list) {
    const uint32_t count = meshSource_->GetSectionCount(instance, list);
    any = any || count != 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (meshSource_->GetSectionStamp(instance, list, i) == contextFrameStamp) return true;
    }
  }
  return !any;
}

// Blend mode 3 is translucent at any alpha. Otherwise alpha must be below 1, and the flag lets
// mode two stay opaque: at alpha 0.5 such a group is opaque for DrawMeshInstance, which passes
// true, and translucent for DrawMeshPart, which passes false.
bool CD3DRasterizer::IsGroupTranslucent(const CTexture* texture, float alpha, bool blendModeTwoStaysOpaque) const {
  if (texture && (texture->material & kMaterialBlendMode3)) return true;
  if (!(alpha < 1.0f)) return false;
  return !(blendModeTwoStaysOpaque && texture && (texture->material & kMaterialBlendModeMask) == kBlendModeTwo);
}

// Gives the distance of the face's centre from the camera along its forward axis, in object space.
// Corners projecting to 9, 10 and 11 with a camera depth of 4 give 30 * 0.3333 - 4, about 6. The
// object-space camera values must belong to this instance.
float CD3DRasterizer::FaceDepth(CMeshInstance* instance, uint32_t face, float third) const {
  TVector corners[3];
  meshSource_->GetFaceCorners(instance, face, corners);
  float sum = 0.0f;
  for (const TVector& corner : corners) sum += corner.Dot(cameraForwardInObject_);
  return sum * third - cameraDepthInObject_;
}

bool CD3DRasterizer::DrawGroup(CMeshInstance* instance, uint32_t group, CTexture* texture) {
  CBufferBuildMesh* mesh = meshSource_->GetBuildMesh(instance);
  DrawBuffers buffers;
  if (!mesh || !bufferManager_.GetDrawBuffers(*mesh, group, meshSource_->GetCurrentFrame(instance), buffers)) {
    return false;
  }
  BindShader(buffers.shader, buffers.vertices, buffers.indices, meshSource_->AsTransformNode(instance), texture,
             static_cast<int32_t>(group));
  const std::vector<uint32_t>& faceStarts = mesh->GetFaceStarts();
  const std::vector<uint32_t>& vertexStarts = mesh->GetVertexStarts();
  // Both start tables hold one entry more than there are groups, so neighbouring entries subtract
  // to a group's size. The start index is in indices, hence three per face.
  GetDevice()->DrawIndexedPrimitive(PrimitiveType::TriangleList, buffers.firstVertex,
                                    vertexStarts[group + 1] - vertexStarts[group], buffers.firstFace * 3,
                                    faceStarts[group + 1] - faceStarts[group]);
  return true;
}

void CD3DRasterizer::DeferGroupFaces(CMeshInstance* instance, uint32_t group, CTexture* texture) {
  const std::vector<uint32_t>& faceStarts = meshSource_->GetBuildMesh(instance)->GetFaceStarts();
  for (uint32_t face = faceStarts[group]; face < faceStarts[group + 1]; ++face) {
    // Faces are stored with their mesh-wide number, which DrawDeferredFaces uses to look up the
    // original indices.
    meshBatch_.push_back({texture, group, face, FaceDepth(instance, face, kThirdForInstances)});
  }
}

// Bit 1 of passes draws opaque groups and bit 2 translucent ones. The result says whether a
// translucent group was met, even when bit 2 was absent, so a caller can tell that a second pass
// has work to do.
bool CD3DRasterizer::DrawMeshInstance(CMeshInstance* instance, uint32_t passes) {
  if (!inScene_ || !meshSource_ || !instance) return false;
  if (!SectionsCurrent(instance)) return false;
  CBufferBuildMesh* mesh = meshSource_->GetBuildMesh(instance);
  // An empty table would make the size() - 1 below wrap round to a huge group count.
  if (!mesh || mesh->GetVertexStarts().empty()) return false;
  meshBatch_.clear();
  // Comes before any face is deferred, because FaceDepth measures against the camera in this
  // object's space.
  SetObjectTransform(meshSource_->AsTransformNode(instance));
  const float alpha = meshSource_->GetAlpha(instance);
  const uint32_t firstListCount = meshSource_->GetSectionCount(instance, 0);
  const auto groups = static_cast<uint32_t>(mesh->GetVertexStarts().size() - 1);
  bool translucent = false;
  for (uint32_t group = 0; group < groups; ++group) {
    // When the first section list is in use, group numbers index into it, and groups past its end
    // or without this frame's stamp are skipped. With an empty list all groups are drawn.
    if (firstListCount != 0 &&
        (group >= firstListCount || meshSource_->GetSectionStamp(instance, 0, group) != contextFrameStamp)) {
      continue;
    }
    CTexture* texture = meshSource_->GetGroupTexture(instance, group);
    if (IsGroupTranslucent(texture, alpha, true)) {
      translucent = true;
      // With face sorting off the faces go down in their own order, as on
      // the software path.
      if ((passes & 2) && meshFaceAlphaSort) {
        DeferGroupFaces(instance, group, texture);
      } else if (passes & 2) {
        DrawGroup(instance, group, texture);
      }
    } else if (passes & 1) {
      DrawGroup(instance, group, texture);
    }
  }
  // Deferred faces go last, after the opaque groups of the same call, so they blend over them.
  if (!meshBatch_.empty()) DrawDeferredFaces(instance);
  return translucent;
}

void CD3DRasterizer::DrawDeferredFaces(CMeshInstance* instance) {
  // Faces of equal depth keep the order of their groups.
  std::stable_sort(meshBatch_.begin(), meshBatch_.end(), DrawsBefore);
  CBufferBuildMesh* mesh = meshSource_->GetBuildMesh(instance);
  // Buffers may still be missing here. A record waiting on the root already names a shader, so the
  // tree is built with it; otherwise CreateMeshDeviceData chooses one first.
  if (!mesh->GetDeviceData()) {
    CMeshInstance* root = meshSource_->GetRootInstance(instance);
    if (meshSource_->DeviceRecordSlot(root)) {
      BuildTreeNow(root);
    } else {
      CreateMeshDeviceData(instance);
    }
  }
  const uint32_t frame = meshSource_->GetCurrentFrame(instance);
  DrawBuffers first;
  if (!bufferManager_.GetDrawBuffers(*mesh, meshBatch_.front().group, frame, first) || !first.shader) {
    meshBatch_.clear();
    return;
  }
  // The shader of the farthest face decides for the whole batch whether indices go to the software
  // or the hardware buffer.
  const bool software = first.shader->hardware == 0;
  const auto count = static_cast<uint32_t>(meshBatch_.size());
  uint32_t firstIndex = 0;
  // One lock covers all the sorted faces. The matching UnlockIndices has to come before the draws
  // that read from the buffer.
  auto* out = static_cast<uint16_t*>(LockIndices(3 * count, firstIndex, software));
  if (!out) {
    meshBatch_.clear();
    return;
  }
  struct Run {
    uint32_t group, minIndex, maxIndex, firstRecord, records;
  };
  std::vector<Run> runs;
  const std::vector<uint16_t>& indices = mesh->GetIndices();
  const std::vector<uint32_t>& vertexStarts = mesh->GetVertexStarts();
  DrawBuffers buffers = first;
  for (uint32_t r = 0; r < count; ++r) {
    const DeferredFace& record = meshBatch_[r];
    // Neighbouring faces of one group share a run and so a draw call, without disturbing the depth
    // order. Groups 2, 2, 0, 2 give three runs, of 2, 1 and 1 faces.
    if (runs.empty() || runs.back().group != record.group) {
      bufferManager_.GetDrawBuffers(*mesh, record.group, frame, buffers);
      runs.push_back({record.group, 0xFFFFFFFFu, 0, r, 0});
    }
    Run& run = runs.back();
    for (uint32_t corner = 0; corner < 3; ++corner) {
      // Moves a mesh-wide index into the shared vertex buffer: index 57 in a group whose vertices
      // start at 50, placed at 400, becomes 407.
      const uint32_t index = indices[record.face * 3 + corner] - vertexStarts[record.group] + buffers.firstVertex;
      *out++ = static_cast<uint16_t>(index);
      run.minIndex = std::min(run.minIndex, index);
      run.maxIndex = std::max(run.maxIndex, index);
    }
    ++run.records;
  }
  UnlockIndices(software);
  // Read after the lock, which may have replaced the buffer with a larger one.
  const IndexBufferHandle streamed = GetDynamicIndexBuffer(software).buffer;
  for (const Run& run : runs) {
    if (!bufferManager_.GetDrawBuffers(*mesh, run.group, frame, buffers)) continue;
    BindShader(buffers.shader, buffers.vertices, streamed, meshSource_->AsTransformNode(instance),
               meshSource_->GetGroupTexture(instance, run.group), static_cast<int32_t>(run.group));
    // The vertex range includes both ends, hence the + 1. Each run begins three indices per
    // earlier face after the start of the locked range.
    GetDevice()->DrawIndexedPrimitive(PrimitiveType::TriangleList, run.minIndex, run.maxIndex - run.minIndex + 1,
                                      firstIndex + 3 * run.firstRecord, run.records);
  }
  meshBatch_.clear();
}

void CD3DRasterizer::DrawMeshPart(CMeshSection* section, MeshSortRecord* sortRecords) {
  if (!inScene_ || !meshSource_ || !section) return;
  CMeshInstance* instance = meshSource_->GetSectionInstance(section);
  CBufferBuildMesh* mesh = instance ? meshSource_->GetBuildMesh(instance) : nullptr;
  if (!mesh) return;
  const uint32_t group = meshSource_->GetSectionGroup(section);
  if (group + 1 >= mesh->GetFaceStarts().size()) return;
  CTexture* texture = meshSource_->GetGroupTexture(instance, group);
  // Opaque groups, a missing record list or disabled sorting all lead to an immediate draw.
  // Otherwise nothing is drawn here and the faces are handed over with their depths.
  if (!IsGroupTranslucent(texture, meshSource_->GetAlpha(instance), false) || !sortRecords || !meshFaceAlphaSort) {
    DrawGroup(instance, group, texture);
    return;
  }
  CXFormNode* node = meshSource_->AsTransformNode(instance);
  // The parts of one instance often follow each other, so the transform is set again just when the
  // object differs or is unknown. FaceDepth depends on it.
  if (!objectKnown_ || boundObject_ != node) SetObjectTransform(node);
  const std::vector<uint32_t>& faceStarts = mesh->GetFaceStarts();
  for (uint32_t face = faceStarts[group]; face < faceStarts[group + 1]; ++face) {
    meshSource_->AddDevicePartRecord(sortRecords, section, face, FaceDepth(instance, face, kThirdForParts));
  }
}

// Draws one face of a section straight from the mesh's own index buffer, without streaming any
// indices.
void CD3DRasterizer::DrawMeshSimple(CMeshSection* section, uint32_t face) {
  if (!inScene_ || !meshSource_ || !section) return;
  CMeshInstance* instance = meshSource_->GetSectionInstance(section);
  CBufferBuildMesh* mesh = instance ? meshSource_->GetBuildMesh(instance) : nullptr;
  if (!mesh) return;
  const uint32_t group = meshSource_->GetSectionGroup(section);
  const std::vector<uint32_t>& faceStarts = mesh->GetFaceStarts();
  const std::vector<uint16_t>& indices = mesh->GetIndices();
  // The group is tested first, so the table lookups after it stay in range. The face must lie
  // inside that group, and its three corners inside the index list.
  if (group + 1 >= faceStarts.size() || face < faceStarts[group] || face >= faceStarts[group + 1] ||
      face * 3 + 2 >= indices.size()) {
    return;
  }
  CTexture* texture = meshSource_->GetGroupTexture(instance, group);
  DrawBuffers buffers;
  if (!bufferManager_.GetDrawBuffers(*mesh, group, meshSource_->GetCurrentFrame(instance), buffers)) return;
  BindShader(buffers.shader, buffers.vertices, buffers.indices, meshSource_->AsTransformNode(instance), texture,
             static_cast<int32_t>(group));
  const uint16_t* corners = &indices[face * 3];
  const uint32_t smallest = std::min({corners[0], corners[1], corners[2]});
  const uint32_t largest = std::max({corners[0], corners[1], corners[2]});
  // With corners 57, 58 and 60, a group start of 50 and a buffer start of 400, the range begins at
  // 407 and spans 4 vertices. Face 103 of a group that starts at face 100 and sits at face 40 in
  // the buffer starts at index 129.
  GetDevice()->DrawIndexedPrimitive(PrimitiveType::TriangleList,
                                    smallest - mesh->GetVertexStarts()[group] + buffers.firstVertex,
                                    largest - smallest + 1, (buffers.firstFace + face - faceStarts[group]) * 3, 1);
}

void* CD3DRasterizer::LockIndices(uint32_t count, uint32_t& firstIndex, bool software) {
  IDevice* device = GetDevice();
  if (!device) return nullptr;
  // boundIndices_ is passed by reference so that Lock can correct it when it replaces a buffer
  // that is bound.
  return (software ? softwareIndices_ : hardwareIndices_).Lock(*device, count, firstIndex, boundIndices_);
}

void CD3DRasterizer::UnlockIndices(bool software) {
  if (IDevice* device = GetDevice()) (software ? softwareIndices_ : hardwareIndices_).Unlock(*device);
}

// Creates no buffer itself; the first Lock does that, at the size it needs.
void DynamicIndexBuffer::Setup(IDevice* device, uint32_t size, bool software) {
  Release(device);
  indexSize = size;
  softwareProcessing = software ? 1 : 0;
  capacity = used = 0;
  discardNext = 0;
}

// Hands out ranges one after another and starts over when the buffer is full. firstIndex counts
// indices, not bytes, and is left unset when the early exits return null.
void* DynamicIndexBuffer::Lock(IDevice& device, uint32_t count, uint32_t& firstIndex, IndexBufferHandle& bound) {
  if (count == 0) return nullptr;
  const bool wasBound = buffer != 0 && buffer == bound;
  if (buffer != 0 && capacity < count) {
    // The old buffer is unbound before its release, so the device does not go on using a released
    // handle.
    if (wasBound) device.SetIndices(0, 0);
    device.ReleaseIndexBuffer(buffer);
    buffer = 0;
  }
  if (buffer == 0) {
    // The device keeps 16-bit indices only.
    buffer = device.CreateIndexBuffer(count * 2);
    if (buffer == 0) {
      capacity = used = 0;
      // The device was already unbound above, so the caller's record of the binding must be
      // cleared to match.
      if (wasBound) bound = 0;
      return nullptr;
    }
    capacity = count;
    used = 0;
    if (wasBound) {
      device.SetIndices(buffer, 0);
      bound = buffer;
    }
  }
  LockMode mode = LockMode::NoOverwrite;
  // With capacity 300 and 240 used, a request for 60 fits exactly and starts at 240. A request for
  // 90 would reach 330, so it starts at 0 with a discard. NoOverwrite promises that ranges already
  // handed out, which the device may still be reading, stay untouched.
  if (!discardNext && used + count <= capacity) {
    firstIndex = used;
    used += count;
  } else {
    discardNext = 0;
    firstIndex = 0;
    used = count;
    mode = LockMode::Discard;
  }
  return device.LockIndexRange(buffer, firstIndex * 2, count * 2, mode);
}

void DynamicIndexBuffer::Unlock(IDevice& device) {
  if (buffer != 0) device.UnlockIndexBuffer(buffer);
}

void DynamicIndexBuffer::Release(IDevice* device) {
  // Without a device the handle is simply forgotten. The counters are reset either way, so a later
  // Lock creates a new buffer.
  if (buffer != 0 && device) device->ReleaseIndexBuffer(buffer);
  buffer = 0;
  capacity = used = 0;
}
