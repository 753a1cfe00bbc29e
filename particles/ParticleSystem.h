#pragma once
// A live instance of a particle definition: a fixed-stride pool of particle
// records, one module per definition entry, the texture frames its particles
// are drawn with, the emitter's placement and the emission scalars its owner
// drives. All per-particle behaviour lives in the modules; the system ages and
// frees particles, calls the modules by phase and applies the range rule.
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "particles/ParticleModule.h"
#include "particles/ParticleSystemDesc.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class CParticleRenderContext;
class CTexture;
class CXFormNode;

// One particle record of a system's pool (stride bytes; see particle_field).
class ParticleRef {
 public:
  explicit ParticleRef(uint8_t* bytes) : bytes_(bytes) {}
  float GetFloat(uint32_t offset) const {
    float v;
    std::memcpy(&v, bytes_ + offset, sizeof(v));
    return v;
  }
  void SetFloat(uint32_t offset, float v) { std::memcpy(bytes_ + offset, &v, sizeof(v)); }
  uint32_t GetU32(uint32_t offset) const {
    uint32_t v;
    std::memcpy(&v, bytes_ + offset, sizeof(v));
    return v;
  }
  void SetU32(uint32_t offset, uint32_t v) { std::memcpy(bytes_ + offset, &v, sizeof(v)); }
  TVector GetVector(uint32_t offset) const {
    float v[3];
    std::memcpy(v, bytes_ + offset, sizeof(v));
    return TVector(v[0], v[1], v[2]);
  }
  void SetVector(uint32_t offset, const TVector& v) {
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(bytes_ + offset, f, sizeof(f));
  }
  TMatrix GetMatrix(uint32_t offset) const {
    TMatrix m;
    std::memcpy(m.m, bytes_ + offset, sizeof(m.m));
    return m;
  }
  void SetMatrix(uint32_t offset, const TMatrix& m) { std::memcpy(bytes_ + offset, m.m, sizeof(m.m)); }

  float Life() const { return GetFloat(particle_field::kLife); }
  void SetLife(float v) { SetFloat(particle_field::kLife, v); }
  TVector Position() const { return GetVector(particle_field::kPosition); }
  void SetPosition(const TVector& v) { SetVector(particle_field::kPosition, v); }
  float Size() const { return GetFloat(particle_field::kSize); }
  void SetSize(float v) { SetFloat(particle_field::kSize, v); }
  uint32_t Colour() const { return GetU32(particle_field::kColour); }
  void SetColour(uint32_t v) { SetU32(particle_field::kColour, v); }
  TVector Velocity() const { return GetVector(particle_field::kVelocity); }
  void SetVelocity(const TVector& v) { SetVector(particle_field::kVelocity, v); }

 private:
  uint8_t* bytes_;
};

class CParticleSystem {
 public:
  CParticleSystem();
  ~CParticleSystem();
  CParticleSystem(const CParticleSystem&) = delete;
  CParticleSystem& operator=(const CParticleSystem&) = delete;

  // By registry path, else by the name of a particle node of the owner's mesh.
  bool CreateByName(const char* name, CXFormNode* owner, const COrientation& local, float rateScale);
  void Create(int32_t resourceIndex, CXFormNode* owner, const COrientation& local, float rateScale);
  void Setup(const ParticleSystemDesc* desc, CXFormNode* owner, const COrientation& local, float rateScale);
  // Re-aims a running system for one burst.
  void SetEmitter(CBoundedObject* group, CXFormNode* owner, const COrientation& pose, const TVector& velocity,
                  uint32_t colour, float emissionScale, float rateScale);
  void Reload();
  void Release();
  void SetDetail(float detail);
  void ResetParticles();

  void Update(float dt);
  void TickGenerators(float dt);
  void Render(CParticleRenderContext& context);
  void DrawEmitterVolumes(CParticleRenderContext& context);

  void GetBounds(TBox& out) const;
  void GetWorldTransform(COrientation& out) const;
  // The new particle's index, or -1 when none was made.
  int32_t EmitParticle(const COrientation& pose, const TVector* velocity, float scale, CBoundedObject* group,
                       uint32_t colour);
  void KillParticle(uint32_t index);

