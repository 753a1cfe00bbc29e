/*
 * Runs a particle system from its definition: a pool of fixed-stride byte records plus a list of
 * modules that act on them. Setup binds the definition, sizes the pool through SetDetail, sorts
 * the modules into init, update, render and emitter lists and loads the texture frames. Update
 * ages the particles, runs the emitters and update modules, then applies the range; EmitParticle
 * takes a record and runs the init modules on it. Records are chained by index through their next
 * field into a live list and a free list, and -1 ends either. Tags link particles into the chain
 * of the object they were emitted for.
 */
#include "particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/ByteReader.h"
#include "framework/Camera.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/TextTokenizer.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "particles/ParticleModuleRegistry.h"
#include "particles/ParticleServices.h"
#include "platform/InputState.h"
#include "platform/MessageBox.h"
#include "render/Texture.h"
#include "spatial/Polyhedron.h"

namespace {

constexpr uint32_t kParticleNodeType = 64;
constexpr uint32_t kParticleFrameFlag = 0x1000;
constexpr uint32_t kAdditiveBlendFlag = 0x100000;
constexpr uint32_t kParticleBlendMode = 0x300;
// A pool is reserved whole, so a definition asking for more is cut down to this.
constexpr uint32_t kMaxParticleCapacity = 65536;
// Small but above zero: a killed particle stays on the live list until AgeParticles takes it off.
constexpr float kKilledLife = 0.0001f;

// Whether the entry holds textures (a definition may name any file as its art).
bool IsTextureEntry(CResourceRegistry& registry, ResourceHandle handle) {
  const uint32_t type = registry.GetType(handle);
  return handle >= 0 && (type == kResourceTexture || type == kResourceTarga);
}

}  // namespace

CParticleSystem::CParticleSystem() = default;

// Release also takes the tags out of their groups' chains and the system out of the module
// registry, both of which hold pointers into this object.
CParticleSystem::~CParticleSystem() { Release(); }

// Looks in the resource registry first, then among the particle nodes of the owner's mesh. When
// both fail it shows a message box and returns false, and the system is left as it was.
bool CParticleSystem::CreateByName(const char* name, CXFormNode* owner, const COrientation& local, float rateScale) {
  if (name == nullptr) name = "";
  CResourceRegistry* registry = GetParticleResources();
  if (registry != nullptr && name[0] != '\0') {
    const ResourceHandle handle = registry->GetIndex(name);
    // Only a particle definition can stand behind a system.
    if (handle >= 0 && registry->GetType(handle) == kResourceParticleSystem) {
      Create(handle, owner, local, rateScale);
      return true;
    }
  }
  if (SetupFromMeshNode(name, owner, local, rateScale)) return true;
  std::string directory;
  GetWorkingDirectory(directory);
  DebugPrintf("%s\n", directory.c_str());
  platform::ShowMessageBox("Particle System Not Found", name);
  return false;
}

// A particle node's data: the material slot (i32, -1 for none) and the
// definition text.
bool CParticleSystem::SetupFromMeshNode(const char* name, CXFormNode* owner, const COrientation& local,
                                        float rateScale) {
  auto* instance = dynamic_cast<CMeshInstance*>(owner);
  MeshData* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
  if (mesh == nullptr) return false;
  std::vector<uint32_t> nodes;
  mesh->CollectNodesByType(kParticleNodeType, nodes);
  for (uint32_t index : nodes) {
    const MeshNode* node = mesh->GetNode(index);
    if (node == nullptr) continue;
    ByteReader reader(node->Data(), node->DataSize());
    const int32_t handle = reader.I32();
    // A successful read proves the node holds at least four bytes, so the length subtraction below
    // cannot wrap.
    if (!reader.Ok()) continue;
    const std::string text(reinterpret_cast<const char*>(reader.Take(reader.Remaining())),
                           node->DataSize() - sizeof(int32_t));
    std::unique_ptr<ParticleSystemDesc> desc = ParseParticleSystem(text.c_str());
    if (!EqualsNoCase(desc->header.name, name)) continue;
    desc->header.textureHandle = handle;
    Setup(desc.get(), owner, local, rateScale);
    // Ownership is taken after Setup because Setup may call Release, which resets ownedDesc_.
    // Stored earlier, the new definition would be freed while being set up.
    ownedDesc_ = std::move(desc);
    return true;
  }
  return false;
}

