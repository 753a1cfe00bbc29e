/*
 * Packs the vertices and indices of many meshes into a few shared device buffers per buffer kind
 * and remembers where each group landed. BuildMeshBuffers first sorts mesh frames into batches of
 * one type, then reserves space for a whole batch and fills it under a single lock. Each mesh
 * points to a record owned by records_, while the buffers belong to entries_, indexed by type
 * number. Draw entries store buffer indices, not handles, because growing a buffer replaces its
 * handle. CreateBufferKinds has to run before building, and GetDrawBuffers turns a stored place
 * back into handles for drawing.
 */
#include "render/BufferManager.h"

#include <algorithm>
#include <cstring>

#include "framework/FileUtils.h"
#include "platform/gfx/Direct3DDisplay.h"
#include "render/ShaderInterface.h"

using namespace platform::gfx;

namespace {

// Does not return, so the functions that make buffers can hand back their handle without a failure
// value.
[[noreturn]] void FailBufferCreation() {
  DebugPrintf("%s\n", GetD3DErrorText(kErrOutOfVideoMemory));
  FatalExit("Fatal Error!", "Not Enough Video Memory for Buffers!");
}

// Render data whose group tables do not match the vertices and indices they
// index would make the fill read or write past them.
bool RenderDataConsistent(const CBufferBuildMesh& mesh) {
  const std::vector<uint32_t>& faceStarts = mesh.GetFaceStarts();
  const std::vector<uint32_t>& vertexStarts = mesh.GetVertexStarts();
  // Both tables hold one entry more than there are groups: group g runs from entry g up to, but
  // not including, entry g + 1. An empty table would make the group count, size - 1, wrap around.
  if (vertexStarts.empty() || faceStarts.size() != vertexStarts.size()) return false;
  for (size_t g = 1; g < vertexStarts.size(); ++g) {
    if (vertexStarts[g] < vertexStarts[g - 1] || faceStarts[g] < faceStarts[g - 1]) return false;
  }
  // Kept in 64 bits so that the multiplication by 3 cannot overflow.
  const uint64_t faces = faceStarts.back();
  if (vertexStarts.back() > mesh.GetVertexCorners().size() || faces * 3 > mesh.GetIndices().size()) return false;
  for (size_t i = vertexStarts.front(); i < vertexStarts.back(); ++i) {
    // A corner number is face * 3 + corner, so it has to lie below three times the end of the last
    // face.
    if (mesh.GetVertexCorners()[i] >= faces * 3) return false;
  }
  return true;
}

}  // namespace

void CBufferManager::BuildMeshBuffers(const std::vector<MeshBuildTree>& trees) {
  std::vector<Batch> batches;
  for (const MeshBuildTree& tree : trees) {
    for (CBufferBuildMesh* mesh : tree.meshes) {
      // Meshes that already have a record are skipped, so the call can be repeated with trees that
      // are partly built, and a mesh listed twice is built once.
      if (!mesh || mesh->GetDeviceData()) continue;
      auto record = std::make_unique<CMeshBufferData>(mesh);
      // A mesh without a shader or a known kind still gets its record, but one without frames.
      // GetDrawBuffers then returns false for it, and later builds skip it.
      if (tree.shader && GetBufferKind(tree.shader->GetBufferType())) {
        if (RenderDataConsistent(*mesh)) {
          AddMeshFrames(*record, *tree.shader, batches);
        } else {
          DebugPrintf("CBufferManager: Inconsistent render data, mesh left without buffers\n");
        }
      }
      // Has to happen before the batches are filled, because FillBatch and FillGroup find the
      // record through the mesh. The mesh holds a plain pointer; records_ owns the record, and
      // moving the unique_ptr does not move the record itself.
      mesh->SetDeviceData(record.get());
      records_.push_back(std::move(record));
    }
  }
  // Filling waits until the batches are complete, so that space for a batch is reserved once with
  // its final totals.
  for (Batch& batch : batches) FillBatch(batch);
}