  // Access for the modules.
  const ParticleSystemDesc* GetDesc() const { return desc_; }
  int32_t GetResourceIndex() const { return resourceIndex_; }
  uint32_t GetStride() const { return stride_; }
  ParticleRef Particle(uint32_t index) { return ParticleRef(particles_.data() + index * GetStride()); }
  int32_t GetLiveHead() const { return liveHead_; }
  int32_t GetNext(uint32_t index) const;
  template <typename F>
  void ForEachLive(F&& visit) {
    for (int32_t i = liveHead_; i != -1; i = GetNext(static_cast<uint32_t>(i))) {
      visit(static_cast<uint32_t>(i), Particle(static_cast<uint32_t>(i)));
    }
  }
  uint32_t GetLiveCount() const { return liveCount_; }
  uint32_t GetCapacity() const { return capacity_; }
  float GetSystemTime() const { return systemTime_; }
  void SetSystemTime(float t) { systemTime_ = t; }
  float GetRateScale() const { return rateScale_; }
  void SetRateScale(float scale) { rateScale_ = scale; }
  float GetEmissionScale() const { return emissionScale_; }
  uint32_t GetEmitterColour() const { return emitterColour_; }
  CBoundedObject* GetRenderGroup() const { return renderGroup_; }
  const TVector& GetEmitterVelocity() const { return emitterVelocity_; }
  const TVector& GetWorldPosition() const { return worldPosition_; }
  const COrientation& GetLocal() const { return local_; }
  void SetLocal(const COrientation& local) { local_ = local; }
  CMeshInstance* GetMeshInstance() const { return meshInstance_; }
  CXFormNode* GetOwner() const { return owner_; }
  const std::vector<CTexture*>& GetFrames() const { return frames_; }
  // The frame a particle is drawn with (see the renderers).
  CTexture* FrameFor(uint32_t index, float life) const;
  // False when the system tags particles and this one's group was not drawn this frame.
  bool IsTaggedForFrame(uint32_t index, uint32_t frameCounter) const;
  const std::vector<CParticleModule*>& GetModules() const { return modules_; }

 private:
  void ComputeWorldPosition();
  void AgeParticles(float dt);
  void ApplyRange();
  void RunPhase(const std::vector<uint32_t>& list, float dt);
  void LoadFrames();
  void LinkTag(uint32_t index, CBoundedObject* group);
  void UnlinkTag(uint32_t index);
  void LightParticle(ParticleRef particle, const TVector& point);
  bool IsVisibleAtBirth(const TVector& point, float size) const;
  bool SetupFromMeshNode(const char* name, CXFormNode* owner, const COrientation& local, float rateScale);

  const ParticleSystemDesc* desc_ = nullptr;
  // A definition embedded in the owner's mesh belongs to this system.
  std::unique_ptr<ParticleSystemDesc> ownedDesc_;
  uint32_t stride_ = 0;
  int32_t resourceIndex_ = -1;
  std::vector<CTexture*> frames_;
  bool registered_ = false;
  std::list<CParticleSystem*>::iterator registryNode_;
  COrientation local_;
  TVector emitterVelocity_;
  TVector worldPosition_;
  CMeshInstance* meshInstance_ = nullptr;
  CXFormNode* owner_ = nullptr;
  float rateScale_ = 0.0f;
  float emissionScale_ = 1.0f;
  uint32_t emitterColour_ = 0xFFFFFFFFu;
  CBoundedObject* renderGroup_ = nullptr;
  std::vector<uint8_t> particles_;
  std::vector<LinkRecord> tags_;
  std::vector<CBoundedObject*> tagGroups_;
  int32_t freeHead_ = -1;
  int32_t liveHead_ = -1;
  uint32_t liveCount_ = 0;
  uint32_t capacity_ = 0;
  float systemTime_ = 0.0f;
  std::vector<CParticleModule*> modules_;
  // The definition entry of each module.
  std::vector<uint32_t> moduleEntries_;
  std::vector<std::unique_ptr<CParticleModule>> clones_;
  std::vector<uint32_t> initList_, updateList_, renderList_, emitterList_;
};
