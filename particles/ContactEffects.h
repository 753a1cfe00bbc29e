#pragma once
// The particle effects where a body or vehicle touches something: a table maps
// a contact type and a pair of surface materials to particle definitions, and
// at run time one shared system per definition is re-aimed at each contact and
// emitted into by hand. One object per level.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "framework/Vector.h"

class CBoundedObject;
class CParticleRenderContext;
class CParticleSystem;

inline constexpr const char* kContactEffectsFile = "data\\particles\\contacteffects\\contacteffects.ini";

enum ContactType : uint32_t {
  kContactStatic = 0,
  kContactImpact = 1,
  kContactRolling = 2,
  kContactSliding = 3,
};

// What an actor's collider reports of its current contact.
struct ContactEffectContact {
  // The collider's own surface (its first collision primitive's material, else 0).
  uint32_t ownMaterial = 0;
  // The contact partner; without one a contact makes nothing.
  CBoundedObject* partner = nullptr;
  uint32_t partnerMaterial = 0;
  // The object that draws the partner (partners flagged 0x100000), or null.
  CBoundedObject* partnerParent = nullptr;
  TVector point;
  TVector normal;
  // The partner's surface colour at the contact when it is a terrain polygon.
  bool partnerIsTerrain = false;
  uint32_t partnerSurfaceColour = 0xFFFFFFFFu;
};

struct ContactEffectEntry {
  uint32_t type = kContactStatic;
  CParticleSystem* system = nullptr;
};

class CContactEffects {
 public:
  explicit CContactEffects(const char* tablePath = kContactEffectsFile);
  ~CContactEffects();
  CContactEffects(const CContactEffects&) = delete;
  CContactEffects& operator=(const CContactEffects&) = delete;

  void Update(float dt);
  void Render(CParticleRenderContext& context);
  void OnImpact(const ContactEffectContact& contact, const TVector& velocity, float strength, float dt);
  void OnRolling(const ContactEffectContact& contact, const TVector& velocity, float scale, float dt);
  void OnSliding(const ContactEffectContact& contact, const TVector& velocity, float unused, float dt);

  const std::list<std::unique_ptr<CParticleSystem>>& GetSystems() const { return systems_; }
  const std::vector<ContactEffectEntry>& GetEntries(uint32_t a, uint32_t b) const;

 private:
  void Load(const char* path);
  void ParseStatement(class CTextTokenizer& tokens);
  CParticleSystem* SystemFor(int32_t resourceIndex);
  void Spawn(uint32_t type, const ContactEffectContact& contact, const TVector& velocity, float strength, float dt);

  std::list<std::unique_ptr<CParticleSystem>> systems_;
  uint32_t materialCount_ = 0;
  std::vector<std::vector<ContactEffectEntry>> table_;
};