// Needs tables that passed RenderDataConsistent, as it reads their front and back without a check.
// Each animation frame becomes a separate batch member with its own copy of the vertices and
// indices, so a mesh with 10 frames and 200 faces asks for 2000 faces, possibly spread over
// several batches.
void CBufferManager::AddMeshFrames(CMeshBufferData& record, CShaderInterface& shader, std::vector<Batch>& batches) {
  CBufferBuildMesh& mesh = *record.mesh;
  const std::vector<uint32_t>& faceStarts = mesh.GetFaceStarts();
  const std::vector<uint32_t>& vertexStarts = mesh.GetVertexStarts();
  const auto groups = static_cast<uint32_t>(vertexStarts.size() - 1);
  const uint32_t faces = faceStarts.back() - faceStarts.front();
  const uint32_t vertices = vertexStarts.back() - vertexStarts.front();
  const uint32_t type = shader.GetBufferType();
  record.frames.resize(mesh.GetFrameCount());
  for (uint32_t frame = 0; frame < mesh.GetFrameCount(); ++frame) {
    for (uint32_t group = 0; group < groups; ++group) mesh.LoadGroupTexture(group);
    const auto entry = static_cast<uint32_t>(record.drawEntries.size());
    // The buffer indices start as 0xFFFFFFFF, which no buffer has. If the batch is never filled,
    // the lookup finds no handle and the mesh counts as not drawable.
    record.drawEntries.push_back(DrawEntry{&shader, 0xFFFFFFFFu, 0xFFFFFFFFu});
    record.frames[frame].assign(groups, GroupRecord{static_cast<uint16_t>(entry), 0, 0});
    Batch* batch = nullptr;
    // First fit: the earliest batch of this type with enough faces left takes the frame. A frame
    // that is over the limit by itself still gets a batch of its own below.
    for (Batch& candidate : batches) {
      if (candidate.type == type && candidate.faces + faces <= kMaxBufferFaces) {
        batch = &candidate;
        break;
      }
    }
    // Adding a batch may move the others in memory, so the pointer is used only within this pass
    // of the loop.
    if (!batch) batch = &batches.emplace_back(Batch{type});
    batch->faces += faces;
    batch->vertices += vertices;
    batch->members.push_back(BatchMember{&mesh, entry, frame});
  }
}

void CBufferManager::FillBatch(Batch& batch) {
  BufferPlacement placement;
  // When no space can be had, the draw entries keep their 0xFFFFFFFF indices and GetDrawBuffers
  // returns false for them.
  if (!AllocateBufferSpace(batch.type, batch.faces, batch.vertices, placement)) return;
  const uint32_t stride = entries_[batch.type].kind->GetStride();
  // Fetched only after the allocation, which may have replaced the handles by growing the buffers.
  const VertexBufferHandle vertexBuffer = GetVertexBuffer(batch.type, placement.vertexBufferIndex);
  const IndexBufferHandle indexBuffer = GetIndexBuffer(batch.type, placement.indexBufferIndex);
  auto* vertexBase = static_cast<uint8_t*>(device_->LockVertexBuffer(vertexBuffer, false));
  auto* indexBase = static_cast<uint8_t*>(device_->LockIndexBuffer(indexBuffer));
  // One of the two locks may have succeeded and has to be undone before leaving.
  if (!vertexBase || !indexBase) {
    if (vertexBase) device_->UnlockVertexBuffer(vertexBuffer);
    if (indexBase) device_->UnlockIndexBuffer(indexBuffer);
    DebugPrintf("CBufferManager: Couldn't lock the buffers of a batch\n");
    return;
  }
  // The lock gives the start of the whole buffer, so the write position skips what earlier batches
  // put there. With firstVertex 100 and stride 32 it starts at byte 3200.
  uint8_t* vertexSlot = vertexBase + static_cast<size_t>(placement.firstVertex) * stride;
  auto* indexSlot = reinterpret_cast<uint16_t*>(indexBase + static_cast<size_t>(placement.firstFace) * kIndexBytesPerFace);
  // These count from the start of the buffer, not of the batch, and carry on across groups and
  // members in step with the two write positions.
  uint32_t runningVertex = placement.firstVertex, runningFace = placement.firstFace;
  for (const BatchMember& member : batch.members) {
    // The vertex source reads the current animation frame, so the frame has to be selected before
    // its groups are filled.
    member.mesh->SelectFrame(member.frame);
    DrawEntry& entry = member.mesh->GetDeviceData()->drawEntries[member.drawEntry];
    entry.vertexBufferIndex = placement.vertexBufferIndex;
    entry.indexBufferIndex = placement.indexBufferIndex;
    const auto groups = static_cast<uint32_t>(member.mesh->GetVertexStarts().size() - 1);
    for (uint32_t group = 0; group < groups; ++group) {
      FillGroup(member, group, vertexSlot, indexSlot, runningVertex, runningFace, stride);
    }
  }
  device_->UnlockVertexBuffer(vertexBuffer);
  device_->UnlockIndexBuffer(indexBuffer);
}