void CParticleSystem::Create(int32_t resourceIndex, CXFormNode* owner, const COrientation& local, float rateScale) {
  // Stored before Setup, since LoadFrames uses it to find the folder of the definition file.
  resourceIndex_ = resourceIndex;
  CResourceRegistry* registry = GetParticleResources();
  const ParticleSystemDesc* desc = nullptr;
  if (registry != nullptr && registry->GetType(resourceIndex) == kResourceParticleSystem) {
    desc = static_cast<const ParticleSystemDesc*>(registry->GetObject(resourceIndex));
  }
  if (desc != nullptr) Setup(desc, owner, local, rateScale);
}

// Borrows the definition: desc must outlive its use here, or be handed to ownedDesc_ by the
// caller. A null desc leaves the system released. Emission scale, colour and render group go back
// to their defaults.
void CParticleSystem::Setup(const ParticleSystemDesc* desc, CXFormNode* owner, const COrientation& local,
                            float rateScale) {
  if (desc_ != nullptr) Release();
  if (desc == nullptr) return;
  CParticleModuleRegistry& registry = GetParticleModuleRegistry();
  desc_ = desc;
  // The system itself writes the first 32 bytes of every record.
  stride_ = std::max(desc->header.stride, kStrideBase);
  registryNode_ = registry.RegisterSystem(this);
  registered_ = true;

  local_ = local;
  emitterVelocity_.Set(0.0f, 0.0f, -50.0f);
  meshInstance_ = dynamic_cast<CMeshInstance*>(owner);
  owner_ = owner;
  rateScale_ = rateScale;
  emissionScale_ = 1.0f;
  emitterColour_ = 0xFFFFFFFFu;
  renderGroup_ = nullptr;
  ComputeWorldPosition();

  // Needs desc_ and stride_ in place, and comes before the modules so that Bind sees a system with
  // its pool already reserved.
  SetDetail(registry.GetDetailFactor());
  systemTime_ = 0.0f;

  for (uint32_t i = 0; i < desc->entries.size(); ++i) {
    CParticleModule* module = registry.FindByKeyword(desc->entries[i].keyword);
    // An unknown keyword is skipped, so slots and entry numbers can drift apart. With entries
    // known, unknown, known, slots 0 and 1 map to entries 0 and 2, which is what moduleEntries_
    // records.
    if (module == nullptr) continue;
    const uint32_t phases = module->GetPhases();
    // A module from the registry is shared between systems. One that keeps state is cloned so that
    // each system has its own copy; clones_ owns it and modules_ just points to it.
    if ((phases & kPhaseStateful) != 0) {
      std::unique_ptr<CParticleModule> clone = module->Clone();
      if (clone == nullptr) continue;
      module = clone.get();
      clones_.push_back(std::move(clone));
    }
    const uint32_t slot = static_cast<uint32_t>(modules_.size());
    modules_.push_back(module);
    if ((phases & kPhaseInit) != 0) initList_.push_back(slot);
    if ((phases & kPhaseUpdate) != 0) updateList_.push_back(slot);
    if ((phases & kPhaseRender) != 0) renderList_.push_back(slot);
    if ((phases & kPhaseEmitter) != 0) emitterList_.push_back(slot);
    moduleEntries_.push_back(i);
    if ((phases & kPhaseStateful) != 0) module->Bind(desc->GetRecord(i), *this);
  }
  LoadFrames();
}

