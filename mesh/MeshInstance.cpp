/*
 * Builds a placed mesh into a tree of instances, animates its textures, chooses its detail level
 * and places its nodes in the world. Init binds the mesh, then makes bones, vertex fetch and
 * linked children in that order; each child runs its own Init with this instance as owner, so a
 * subtree is complete before its owner goes on. Work for the whole tree, such as lightmaps, device
 * data and idle sequences, is started by the instance without an owner. Afterwards EvaluateLocal
 * reads the current sequence and its time from the operand stack and turns them into texture
 * replacements and texture matrices. Mesh data is shared between instances, while the slot table
 * of replaced textures is copied per instance.
 */
#include "mesh/MeshInstance.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/Settings.h"
#include "mesh/AnimSequence.h"
#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshNode.h"
#include "mesh/PatchLodState.h"
#include "mesh/PatchSet.h"
#include "mesh/Skeleton.h"
#include "mesh/VertexFetchInterface.h"
#include "mesh/XFormOperandStack.h"
#include "render/Texture.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

constexpr uint32_t kMeshClassLod = 0x1;
constexpr uint32_t kMeshClassInternal = 0x4;
constexpr size_t kSwapNameSize = 64;
constexpr size_t kSwapCountOffset = 64;
constexpr size_t kSwapSlotOffset = 68;
constexpr size_t kSwapFlagsOffset = 72;
constexpr size_t kBoneNameInNode = 59;
constexpr float kRelightStartMinimum = 0.05f;
constexpr float kRelightStartMaximum = 1.0f;

bool IsLodMesh(const MeshData* mesh) { return mesh != nullptr && (mesh->flags & kMeshClassLod) != 0; }

// Copies instead of casting, because the node data is a plain byte array with no alignment
// promise. The caller must know that offset + 4 lies within the data.
uint32_t ReadU32(const uint8_t* data, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, data + offset, 4);
  return value;
}

void WriteU32(uint8_t* data, size_t offset, uint32_t value) { std::memcpy(data + offset, &value, 4); }

// These readers do no bounds checks. They rely on CreateTextureSlots, which keeps a set only when
// its head and its whole variant table fit in the node data.
uint32_t SwapVariantCount(const TextureSwapSlot& slot) { return ReadU32(slot.set, kSwapCountOffset); }
uint32_t SwapTextureSlot(const TextureSwapSlot& slot) { return ReadU32(slot.set, kSwapSlotOffset); }
uint32_t SwapFlags(const TextureSwapSlot& slot) { return ReadU32(slot.set, kSwapFlagsOffset); }
// The variant must be below SwapVariantCount.
uint32_t SwapTextureIndex(const TextureSwapSlot& slot, uint32_t variant) {
  return ReadU32(slot.set, kTextureSwapSetHeadSize + 4 * size_t{variant});
}

// Stops at the limit or at the first zero byte, so a fixed-size name field that fills all its
// bytes needs no terminator. The cast to unsigned char keeps bytes above 127 valid as an argument
// of tolower.
std::string Lowered(const char* text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < limit && text[i] != '\0'; ++i)
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[i]))));
  return out;
}

COrientation Identity() {
  COrientation frame;
  frame.SetIdentity();
  return frame;
}

COrientation NodeRecordFrame(const MeshNode& node) {
  COrientation frame;
  std::copy(std::begin(node.rotation), std::end(node.rotation), std::begin(frame.matrix.m));
  frame.position = node.position;
  return frame;
}

// Maps scenery detail to 0, 1 or 2 levels of bias: detail 1.0 gives 0, detail 0.4 gives 1.2 and so
// 1, detail 0 gives 2. Detail above 1 and a NaN both fail the test for a positive bias and give 0.
int LodBiasFromSettings() {
  const CSettings* settings = GetSettings();
  if (settings == nullptr) return 0;
  const float bias = (1.0f - settings->Display().sceneryDetail) * 2.0f;
  if (!(bias > 0.0f)) return 0;
  return std::min(2, static_cast<int>(bias));
}

}  // namespace

MeshInstanceHooks& GetMeshInstanceHooks() {
  static MeshInstanceHooks hooks;
  return hooks;
}

// Being a function-local static, the list is made on first use, whatever the order in which other
// statics are set up.
std::list<CMeshInstance*>& GetDynamicLitMeshList() {
  static std::list<CMeshInstance*> list;
  return list;
}