// Writes one group's vertices and indices and advances the four reference parameters, so that the
// next call continues where this one stopped. The members have to come in the order in which the
// batch counted them.
void CBufferManager::FillGroup(const BatchMember& member, uint32_t group, uint8_t*& vertexSlot, uint16_t*& indexSlot,
                               uint32_t& runningVertex, uint32_t& runningFace, uint32_t stride) {
  CBufferBuildMesh& mesh = *member.mesh;
  GroupRecord& record = mesh.GetDeviceData()->frames[member.frame][group];
  record.firstVertex = static_cast<uint16_t>(runningVertex);
  record.firstFace = static_cast<uint16_t>(runningFace);
  // Dereferenced without a check: BuildMeshBuffers batches only meshes whose shader type has a
  // kind.
  const CBufferInterface& kind = *GetBufferKind(mesh.GetDeviceData()->drawEntries[member.drawEntry].shader->GetBufferType());
  const std::vector<uint32_t>& corners = mesh.GetVertexCorners();
  const uint32_t firstVertex = mesh.GetVertexStarts()[group], endVertex = mesh.GetVertexStarts()[group + 1];
  for (uint32_t i = firstVertex; i < endVertex; ++i) {
    // Splits the corner number into face and corner: 14 is corner 2 of face 4.
    kind.FillVertices(mesh.GetVertexSource(), corners[i] / 3, corners[i] % 3, vertexSlot);
    vertexSlot += stride;
  }
  const std::vector<uint16_t>& indices = mesh.GetIndices();
  const size_t firstIndex = static_cast<size_t>(mesh.GetFaceStarts()[group]) * 3;
  const size_t endIndex = static_cast<size_t>(mesh.GetFaceStarts()[group + 1]) * 3;
  // Above any 16-bit index, so the first index replaces it. In a group without faces it stays
  // unused.
  uint32_t low = 65536;
  for (size_t i = firstIndex; i < endIndex; ++i) low = std::min<uint32_t>(low, indices[i]);
  // Moves the indices from the mesh's numbering to the buffer's: the group's lowest index lands on
  // its first vertex. Indices 10, 11, 12 with runningVertex 100 become 100, 101, 102.
  for (size_t i = firstIndex; i < endIndex; ++i) {
    *indexSlot++ = static_cast<uint16_t>(indices[i] - low + runningVertex);
  }
  runningFace += mesh.GetFaceStarts()[group + 1] - mesh.GetFaceStarts()[group];
  // Advanced only after the indices are written, as they need the group's starting vertex.
  runningVertex += endVertex - firstVertex;
}

bool CBufferManager::GetDrawBuffers(const CBufferBuildMesh& mesh, uint32_t group, uint32_t frame,
                                    DrawBuffers& out) const {
  const CMeshBufferData* record = mesh.GetDeviceData();
  // False for a mesh that was not built, and for a group or frame out of range; out is left
  // untouched in these cases.
  if (!record || frame >= record->frames.size() || group >= record->frames[frame].size()) return false;
  const GroupRecord& groupRecord = record->frames[frame][group];
  const DrawEntry& entry = record->drawEntries[groupRecord.drawEntry];
  const uint32_t type = entry.shader->GetBufferType();
  // Handles are looked up afresh on each call, since a later build may have grown the buffer and
  // released the old handle.
  out.vertices = GetVertexBuffer(type, entry.vertexBufferIndex);
  out.indices = GetIndexBuffer(type, entry.indexBufferIndex);
  if (out.vertices == 0 || out.indices == 0) return false;
  out.firstVertex = groupRecord.firstVertex;
  out.firstFace = groupRecord.firstFace;
  out.shader = entry.shader;
  return true;
}