// A texture handle of -1 means the frames come from the art file named in the definition; zero or
// more picks a texture slot of the owner's mesh. The frame list may hold null entries, but it is
// not empty when this returns.
void CParticleSystem::LoadFrames() {
  frames_.clear();
  CResourceRegistry* registry = GetParticleResources();
  const ParticleSystemHeader& h = desc_->header;
  if (h.textureHandle == -1 && registry != nullptr) {
    ResourceHandle art = h.sourceArt[0] != '\0' ? registry->GetIndex(h.sourceArt) : kNoResource;
    // If the plain name does not lead to a texture, the name is tried again in the definition's
    // own folder. This needs a registry index, which a definition read from a mesh node does not
    // supply.
    if (!IsTextureEntry(*registry, art) && resourceIndex_ >= 0 && h.sourceArt[0] != '\0') {
      const std::string path = registry->GetPath(resourceIndex_) ? registry->GetPath(resourceIndex_) : "";
      const size_t cut = path.find_last_of("/\\");
      const std::string folder = cut == std::string::npos ? "." : path.substr(0, cut + 1);
      art = registry->GetIndex((folder + h.sourceArt).c_str());
    }
    if (IsTextureEntry(*registry, art)) {
      const uint32_t count = registry->GetObjectCount(art);
      void* const* objects = registry->GetObjectList(art);
      for (uint32_t i = 0; objects != nullptr && i < count; ++i) {
        auto* texture = static_cast<CTexture*>(objects[i]);
        if (texture != nullptr) texture->SetBlendMode(kParticleBlendMode, 0, 0, true);
        frames_.push_back(texture);
      }
    }
  } else if (h.textureHandle >= 0 && meshInstance_ != nullptr && meshInstance_->GetMesh() != nullptr &&
             meshInstance_->GetMesh()->textureSlotCount > static_cast<uint32_t>(h.textureHandle)) {
    meshInstance_->GetMesh()->GetSwapTextures(static_cast<uint32_t>(h.textureHandle), frames_);
  }

  // The flags are written to the texture objects themselves, so other users of the same texture
  // see them. This runs before the sequence is lengthened below, so the repeats added there are
  // not processed again.
  for (CTexture* frame : frames_) {
    if (frame == nullptr) continue;
    if (desc_->HasOption(kParticleAdditiveTextures)) {
      frame->flags &= ~kTextureBlendFunctionMask;
      frame->UpdateMaterialFlags();
      frame->flags |= kAdditiveBlendFlag;
      frame->UpdateMaterialFlags();
    }
    frame->flags |= kParticleFrameFlag;
    frame->UpdateMaterialFlags();
  }

  if (desc_->HasOption(kParticleAnimateTextures)) {
    const size_t n = frames_.size();
    // Adds the way back without repeating either end: A B C D becomes A B C D C B. The n > 2 test
    // also keeps the unsigned n - 2 from wrapping.
    if (desc_->HasOption(kParticleAnimatePingPong) && n > 2) {
      for (size_t i = n - 2; i >= 1; --i) frames_.push_back(frames_[i]);
    }
    const size_t sequence = frames_.size();
    // Repeats the whole sequence, the way back included, so a particle plays it several times in
    // one life: 6 frames with 3 loops make 18 entries.
    if (sequence > 1 && h.numTextureAnimationLoops > 1) {
      for (int32_t loop = 1; loop < h.numTextureAnimationLoops; ++loop) {
        for (size_t i = 0; i < sequence; ++i) frames_.push_back(frames_[i]);
      }
    }
  }
  // A single null entry stands for an untextured system, so FrameFor returns null for it.
  if (frames_.empty()) frames_.push_back(nullptr);
}

// Moves a running system to a new owner and pose without touching its particles. The velocity
// given here holds until Update next measures the real movement.
void CParticleSystem::SetEmitter(CBoundedObject* group, CXFormNode* owner, const COrientation& pose,
                                 const TVector& velocity, uint32_t colour, float emissionScale, float rateScale) {
  renderGroup_ = group;
  owner_ = owner;
  meshInstance_ = dynamic_cast<CMeshInstance*>(owner);
  local_ = pose;
  emitterVelocity_ = velocity;
  rateScale_ = rateScale;
  emitterColour_ = colour;
  emissionScale_ = desc_ != nullptr ? std::min(desc_->header.maxEmitScalar, emissionScale) : emissionScale;
  ComputeWorldPosition();
}