// ---------------------------------------------------------------- lifetime

CMeshInstance::CMeshInstance() : lodBias_(LodBiasFromSettings()) {}

CMeshInstance::~CMeshInstance() {
  // The dynamic-lighting list must never hold a destroyed instance.
  if (owner_ == nullptr) EnableDynamicLighting(false, true);
  // An owned instance skips the recursive call above, so it leaves the list here if it is still
  // marked.
  if (dynamicLit_) EnableDynamicLighting(false, false);
  worldPositions_.clear();
  worldFaceNormals_.clear();
  // Children go while this instance's bones still exist, since a child can be attached to one of
  // those bones or point at the same bone array.
  for (LinkedInstance& child : linked_) child.instance.reset();
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  if (hooks.releaseLayer) {
    // Releasing a layer takes it out of this list, so walk a copy.
    const std::list<CMeshLayer*> layers = layers_;
    for (CMeshLayer* layer : layers) hooks.releaseLayer(layer);
  }
  layers_.clear();
  if (hooks.releaseLight) {
    for (const LightEntry& entry : lightEntries_) hooks.releaseLight(entry.light);
  }
  lightEntries_.clear();
  // The hook still gets a complete object apart from its children, layers and light entries, which
  // are already gone; bones, colours and vertex fetch are freed after it.
  if (hooks.releaseRendererState) hooks.releaseRendererState(*this);
  terrainPolygons_.reset();
  terrainPolygonCount_ = 0;
  textureOverrides_.clear();
  patchLod_.reset();
  ownedBones_.reset();
  // bones_ may point at the owner's array, so it is just cleared; ownedBones_ is what frees
  // memory.
  bones_ = nullptr;
  vertexFetch_.reset();
  colours_.reset();
  // Operands that still point into this instance's sequence table go first.
  ClearOperands(false);
}

void CMeshInstance::AdoptTerrainPolygons(std::unique_ptr<CTerrainPolygon[]> polygons, uint32_t count) {
  terrainPolygons_ = std::move(polygons);
  // A null array forces the count to 0, whatever the caller passed.
  terrainPolygonCount_ = terrainPolygons_ ? count : 0;
}

const char* CMeshInstance::GetName() const { return mesh_ != nullptr ? mesh_->name.c_str() : nullptr; }

void CMeshInstance::ForEachChild(const std::function<void(CMeshInstance&)>& visit) {
  for (LinkedInstance& child : linked_) {
    if (child.instance != nullptr) visit(*child.instance);
  }
}

// Run it once per instance: linked_, swapSlots_ and the texture lists are appended to, not
// cleared. The mesh is kept as a plain pointer and must outlive the instance. With a null mesh the
// instance is just placed, and has no vertex fetch, children or detail list.
void CMeshInstance::Init(MeshData* mesh, const COrientation* local, CMeshInstance* owner) {
  owner_ = owner;
  mesh_ = mesh;
  SetLocalMatrix(local != nullptr ? *local : Identity(), true);
  if (mesh_ == nullptr) return;
  if (UsesLocalAsWorld() && !mesh_->allFaceNormals.empty() && owner_ == nullptr) useMeshAsWorld_ = true;

  // The tracks of a skinned mesh are handed to its bones by name in CreateBoneInstances, so the
  // instance itself takes the first track that has weight keys, if there is one. A mesh without a
  // skeleton takes its first track.
  if (GetMeshSkeleton(*mesh_) != nullptr) {
    CreateBoneInstances();
    if (mesh_->keyTracks != nullptr) {
      for (KeyTrack& track : mesh_->keyTracks->Tracks()) {
        if (!track.WeightKeys().empty()) {
          SetKeyTrack(&track);
          break;
        }
      }
    }
  } else if (mesh_->keyTracks != nullptr && !mesh_->keyTracks->Tracks().empty()) {
    SetKeyTrack(&mesh_->keyTracks->Tracks().front());
  }
  patchLod_.reset();
  if (PatchSet* patches = GetMeshPatchSet(*mesh_)) {
    patchLod_ = std::make_unique<PatchLodState>();
    patchLod_->Init(patches, this, kPatchBendThreshold, true);
  }
  // Depends on the bones made or borrowed above. A skinned linked mesh that could not share its
  // owner's bones has bones_ null here and gets the rigid fetch.
  if (bones_ != nullptr) {
    vertexFetch_ = std::make_unique<CBlendedVertexFetchInterface>(*this);
  } else {
    vertexFetch_ = std::make_unique<CRigidVertexFetchInterface>(*this);
  }

  // The children must exist before SetupLods, which looks through them for detail versions.
  CreateLinkedInstances();
  SetupLods();
  ReadSequenceTable();
  // An owned instance becomes an animation root as well when ReadSequenceTable finds a table of
  // its own.
  if (owner_ == nullptr) SetAnimationRoot(true);
  CreateTextureSlots();
  if (owner_ == nullptr) InvalidateWorld();
  frozen_ = 0;
  CreateNodeLights();
  RegisterReflections();

  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  // By now all descendants have been set up, so the hooks see the finished tree. Owned instances
  // skip this block; the idle start and the relight interval reach them by recursion.
  if (owner_ == nullptr) {
    if (hooks.loadLightmaps) hooks.loadLightmaps(*this);
    StartIdleSequences();
    const bool perCorner = hooks.createDeviceData ? hooks.createDeviceData(*this) : false;
    EnableVertexColors(perCorner);
    SetRelightInterval(true, kRelightStartMinimum, kRelightStartMaximum, true);
  }
  activeInstance_ = this;
}