// Drops the mesh's record and clears its pointer first, so that it does not dangle. The used
// counts are not changed here, so the space in the shared buffers is not handed out again. A mesh
// without a record is left alone.
void CBufferManager::ReleaseMeshData(CBufferBuildMesh* mesh) {
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if ((*it)->mesh != mesh) continue;
    mesh->SetDeviceData(nullptr);
    records_.erase(it);
    return;
  }
}

void CBufferManager::CreateBufferKinds(IDevice* device) {
  // Comes before the new device is stored, so that existing buffers are released through the
  // device that made them.
  ReleaseAll();
  device_ = device;
  for (auto& kind : CreateAllBufferKinds()) {
    BufferEntry entry;
    entry.kind = std::move(kind);
    // The position in entries_ becomes the type number, relying on the order CreateAllBufferKinds
    // returns.
    entries_.push_back(std::move(entry));
  }
}

CBufferInterface* CBufferManager::GetBufferKind(uint32_t type) const {
  return type < entries_.size() ? entries_[type].kind.get() : nullptr;
}

VertexBufferHandle CBufferManager::MakeVertexBuffer(const CBufferInterface& kind, uint32_t vertices) {
  // Software processing makes no difference to how the buffer is kept here;
  // the kind's flag only matters to the processing mode the shader sets.
  const VertexBufferHandle buffer = device_->CreateVertexBuffer(vertices * kind.GetStride(), kind.GetVertexFormat(), false);
  if (buffer == 0) FailBufferCreation();
  return buffer;
}

IndexBufferHandle CBufferManager::MakeIndexBuffer(uint32_t faces) {
  const IndexBufferHandle buffer = device_->CreateIndexBuffer(faces * kIndexBytesPerFace);
  if (buffer == 0) FailBufferCreation();
  return buffer;
}

// Finds room in the first buffer that stays below the limit, and grows it to the exact new size.
// With 1000 vertices used and 200 wanted, a buffer of 1200 replaces the old one, and the new
// vertices start at 1000. The buffer keeps its index, so draw entries filled earlier stay valid.
bool CBufferManager::PlaceVertices(BufferEntry& entry, uint32_t vertices, BufferPlacement& out) {
  const uint32_t stride = entry.kind->GetStride();
  for (size_t i = 0; i < entry.vertexBuffers.size(); ++i) {
    const uint32_t used = entry.usedVertices[i];
    if (used + vertices >= kMaxBufferVertices) continue;
    // Growing means a new buffer holding a copy of what the old one held.
    const VertexBufferHandle grown = MakeVertexBuffer(*entry.kind, used + vertices);
    void* from = device_->LockVertexBuffer(entry.vertexBuffers[i], false);
    void* to = from ? device_->LockVertexBuffer(grown, false) : nullptr;
    // The second lock is tried only after the first succeeded, so this one test covers both
    // failures. The old buffer and its used count stay as they were.
    if (!to) {
      if (from) device_->UnlockVertexBuffer(entry.vertexBuffers[i]);
      device_->ReleaseVertexBuffer(grown);
      DebugPrintf("CBufferManager: Couldn't lock a vertex buffer to grow it\n");
      return false;
    }
    // Copies just the used part; the space behind it is for the caller to fill.
    std::memcpy(to, from, static_cast<size_t>(used) * stride);
    device_->UnlockVertexBuffer(entry.vertexBuffers[i]);
    device_->UnlockVertexBuffer(grown);
    device_->ReleaseVertexBuffer(entry.vertexBuffers[i]);
    entry.vertexBuffers[i] = grown;
    entry.usedVertices[i] = used + vertices;
    out.vertexBufferIndex = static_cast<uint32_t>(i);
    out.firstVertex = used;
    return true;
  }
  // No buffer had room, so a new one is made at exactly the wanted size, even when that alone
  // reaches the limit. Handles and used counts are parallel lists and have to grow together.
  entry.vertexBuffers.push_back(MakeVertexBuffer(*entry.kind, vertices));
  entry.usedVertices.push_back(vertices);
  out.vertexBufferIndex = static_cast<uint32_t>(entry.vertexBuffers.size() - 1);
  out.firstVertex = 0;
  return true;
}