void CParticleSystem::Reload() {
  if (resourceIndex_ < 0) return;
  // Release and Create work on the members, so the values are copied out first. Setup restores the
  // defaults for colour, emission scale and render group; a caller that set them through
  // SetEmitter has to do so again.
  CXFormNode* owner = owner_;
  const COrientation local = local_;
  const float rateScale = rateScale_;
  const int32_t index = resourceIndex_;
  Release();
  Create(index, owner, local, rateScale);
}

// Never reads the definition: a reload releases systems whose definition the
// registry has already freed.
void CParticleSystem::Release() {
  // Comes before tags_ is cleared: the group chains point at the elements of tags_, and unlinking
  // needs both arrays intact.
  ResetParticles();
  tags_.clear();
  tagGroups_.clear();
  clones_.clear();
  modules_.clear();
  moduleEntries_.clear();
  initList_.clear();
  updateList_.clear();
  renderList_.clear();
  emitterList_.clear();
  // Guarded by registered_, so a second Release does not unregister the same node twice.
  if (desc_ != nullptr && registered_) {
    GetParticleModuleRegistry().UnregisterSystem(registryNode_);
    registered_ = false;
  }
  desc_ = nullptr;
  stride_ = 0;
  ownedDesc_.reset();
}

// Discards all particles, then sets the capacity between the low and high limits: 100 and 300 at a
// detail of 0.5 give 200. A zero or negative result gives a capacity of 0, and EmitParticle then
// refuses everything.
void CParticleSystem::SetDetail(float detail) {
  ResetParticles();
  if (desc_ == nullptr) return;
  const ParticleSystemHeader& h = desc_->header;
  const float wanted = static_cast<float>(h.maxParticlesLowDetail) +
                       static_cast<float>(h.maxParticlesHighDetail - h.maxParticlesLowDetail) * detail;
  capacity_ = wanted > 0.0f ? static_cast<uint32_t>(std::min(wanted, static_cast<float>(kMaxParticleCapacity))) : 0;
  // Records never move while modules hold them: the pool is reserved whole.
  particles_.reserve(static_cast<size_t>(capacity_) * stride_);
  tags_.clear();
  tagGroups_.clear();
  if (desc_->HasOption(kParticleTagRender)) {
    // One tag per possible particle, allocated at once, because groups keep pointers to these
    // elements and a later resize would break them.
    tags_.assign(capacity_, LinkRecord{});
    tagGroups_.assign(capacity_, nullptr);
  }
}

// Clearing the vector keeps its reservation, so the next emission starts again at index 0 without
// allocating.
void CParticleSystem::ResetParticles() {
  for (uint32_t i = 0; i < tags_.size(); ++i) UnlinkTag(i);
  particles_.clear();
  liveCount_ = 0;
  freeHead_ = -1;
  liveHead_ = -1;
}

int32_t CParticleSystem::GetNext(uint32_t index) const {
  int32_t next;
  std::memcpy(&next, particles_.data() + static_cast<size_t>(index) * stride_ + particle_field::kNext, sizeof(next));
  return next;
}

// The owner's world transform is refreshed before it is read; without an owner the local position
// already is the world position.
void CParticleSystem::ComputeWorldPosition() {
  if (owner_ == nullptr) {
    worldPosition_ = local_.position;
    return;
  }
  owner_->UpdateWorld();
  worldPosition_ = owner_->GetWorld().TransformPoint(local_.position);
}

void CParticleSystem::GetWorldTransform(COrientation& out) const {
  if (owner_ == nullptr) {
    out = local_;
    return;
  }
  owner_->UpdateWorld();
  owner_->GetWorld().Compose(local_, out);
}

