/*
 * Builds one prototype of each module kind and looks them up by keyword or index, while a separate
 * list tracks the live particle systems. A system joins the list through RegisterSystem and must
 * hand back the iterator it got there to leave it. Reloading and the search by global name both
 * walk that list, newest system first.
 */
#include "particles/ParticleModuleRegistry.h"

#include <strings.h>

#include "framework/ResourceRegistry.h"
#include "framework/TextTokenizer.h"
#include "particles/AppearanceModules.h"
#include "particles/InitialValueModules.h"
#include "particles/MotionModules.h"
#include "particles/MotionBlurRenderer.h"
#include "particles/ParticleGenerator.h"
#include "particles/ParticleSpawner.h"
#include "particles/ParticleSystem.h"
#include "particles/SpriteRenderers.h"

namespace {
// A longer keyword still matches when only characters past the 31st differ.
constexpr size_t kKeywordCompareLength = 31;
}

// The order is the search order of FindByKeyword and also the meaning of GetModule's index, so
// moving an entry changes both.
CParticleModuleRegistry::CParticleModuleRegistry() {
  prototypes_.push_back(std::make_unique<CParticleGenerator>());
  prototypes_.push_back(std::make_unique<CInitialVariance>());
  prototypes_.push_back(std::make_unique<CInitialMass>());
  prototypes_.push_back(std::make_unique<CInitialVelocity>());
  prototypes_.push_back(std::make_unique<CParticleSquashAndStretch>());
  prototypes_.push_back(std::make_unique<C2DParticleRotation>());
  prototypes_.push_back(std::make_unique<C3DParticleRotation>());
  prototypes_.push_back(std::make_unique<CPlanarAcceleration>());
  prototypes_.push_back(std::make_unique<CPointAcceleration>());
  prototypes_.push_back(std::make_unique<CPoleAcceleration>());
  prototypes_.push_back(std::make_unique<CParticleLinearDrag>());
  prototypes_.push_back(std::make_unique<CParticleWindDrag>());
  prototypes_.push_back(std::make_unique<CPositionUpdater>());
  prototypes_.push_back(std::make_unique<CParticleCollision>());
  prototypes_.push_back(std::make_unique<CParticleSpawner>());
  prototypes_.push_back(std::make_unique<CParticleAlphaFunction>());
  prototypes_.push_back(std::make_unique<CParticleBlendFunction>());
  prototypes_.push_back(std::make_unique<CParticleGrowth>());
  prototypes_.push_back(std::make_unique<CParticleSize>());
  prototypes_.push_back(std::make_unique<CStandardSpriteRenderer>());
  prototypes_.push_back(std::make_unique<CFixedDirectionRenderer>());
  prototypes_.push_back(std::make_unique<CDirectedSpriteRenderer>());
  prototypes_.push_back(std::make_unique<CMotionBlurRenderer>());
}

CParticleModuleRegistry::~CParticleModuleRegistry() = default;

CParticleModule* CParticleModuleRegistry::GetModule(uint32_t index) const {
  return index < prototypes_.size() ? prototypes_[index].get() : nullptr;
}

CParticleModule* CParticleModuleRegistry::FindByKeyword(const char* word) const {
  if (word == nullptr) return nullptr;
  for (const auto& prototype : prototypes_) {
    if (strncasecmp(prototype->GetKeyword(), word, kKeywordCompareLength) == 0) return prototype.get();
  }
  return nullptr;
}

// The returned iterator stays valid while other systems come and go, as std::list guarantees, so
// leaving needs no search.
CParticleModuleRegistry::SystemList::iterator CParticleModuleRegistry::RegisterSystem(CParticleSystem* system) {
  systems_.push_front(system);
  return systems_.begin();
}

void CParticleModuleRegistry::UnregisterSystem(SystemList::iterator node) { systems_.erase(node); }

// All file-made definitions are released before the first system reloads. In a single pass, an
// early system could pick up a definition that a later one still held. A negative resource index
// marks a system with nothing to release.
void CParticleModuleRegistry::ReloadAll(CResourceRegistry& resources) {
  for (CParticleSystem* system : systems_) {
    if (system->GetResourceIndex() >= 0) resources.Release(system->GetResourceIndex());
  }
  for (auto it = systems_.begin(); it != systems_.end();) {
    CParticleSystem* system = *it;
    // Stepping on before Reload keeps the loop valid even if the system takes its own node out of
    // the list.
    ++it;
    system->Reload();
  }
}

CParticleSystem* CParticleModuleRegistry::FindGlobalSystem(const char* name) const {
  if (name == nullptr) return nullptr;
  for (CParticleSystem* system : systems_) {
    const ParticleSystemDesc* desc = system->GetDesc();
    if (desc != nullptr && desc->HasOption(kParticleGlobalSystem) && EqualsNoCase(desc->header.name, name)) {
      return system;
    }
  }
  return nullptr;
}

CParticleModuleRegistry& GetParticleModuleRegistry() {
  static CParticleModuleRegistry registry;
  return registry;
}