// The same scheme as PlaceVertices, counted in faces. Vertices and faces are placed separately, so
// a batch may get vertex buffer 0 and index buffer 1; this is why placements keep two indices.
bool CBufferManager::PlaceFaces(BufferEntry& entry, uint32_t faces, BufferPlacement& out) {
  for (size_t i = 0; i < entry.indexBuffers.size(); ++i) {
    const uint32_t used = entry.usedFaces[i];
    // A sum equal to the limit does not fit here, although a batch may reach it; such a batch gets
    // a buffer of its own.
    if (used + faces >= kMaxBufferFaces) continue;
    const IndexBufferHandle grown = MakeIndexBuffer(used + faces);
    void* from = device_->LockIndexBuffer(entry.indexBuffers[i]);
    void* to = from ? device_->LockIndexBuffer(grown) : nullptr;
    if (!to) {
      if (from) device_->UnlockIndexBuffer(entry.indexBuffers[i]);
      device_->ReleaseIndexBuffer(grown);
      DebugPrintf("CBufferManager: Couldn't lock an index buffer to grow it\n");
      return false;
    }
    std::memcpy(to, from, static_cast<size_t>(used) * kIndexBytesPerFace);
    device_->UnlockIndexBuffer(entry.indexBuffers[i]);
    device_->UnlockIndexBuffer(grown);
    device_->ReleaseIndexBuffer(entry.indexBuffers[i]);
    entry.indexBuffers[i] = grown;
    entry.usedFaces[i] = used + faces;
    out.indexBufferIndex = static_cast<uint32_t>(i);
    out.firstFace = used;
    return true;
  }
  entry.indexBuffers.push_back(MakeIndexBuffer(faces));
  entry.usedFaces.push_back(faces);
  out.indexBufferIndex = static_cast<uint32_t>(entry.indexBuffers.size() - 1);
  out.firstFace = 0;
  return true;
}

bool CBufferManager::AllocateBufferSpace(uint32_t type, uint32_t faces, uint32_t vertices, BufferPlacement& out) {
  if (!device_ || type >= entries_.size()) return false;
  BufferEntry& entry = entries_[type];
  // Filled locally first, so that the caller's placement changes only when both parts succeeded.
  BufferPlacement placement;
  if (!PlaceVertices(entry, vertices, placement)) return false;
  if (!PlaceFaces(entry, faces, placement)) return false;
  out = placement;
  return true;
}

// 0 stands for no buffer. The range check also catches the 0xFFFFFFFF of draw entries that were
// never filled.
VertexBufferHandle CBufferManager::GetVertexBuffer(uint32_t type, uint32_t index) const {
  if (type >= entries_.size() || index >= entries_[type].vertexBuffers.size()) return 0;
  return entries_[type].vertexBuffers[index];
}

IndexBufferHandle CBufferManager::GetIndexBuffer(uint32_t type, uint32_t index) const {
  if (type >= entries_.size() || index >= entries_[type].indexBuffers.size()) return 0;
  return entries_[type].indexBuffers[index];
}

size_t CBufferManager::GetVertexBufferCount(uint32_t type) const {
  return type < entries_.size() ? entries_[type].vertexBuffers.size() : 0;
}

size_t CBufferManager::GetIndexBufferCount(uint32_t type) const {
  return type < entries_.size() ? entries_[type].indexBuffers.size() : 0;
}

// Empties the buffers but keeps the kinds and the device, so BuildMeshBuffers can run again
// afterwards.
void CBufferManager::ReleaseMeshBuffers() {
  for (auto& record : records_) {
    // The meshes outlive their records here, so their pointers are cleared before the records are
    // destroyed.
    if (record->mesh) record->mesh->SetDeviceData(nullptr);
  }
  records_.clear();
  for (BufferEntry& entry : entries_) {
    if (device_) {
      for (VertexBufferHandle buffer : entry.vertexBuffers) device_->ReleaseVertexBuffer(buffer);
      for (IndexBufferHandle buffer : entry.indexBuffers) device_->ReleaseIndexBuffer(buffer);
    }
    entry.vertexBuffers.clear();
    entry.usedVertices.clear();
    entry.indexBuffers.clear();
    entry.usedFaces.clear();
  }
}

// Also drops the kinds. With entries_ empty no type is valid, so nothing can be built until
// CreateBufferKinds runs again.
void CBufferManager::ReleaseAll() {
  ReleaseMeshBuffers();
  entries_.clear();
}