void CParticleSystem::Update(float dt) {
  if (desc_ == nullptr) return;
  // An idle system, with no rate and nothing alive, skips the owner's transform.
  if (rateScale_ > 0.0f || liveCount_ > 0) {
    const TVector old = worldPosition_;
    ComputeWorldPosition();
    CGameWorld* world = GetGameWorld();
    // Turns movement per tick into speed: 0.5 units at 60 ticks per second give 30. Without a
    // world the step itself is used, and a dt of zero gives a speed of zero.
    const float inverseStep = world != nullptr ? world->GetTicksPerSecond() : (dt > 0.0f ? 1.0f / dt : 0.0f);
    emitterVelocity_ = (worldPosition_ - old) * inverseStep;
  }
  systemTime_ += dt;
  // Ageing comes before emission, so a new particle is not aged in the tick of its birth but does
  // go through the update modules. The range check comes last so that it sees the final positions.
  AgeParticles(dt);
  if (rateScale_ > 0.0f && !desc_->HasOption(kParticleTickGeneratorsSeparate)) RunPhase(emitterList_, dt);
  if (liveCount_ > 0) RunPhase(updateList_, dt);
  ApplyRange();
}

// For systems with the separate-tick option, whose emitters Update leaves alone. The rate scale is
// not checked here.
void CParticleSystem::TickGenerators(float dt) {
  if (desc_ != nullptr) RunPhase(emitterList_, dt);
}

void CParticleSystem::RunPhase(const std::vector<uint32_t>& list, float dt) {
  for (uint32_t slot : list) modules_[slot]->UpdateParticles(*this, desc_->GetRecord(moduleEntries_[slot]), dt);
}

// Life falls from 1 to 0 at the particle's own rate: a rate of 0.5 lasts two units of dt. The dead
// are unlinked from the live list and put at the head of the free list during the same walk.
void CParticleSystem::AgeParticles(float dt) {
  int32_t previous = -1;
  int32_t i = liveHead_;
  while (i != -1) {
    ParticleRef p = Particle(static_cast<uint32_t>(i));
    // Read before the record can move to the free list, which overwrites its next field.
    const int32_t next = GetNext(static_cast<uint32_t>(i));
    const float life = p.Life() - dt * p.GetFloat(particle_field::kLifeRate);
    p.SetLife(life);
    if (life > 0.0f) {
      previous = i;
    } else {
      if (previous == -1) {
        liveHead_ = next;
      } else {
        Particle(static_cast<uint32_t>(previous)).SetU32(particle_field::kNext, static_cast<uint32_t>(next));
      }
      --liveCount_;
      UnlinkTag(static_cast<uint32_t>(i));
      p.SetU32(particle_field::kNext, static_cast<uint32_t>(freeHead_));
      freeHead_ = i;
    }
    i = next;
  }
}

// With the clip option a particle outside the box is killed; with the other it is clamped to the
// nearest face, so x = 12 against a maximum of 10 becomes 10. Clip wins when both are set.
void CParticleSystem::ApplyRange() {
  const bool clip = desc_->HasOption(kParticleClipWithinRange);
  if (!clip && !desc_->HasOption(kParticleWrapWithinRange)) return;
  TBox box;
  box.FromCenterRadius(worldPosition_, desc_->header.range);
  ForEachLive([&](uint32_t index, ParticleRef p) {
    const TVector q = p.Position();
    const bool outside = q.x < box.min.x || q.x > box.max.x || q.y < box.min.y || q.y > box.max.y ||
                         q.z < box.min.z || q.z > box.max.z;
    if (!outside) return;
    if (clip) {
      KillParticle(index);
    } else {
      p.SetPosition(TVector(std::clamp(q.x, box.min.x, box.max.x), std::clamp(q.y, box.min.y, box.max.y),
                            std::clamp(q.z, box.min.z, box.max.z)));
    }
  });
}

void CParticleSystem::Render(CParticleRenderContext& context) {
  if (desc_ == nullptr) return;
  for (uint32_t slot : renderList_) {
    modules_[slot]->RenderParticles(*this, desc_->GetRecord(moduleEntries_[slot]), context);
  }
  if (EngineDiagSwitch != 0 && (platform::GetAsyncKeyState('D') & platform::kKeyDownBit) != 0) {
    DrawEmitterVolumes(context);
  }
}

void CParticleSystem::DrawEmitterVolumes(CParticleRenderContext& context) {
  if (desc_ == nullptr) return;
  for (uint32_t slot : emitterList_) modules_[slot]->DrawDebug(context, *this, desc_->GetRecord(moduleEntries_[slot]));
}