// Each failure returns before Init, so a false result leaves the instance as it was.
bool CMeshInstance::InitByName(const char* meshName, const COrientation* local, CMeshInstance* owner) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (registry == nullptr || meshName == nullptr) return false;
  const ResourceHandle handle = registry->GetIndex(meshName);
  // Only a mesh resource may be taken for a mesh.
  if ((registry->GetType(handle) & kResourceTypeMask) != kResourceMesh) return false;
  auto* mesh = static_cast<MeshData*>(registry->GetObject(handle));
  if (mesh == nullptr) return false;
  Init(mesh, local, owner);
  return true;
}

void CMeshInstance::ReadSequenceTable() {
  for (const MeshNode& node : mesh_->nodes) {
    if (node.type != kNodeAnimSequences) continue;
    auto table = std::make_unique<AnimSequenceTable>();
    ByteReader reader(node.Data(), node.DataSize());
    if (table->Read(reader)) {
      SetAnimationRoot(true);
      sequences_ = std::move(table);
    }
    // The first sequence node decides, even when it could not be read; in that case sequences_
    // stays null and later sequence nodes are not tried.
    return;
  }
}

void CMeshInstance::CreateTextureSlots() {
  for (MeshNode& node : mesh_->nodes) {
    // The size test must come before the head is read, and it also keeps the subtraction in the
    // variant check below from wrapping around.
    if (node.type != kNodeTextureSwapSet || node.DataSize() < kTextureSwapSetHeadSize) continue;
    TextureSwapSlot slot;
    // The slot points into the mesh's own node data, so that buffer must not be moved or resized
    // while instances use it.
    slot.set = node.data.data();
    // A set whose variant table runs past its data is not used.
    if (SwapVariantCount(slot) > (node.DataSize() - kTextureSwapSetHeadSize) / 4) continue;
    swapSlots_.push_back(slot);
  }
  const MeshData* textureOwner = mesh_->textureOwner != nullptr ? mesh_->textureOwner : mesh_;
  for (uint32_t s = 0; s < textureOwner->slotTextures.size(); ++s) {
    // Pushed before the checks that skip a slot, so that textureMatrices_ is indexed by texture
    // slot. Slots without a readable track keep the identity.
    textureMatrices_.push_back(Identity());
    CTexture* texture = textureOwner->slotTextures[s];
    if (texture == nullptr || texture->track.empty()) continue;
    auto track = std::make_unique<KeyTrack>();
    ByteReader reader(texture->track.data(), texture->track.size());
    if (!track->Read(reader)) continue;
    // These two lists grow together: entry i of textureTracks_ animates the slot in entry i of
    // animatedTextures_.
    animatedTextures_.push_back(s);
    textureTracks_.push_back(std::move(track));
  }
}

