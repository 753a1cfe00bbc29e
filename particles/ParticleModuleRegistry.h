#pragma once
// The one registry of module prototypes (in the order the definition parser
// searches for their keywords), the list of every live particle system and the
// particle detail factor.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "particles/ParticleModule.h"

class CParticleSystem;
class CResourceRegistry;

class CParticleModuleRegistry {
 public:
  using SystemList = std::list<CParticleSystem*>;

  CParticleModuleRegistry();
  ~CParticleModuleRegistry();
  CParticleModuleRegistry(const CParticleModuleRegistry&) = delete;
  CParticleModuleRegistry& operator=(const CParticleModuleRegistry&) = delete;

  uint32_t GetCount() const { return static_cast<uint32_t>(prototypes_.size()); }
  CParticleModule* GetModule(uint32_t index) const;
  // The first prototype whose keyword equals the word in its first 31
  // characters, letter case ignored.
  CParticleModule* FindByKeyword(const char* word) const;

  SystemList::iterator RegisterSystem(CParticleSystem* system);
  void UnregisterSystem(SystemList::iterator node);
  const SystemList& GetSystems() const { return systems_; }

  float GetDetailFactor() const { return detailFactor_; }

  // Parses every file-made definition again and sets every live system up anew.
  void ReloadAll(CResourceRegistry& resources);
  // The first live system of a global definition with that name.
  CParticleSystem* FindGlobalSystem(const char* name) const;

 private:
  std::vector<std::unique_ptr<CParticleModule>> prototypes_;
  SystemList systems_;
  float detailFactor_ = 0.0f;
};

CParticleModuleRegistry& GetParticleModuleRegistry();