void CParticleSystem::GetBounds(TBox& out) const {
  out = TBox(worldPosition_, worldPosition_);
  float largest = 0.0f;
  // Positions are collected first and the box is then grown by the largest size, so it may be
  // looser than needed. With nothing alive it is a point at the emitter.
  for (int32_t i = liveHead_; i != -1; i = GetNext(static_cast<uint32_t>(i))) {
    ParticleRef p(const_cast<uint8_t*>(particles_.data()) + static_cast<size_t>(i) * stride_);
    out.AddPoint(p.Position());
    largest = std::max(largest, p.Size());
  }
  out.Expand(TVector(largest, largest, largest));
}

// Refuses particles outside the frustum or too small on screen. Without a camera or view to judge
// by, the answer is true.
bool CParticleSystem::IsVisibleAtBirth(const TVector& point, float size) const {
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  if (camera == nullptr) return true;
  if (camera->frustum != nullptr && camera->frustum->ClassifySphere(point, size) == -1) return false;
  const CParticleRenderContext* view = GetParticleServices().view;
  if (view == nullptr) return true;
  if (camera->orthographic != 0) return !(size * view->GetOrthographicScale() < 1.5f);
  const float depth = camera->frame.GetAxis(0).Dot(point - camera->frame.position);
  // The size test without a division: a projected size below about 1.5 fails, close to the
  // orthographic limit. With size 1 and scale 600, the particle is refused beyond a depth of 396.
  // A point behind the camera has a negative depth and passes this test.
  return !(depth > size * view->GetPerspectiveScale() * 0.66f);
}

// Multiplies the colour by the light at the point, with the reversed camera axis as the direction,
// and keeps the alpha. Red 200 under a light of 0.5 becomes 100. If no light is reported the
// colour stays as it was.
void CParticleSystem::LightParticle(ParticleRef particle, const TVector& point) {
  const ParticleServices& services = GetParticleServices();
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  if (!services.lightAt || camera == nullptr) return;
  float rgb[3] = {1.0f, 1.0f, 1.0f};
  if (!services.lightAt(point, camera->frame.GetAxis(0) * -1.0f, rgb)) return;
  const uint32_t c = particle.Colour();
  uint32_t lit = c;
  SetColorBytes(lit, ClampChannel(static_cast<float>(ColorRed(c)) * rgb[0]),
                ClampChannel(static_cast<float>(ColorGreen(c)) * rgb[1]),
                ClampChannel(static_cast<float>(ColorBlue(c)) * rgb[2]), ColorAlpha(c));
  particle.SetColour(lit);
}

// Returns the index of the new particle, or -1 when the scale is below the minimum, the visibility
// check fails or the pool is full. The minimum is tested before the scale is cut to the maximum.
int32_t CParticleSystem::EmitParticle(const COrientation& pose, const TVector* velocity, float scale,
                                      CBoundedObject* group, uint32_t colour) {
  if (desc_ == nullptr || scale < desc_->header.minEmitScalar) return -1;
  const ParticleSystemHeader& h = desc_->header;
  scale = std::min(scale, h.maxEmitScalar);
  float size = h.defaultParticleSize;
  if (desc_->HasOption(kParticleScaleInitialSize)) size *= scale;
  if (desc_->HasOption(kParticleVisCheckOnCreation) && !IsVisibleAtBirth(pose.position, size)) return -1;

  uint32_t index;
  if (freeHead_ != -1) {
    index = static_cast<uint32_t>(freeHead_);
    freeHead_ = GetNext(index);
  } else {
    // An empty free list means that the records made so far are all live, so the live count also
    // tells how much of the pool is used. Staying below capacity_ keeps the resize within the
    // reservation and the index within tags_.
    if (liveCount_ >= capacity_) return -1;
    index = static_cast<uint32_t>(particles_.size() / stride_);
    particles_.resize(particles_.size() + stride_, 0);
    ParticleRef fresh = Particle(index);
    // Set when a record is first made, and where the stride has room for the field. A recycled
    // record keeps what its last life left there unless an init module writes it.
    if (stride_ >= kStrideMass) fresh.SetFloat(particle_field::kInverseMass, 1.0f);
    if (stride_ >= kStrideStretch) fresh.SetFloat(particle_field::kStretch, 1.0f);
  }
  ParticleRef p = Particle(index);
  p.SetLife(1.0f);
  p.SetFloat(particle_field::kLifeRate, h.lifeRate);
  p.SetPosition(pose.position);
  p.SetSize(size);
  p.SetColour(colour);
  if (desc_->HasOption(kParticleLightOnCreation)) LightParticle(p, pose.position);
  // New particles go to the head of the live list, so it runs from newest to oldest.
  p.SetU32(particle_field::kNext, static_cast<uint32_t>(liveHead_));
  liveHead_ = static_cast<int32_t>(index);
  ++liveCount_;
  if (!tags_.empty() && group != nullptr) {
    UnlinkTag(index);
    LinkTag(index, group);
  }
  const TVector still;
  const TVector& v = velocity != nullptr ? *velocity : still;
  // The init modules run last: the base fields, the live link and the tag are in place when they
  // see the particle.
  for (uint32_t slot : initList_) {
    modules_[slot]->InitParticle(*this, desc_->GetRecord(moduleEntries_[slot]), index, pose, v, group);
  }
  return static_cast<int32_t>(index);
}