void CMeshInstance::RegisterReflections() {
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  if (!hooks.registerReflection) return;
  bool reflectionSeen = false;
  for (uint32_t k = 0; k < mesh_->NodeCount(); ++k) {
    const MeshNode& node = mesh_->nodes[k];
    // The match is case-sensitive and finds the words anywhere in the node text. A box volume
    // whose text holds both words is registered both ways.
    const std::string text = mesh_->GetNodeText(k) != nullptr ? mesh_->GetNodeText(k) : "";
    if (node.type == kNodeBoxVolume && text.find("refract") != std::string::npos) {
      hooks.registerReflection(*this, k, true);
      refractive_ = 1;
    }
    // The first node that mentions a reflection ends the search even when it is not a box volume;
    // reflectionIndex_ then stays -1.
    if (!reflectionSeen && text.find("reflection") != std::string::npos) {
      reflectionSeen = true;
      if (node.type == kNodeBoxVolume) reflectionIndex_ = hooks.registerReflection(*this, k, false);
    }
  }
}

void CMeshInstance::StartIdleSequences() {
  if (sequences_ != nullptr) {
    if (const AnimSequence* idle = sequences_->Find("idle")) PlayKeySequence(idle, 0.0f, 0.0f, true, 1.0f);
  }
  ForEachChild([](CMeshInstance& child) { child.StartIdleSequences(); });
}

CMeshInstance* CMeshInstance::GetRootInstance() {
  CMeshInstance* instance = this;
  while (instance->owner_ != nullptr) instance = instance->owner_;
  return instance;
}