// Does not unlink, as the singly linked list would need the previous record, and a caller may be
// walking it. The next AgeParticles does so: with a dt of 0.016 the life goes from 0.0001 to below
// zero. Until then the particle still counts as live.
void CParticleSystem::KillParticle(uint32_t index) {
  ParticleRef p = Particle(index);
  p.SetLife(kKilledLife);
  p.SetFloat(particle_field::kLifeRate, 1.0f);
}

// Pushes the tag onto the front of the group's doubly linked chain. The tag must not be in a chain
// already, which is why EmitParticle unlinks it first.
void CParticleSystem::LinkTag(uint32_t index, CBoundedObject* group) {
  LinkRecord& tag = tags_[index];
  tag.Key = 0xFFFFFFFFu;
  tag.Previous = nullptr;
  tag.Next = group->LinkChain;
  if (group->LinkChain != nullptr) group->LinkChain->Previous = &tag;
  group->LinkChain = &tag;
  tagGroups_[index] = group;
}

// Harmless on a tag that is not linked, and returns at once when the system has no tags. For a
// linked tag the group is read here, so it must still exist.
void CParticleSystem::UnlinkTag(uint32_t index) {
  if (index >= tags_.size()) return;
  LinkRecord& tag = tags_[index];
  CBoundedObject* group = tagGroups_[index];
  if (group != nullptr && group->LinkChain == &tag) group->LinkChain = tag.Next;
  if (tag.Previous != nullptr) tag.Previous->Next = tag.Next;
  if (tag.Next != nullptr) tag.Next->Previous = tag.Previous;
  tag.Next = nullptr;
  tag.Previous = nullptr;
  tag.Key = 0xFFFFFFFFu;
  tagGroups_[index] = nullptr;
}

// A system without tags counts all its particles as tagged; otherwise the tag's key must equal the
// frame counter.
bool CParticleSystem::IsTaggedForFrame(uint32_t index, uint32_t frameCounter) const {
  if (tags_.empty()) return true;
  return index < tags_.size() && tags_[index].Key == frameCounter;
}

CTexture* CParticleSystem::FrameFor(uint32_t index, float life) const {
  const size_t count = frames_.size();
  if (count <= 1) return frames_.empty() ? nullptr : frames_[0];
  if (desc_ != nullptr && desc_->HasOption(kParticleAnimateTextures)) {
    // Maps life to the sequence: with 8 frames, life 1 gives frame 0 and life 0.25 gives frame 6.
    // At life 0 the result would be 8, one past the end, so the last frame is used.
    const float f = (1.0f - life) * static_cast<float>(count);
    if (!(f >= 0.0f) || f >= static_cast<float>(count)) return frames_[count - 1];
    return frames_[static_cast<size_t>(f)];
  }
  // Without animation a particle keeps one frame, chosen by its record index: index 5 of 4 frames
  // gives frame 1.
  return frames_[index % count];
}