// Searches depth first, testing this instance before its children, and ignores case. With contains
// set, an empty name matches the first instance that has a mesh.
CMeshInstance* CMeshInstance::FindInstance(const char* name, bool contains) {
  if (name == nullptr) return nullptr;
  if (mesh_ != nullptr) {
    const std::string own = Lowered(mesh_->name.c_str(), mesh_->name.size());
    const std::string wanted = Lowered(name, std::strlen(name));
    if (contains ? own.find(wanted) != std::string::npos : own == wanted) return this;
  }
  for (LinkedInstance& child : linked_) {
    if (child.instance == nullptr) continue;
    if (CMeshInstance* found = child.instance->FindInstance(name, contains)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------- children

void CMeshInstance::CreateLinkedInstances() {
  for (uint32_t i = 0; i < mesh_->LinkedMeshCount() && i < mesh_->linkedMeshes.size(); ++i) {
    MeshData* linkedMesh = mesh_->linkedMeshes[i].get();
    LinkedInstance entry;
    entry.node = mesh_->linkedMeshNodes[i];
    // A missing or internal mesh still gets an entry, without an instance, so that linked_ keeps
    // the same indices as linkedMeshes. Code that walks linked_ must therefore test for null.
    if (linkedMesh == nullptr || (linkedMesh->flags & kMeshClassInternal) != 0) {
      linked_.push_back(std::move(entry));
      continue;
    }
    entry.instance = std::make_unique<CMeshInstance>();
    CMeshInstance& child = *entry.instance;
    // The entry is moved into the list before Init runs. The child lives on the heap, so the
    // reference stays valid, but its node has to be read back from linked_ afterwards.
    linked_.push_back(std::move(entry));
    child.Init(linkedMesh, nullptr, this);
    AttachLinkedChild(child, linked_.back().node);
  }
}

// Tries the bone named in the node's data first, then falls back to this instance with the same
// frame when there are no bones, no data or no such bone. A node index out of range attaches the
// child without a frame.
void CMeshInstance::AttachLinkedChild(CMeshInstance& child, uint32_t node) {
  if (node >= mesh_->NodeCount()) {
    AttachChild(&child, nullptr);
    return;
  }
  const MeshNode& record = mesh_->nodes[node];
  const COrientation frame = NodeRecordFrame(record);
  if (bones_ != nullptr && skeleton_ != nullptr && record.DataSize() > 0) {
    char boneName[kBoneNameSize] = {};
    // Data of exactly kBoneNameSize bytes is taken whole as the name. Other sizes are cut at 59
    // bytes, so a 20-byte record gives all 20 and the zeroed buffer supplies the terminator.
    const size_t take = record.DataSize() == kBoneNameSize ? kBoneNameSize : std::min<size_t>(record.DataSize(), kBoneNameInNode);
    std::memcpy(boneName, record.Data(), take);
    const int bone = skeleton_->FindBone(boneName);
    if (bone >= 0) {
      bones_[bone].AttachChild(&child, &frame);
      return;
    }
  }
  AttachChild(&child, &frame);
}

void CMeshInstance::CreateBoneInstances() {
  SkeletonData* skeleton = GetMeshSkeleton(*mesh_);
  if (skeleton == nullptr) return;
  if (owner_ != nullptr && mesh_->owner != nullptr) {
    // A linked mesh of a skinned owner moves with the owner's bones; its
    // weights may only name bones the owner has.
    if (owner_->bones_ != nullptr && owner_->skeleton_ != nullptr &&
        skeleton->GetBoneCount() <= owner_->skeleton_->GetBoneCount()) {
      skeleton_ = skeleton;
      bones_ = owner_->bones_;
    }
    // Returns even when the owner's skeleton has too few bones. skeleton_ and bones_ then stay
    // null, and the mesh's nodes follow the instance itself.
    return;
  }
  skeleton_ = skeleton;
  const uint32_t count = skeleton->GetBoneCount();
  if (count == 0) return;
  ownedBones_ = std::make_unique<CSkeletonNodeInstance[]>(count);
  bones_ = ownedBones_.get();
  for (uint32_t b = 0; b < count; ++b) {
    const BoneRecord& record = skeleton->GetBone(b);
    CSkeletonNodeInstance& bone = bones_[b];
    bone.Bind(this, static_cast<int>(b));
    const COrientation rest = record.RestFrame();
    // The whole array exists before the loop, so a parent may come before or after its child in
    // the skeleton. Bones without a parent hang from the instance; other parent indices must be
    // below the bone count.
    CXFormNode* parent = record.parent != kNoBone ? static_cast<CXFormNode*>(&bones_[record.parent]) : this;
    parent->AttachChild(&bone, &rest);
    if (mesh_->keyTracks == nullptr) continue;
    for (KeyTrack& track : mesh_->keyTracks->Tracks()) {
      // The first track with the bone's name wins. The comparison is bounded, so a record name
      // that fills its field needs no terminator.
      if (std::strncmp(track.GetName(), record.name, kBoneNameSize) == 0) {
        bone.SetKeyTrack(&track);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------- appearance

void CMeshInstance::SetVisible(bool visible, bool recursive) {
  hidden_ = visible ? 0 : 1;
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.SetVisible(visible, true); });
}

// Clamps instead of rejecting: with 5 frames, 9 becomes 4 and -1 becomes 0. Without a mesh or
// frames the result is 0.
void CMeshInstance::SetFrame(int frame) {
  const int last = mesh_ != nullptr && mesh_->frameCount > 0 ? static_cast<int>(mesh_->frameCount) - 1 : 0;
  frame_ = static_cast<uint32_t>(std::clamp(frame, 0, last));
}

// The index is into the full texture list, which swap variants use, and not into the slot table
// that GetTexture reads.
CTexture* CMeshInstance::GetMeshTexture(uint32_t index) const {
  if (mesh_ == nullptr) return nullptr;
  const MeshData* owner = mesh_->textureOwner != nullptr ? mesh_->textureOwner : mesh_;
  return index < owner->textures.size() ? owner->textures[index] : nullptr;
}

CTexture* CMeshInstance::GetTexture(uint32_t slot) const {
  // Once the override table exists it answers for all slots, so a null entry in it means no
  // texture and does not fall back to the mesh.
  if (!textureOverrides_.empty()) return slot < textureOverrides_.size() ? textureOverrides_[slot] : nullptr;
  if (mesh_ == nullptr) return nullptr;
  const MeshData* owner = mesh_->textureOwner != nullptr ? mesh_->textureOwner : mesh_;
  return slot < owner->slotTextures.size() ? owner->slotTextures[slot] : nullptr;
}

CTexture* CMeshInstance::GetFaceTexture(uint32_t face) const {
  if (mesh_ == nullptr || face >= mesh_->faceTextures.size()) return nullptr;
  const uint32_t slot = mesh_->faceTextures[face].textureSlot;
  return slot == kMeshNone ? nullptr : GetTexture(slot);
}

void CMeshInstance::ReplaceTexture(uint32_t slot, CTexture* texture) {
  if (mesh_ == nullptr) return;
  if (textureOverrides_.empty()) {
    const MeshData* owner = mesh_->textureOwner != nullptr ? mesh_->textureOwner : mesh_;
    // The first replacement copies the whole slot table, so the slots that are not replaced keep
    // the mesh's textures.
    textureOverrides_ = owner->slotTextures;
  }
  if (slot >= textureOverrides_.size()) return;
  const CTexture* old = textureOverrides_[slot];
  const bool oldUnlit = old != nullptr && (old->flags & kTextureUnlit) != 0;
  const bool newUnlit = texture != nullptr && (texture->flags & kTextureUnlit) != 0;
  textureOverrides_[slot] = texture;
  // Runs after the new texture is stored, so that a lookup made during the refresh finds it. A
  // change between two lit or two unlit textures needs no refresh.
  if (oldUnlit != newUnlit) RefreshSlotFaces(slot, newUnlit);
}

// Here slot counts swap sets, not texture slots; the set itself names the texture slot to replace.
// Children get the same numbers and test them against their own sets, so a set missing here does
// not stop the recursion.
void CMeshInstance::SetTextureSwap(uint32_t slot, uint32_t variant, bool recursive) {
  if (slot < swapSlots_.size() && variant < SwapVariantCount(swapSlots_[slot])) {
    TextureSwapSlot& swap = swapSlots_[slot];
    // The flag keeps UpdateTextureSwaps from putting the original texture back. It is written into
    // the mesh's node data and is therefore seen by the other instances of the mesh. A sequence
    // that drives the set still changes its variant.
    WriteU32(swap.set, kSwapFlagsOffset, SwapFlags(swap) | kTextureSwapKeepVariant);
    swap.variant = variant;
    ReplaceTexture(SwapTextureSlot(swap), GetMeshTexture(SwapTextureIndex(swap, variant)));
  }
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.SetTextureSwap(slot, variant, true); });
}

// Finds the first set whose name contains the text, ignoring case. Empty text matches set 0 if
// there is one.
int CMeshInstance::FindTextureSwap(const char* text) const {
  if (text == nullptr) return -1;
  const std::string wanted = Lowered(text, std::strlen(text));
  for (size_t s = 0; s < swapSlots_.size(); ++s) {
    const std::string name = Lowered(reinterpret_cast<const char*>(swapSlots_[s].set), kSwapNameSize);
    if (name.find(wanted) != std::string::npos) return static_cast<int>(s);
  }
  return -1;
}

const AnimSequence* CMeshInstance::PlayAnimation(const char* name, bool restart) {
  if (sequences_ == nullptr) return nullptr;
  const AnimSequence* sequence = sequences_->Find(name);
  if (sequence == nullptr) return nullptr;
  if (restart) {
    PlayKeySequence(sequence, 0.0f, 0.0f, true, 1.0f);
  } else if (OperandStack().GetCurrentSequence() != sequence) {
    // A change without restart carries the current time over to the new sequence. If the same
    // sequence is already current, nothing is touched and it is still returned.
    PlayKeySequence(sequence, OperandStack().GetCurrentTime(), 0.0f, true, 1.0f);
  }
  return sequence;
}

// With no current sequence, swaps and texture matrices are not touched and keep their last values.
void CMeshInstance::EvaluateLocal() {
  UpdateAnimatedAlpha();
  if (const AnimSequence* sequence = OperandStack().GetCurrentSequence()) {
    const float time = OperandStack().GetCurrentTime();
    UpdateTextureSwaps(*sequence, time);
    if (!animatedTextures_.empty()) UpdateTextureTracks(*sequence, time);
  }
  CXFormNode::EvaluateLocal();
}

// Works in two passes: the sequence's swap ranges first pick variants and mark their sets as
// driven, then sets that are neither driven nor flagged to keep their variant go back to the
// mesh's texture.
void CMeshInstance::UpdateTextureSwaps(const AnimSequence& sequence, float time) {
  for (TextureSwapSlot& slot : swapSlots_) slot.driven = 0;
  for (uint32_t n = 0;; ++n) {
    const AnimSequence* range = sequence.FindChild(AnimSequence::kTextureSwap, n);
    if (range == nullptr) break;
    const uint32_t s = range->argument;
    if (s == kMeshNone || s >= swapSlots_.size()) continue;
    TextureSwapSlot& slot = swapSlots_[s];
    // Marked before the limit is tested, so a range with nothing to show leaves the set as it is
    // instead of resetting it.
    slot.driven = 1;
    // The sum is made in 64 bits so that a large start and count cannot wrap. The limit is
    // exclusive, bounded by both the range and the variant table.
    const uint64_t limit = std::min<uint64_t>(uint64_t{range->startFrame} + range->frameCount, SwapVariantCount(slot));
    if (limit == 0) continue;
    // For start 2, count 4, 0.5 cycles per second and a wrapped time of 1.5 s, steps is 3 and the
    // variant is 5. If the set has just 5 variants, the limit is 5 and the variant becomes 4.
    const float steps = range->WrapTime(time) * range->cyclesPerSecond * static_cast<float>(range->frameCount);
    uint64_t variant = uint64_t{range->startFrame} + (steps > 0.0f ? static_cast<uint64_t>(steps) : 0);
    if (variant >= limit) variant = limit - 1;
    slot.variant = static_cast<uint32_t>(variant);
    ReplaceTexture(SwapTextureSlot(slot), GetMeshTexture(SwapTextureIndex(slot, slot.variant)));
  }
  const MeshData* owner = mesh_->textureOwner != nullptr ? mesh_->textureOwner : mesh_;
  for (TextureSwapSlot& slot : swapSlots_) {
    if (slot.driven || (SwapFlags(slot) & kTextureSwapKeepVariant)) continue;
    const uint32_t textureSlot = SwapTextureSlot(slot);
    ReplaceTexture(textureSlot, textureSlot < owner->slotTextures.size() ? owner->slotTextures[textureSlot] : nullptr);
    slot.variant = 0;
  }
}

void CMeshInstance::UpdateTextureTracks(const AnimSequence& sequence, float time) {
  const AnimSequence* keys = sequence.FindChild(AnimSequence::kKeyRange, 0);
  for (size_t i = 0; i < animatedTextures_.size(); ++i) {
    const uint32_t slot = animatedTextures_[i];
    if (slot >= textureMatrices_.size()) continue;
    // Without a key range there is no time mapping, so the texture returns to the identity instead
    // of holding its last matrix.
    if (keys == nullptr) {
      textureMatrices_[slot] = Identity();
      continue;
    }
    const KeyTrack& track = *textureTracks_[i];
    // Goes through frame numbers because the range and the track have separate rates. Start 10 at
    // 30 frames per second and a wrapped time of 0.5 s give frame 25; a track with 0.04 s per
    // frame is then sampled at 1.0 s.
    const float frame = static_cast<float>(keys->startFrame) + keys->WrapTime(time) * keys->framesPerSecond;
    track.Sample(frame * track.GetSecondsPerFrame(), textureMatrices_[slot]);
  }
}

// ---------------------------------------------------------------- level of detail

bool CMeshInstance::IsLodChild() const { return owner_ != nullptr && IsLodMesh(mesh_); }

// Entry 0 is this instance, and detail children follow by falling threshold: 0.5, 0.2 and 0.3 are
// stored as 0.5, 0.3, 0.2. Equal thresholds keep their link order. ChooseLod depends on this
// order.
void CMeshInstance::SetupLods() {
  lods_.assign(1, LodEntry{this, FLT_MAX});
  lodCount_ = 1;
  for (LinkedInstance& child : linked_) {
    if (child.instance == nullptr || !IsLodMesh(child.instance->mesh_)) continue;
    if (child.node >= mesh_->NodeCount()) {
      DebugPrintf("Bad LOD Attachment! %s\n", mesh_->fileName.c_str());
      continue;
    }
    const MeshNode& node = mesh_->nodes[child.node];
    if (node.DataSize() < sizeof(float)) continue;
    float threshold = 0.0f;
    std::memcpy(&threshold, node.Data(), sizeof threshold);
    // Zero, negative and NaN thresholds become 1, which also keeps NaN out of the ordering
    // comparisons.
    if (!(threshold > 0.0f)) threshold = 1.0f;
    const auto at = std::find_if(lods_.begin(), lods_.end(), [&](const LodEntry& e) { return e.threshold < threshold; });
    lods_.insert(at, LodEntry{child.instance.get(), threshold});
    ++lodCount_;
  }
  currentLod_ = lods_.back().instance;
}

// Starts at the biased entry, then moves down to the smallest threshold that is still at least
// sizeFactor. With FLT_MAX, 0.5 and 0.2 and no bias, size 0.8 keeps this instance, 0.3 picks the
// 0.5 entry and 0.1 picks the 0.2 entry.
CMeshInstance* CMeshInstance::ChooseLod(float sizeFactor) {
  if (lods_.empty()) return lastChosenLod_ = this;
  size_t i = static_cast<size_t>(std::clamp(lodBias_, 0, static_cast<int>(lods_.size()) - 1));
  // A biased start at a threshold of 1 or less moves back one entry. With the thresholds above,
  // bias 1 starts at this instance again, and bias 2 starts at the 0.5 entry, so this instance is
  // no longer chosen at any size.
  if (lods_[i].threshold <= 1.0f && i > 0) --i;
  size_t chosen = i;
  for (size_t j = i + 1; j < lods_.size(); ++j) {
    if (lods_[j].threshold < lods_[chosen].threshold && lods_[j].threshold >= sizeFactor) chosen = j;
  }
  CMeshInstance* instance = lods_[chosen].instance;
  // Hands the animation frame to the chosen version if its mesh has that frame; otherwise that
  // version keeps its own.
  if (instance->mesh_ != nullptr && instance->mesh_->frameCount > frame_) instance->frame_ = frame_;
  return lastChosenLod_ = instance;
}

void CMeshInstance::SelectLod(bool recursive) {
  currentLod_ = ChooseLod(1.0f);
  if (!recursive) return;
  ForEachChild([](CMeshInstance& child) {
    // Detail versions are entries in their owner's list, so they make no choice of their own.
    if (!child.IsLodChild()) child.SelectLod(true);
  });
}

// Unlike SelectLod, this also recurses into detail versions, leaving each instance with itself as
// the current level.
void CMeshInstance::ResetLod(bool recursive) {
  currentLod_ = this;
  if (recursive) ForEachChild([](CMeshInstance& child) { child.ResetLod(true); });
}

void CMeshInstance::ForceLod(int index, bool recursive) {
  // A negative index clears the forcing. Others are clamped to each instance's own list, so index
  // 5 becomes 2 where there are three levels.
  forcedLod_ = index < 0 ? -1 : std::min(index, lodCount_ - 1);
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.ForceLod(index, true); });
}

// Climbs one level at most, whereas GetCurrentLod climbs until it reaches an instance that is not
// a detail version.
CMeshInstance* CMeshInstance::GetLodOwner() { return IsLodChild() ? owner_ : this; }

CMeshInstance* CMeshInstance::GetCurrentLod() {
  CMeshInstance* owner = this;
  while (owner->IsLodChild()) owner = owner->owner_;
  return owner->currentLod_;
}

// Read and written through the detail owner, so a version and its owner share one active instance.
CMeshInstance* CMeshInstance::GetActiveInstance() { return GetLodOwner()->activeInstance_; }

void CMeshInstance::SetActiveInstance(CMeshInstance* instance) { GetLodOwner()->activeInstance_ = instance; }

// ---------------------------------------------------------------- nodes

CXFormNode* CMeshInstance::GetNodeTransformNode(uint32_t node) {
  // Returns this instance when there is no bone to follow, so callers never get null.
  if (bones_ == nullptr || skeleton_ == nullptr || mesh_ == nullptr || node >= mesh_->nodeBones.size()) return this;
  const uint32_t bone = mesh_->nodeBones[node];
  return bone < skeleton_->GetBoneCount() ? static_cast<CXFormNode*>(&bones_[bone]) : this;
}

void CMeshInstance::GetNodeLocalMatrix(uint32_t node, COrientation& out) const {
  if (mesh_ == nullptr || node >= mesh_->NodeCount()) {
    out = Identity();
    return;
  }
  // Frame 0 is the node record itself. Later frames use the stored node frames, and a node with
  // too few of them falls back to its record.
  if (node < mesh_->nodeFrames.size() && frame_ != 0 && frame_ < mesh_->nodeFrames[node].size()) {
    const NodeFrame& frame = mesh_->nodeFrames[node][frame_];
    std::copy(std::begin(frame.rotation), std::end(frame.rotation), std::begin(out.matrix.m));
    out.position = frame.position;
    return;
  }
  out = NodeRecordFrame(mesh_->nodes[node]);
}

void CMeshInstance::GetNodeWorldMatrix(uint32_t node, COrientation& out) {
  COrientation local;
  GetNodeLocalMatrix(node, local);
  // The local matrix is relative to the node's bone when it has one, so it has to be combined with
  // that bone's world matrix and not with the instance's.
  ComposeOrientations(GetNodeTransformNode(node)->GetWorld(), local, out);
}

void CMeshInstance::GetNodeWorldPosition(uint32_t node, TVector& out) {
  COrientation local;
  GetNodeLocalMatrix(node, local);
  // Transforms just the position, giving the same point as GetNodeWorldMatrix without combining
  // the rotations.
  out = GetNodeTransformNode(node)->GetWorld().TransformPoint(local.position);
}
