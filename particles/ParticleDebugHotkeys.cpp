/*
 * Polls the current key state on each call and remembers nothing between calls, passing a held
 * chord on to the registry reload or the template writer.
 */
#include "particles/ParticleDebugHotkeys.h"

#include "framework/DebugSwitches.h"
#include "framework/VirtualKeys.h"
#include "particles/ParticleModuleRegistry.h"
#include "particles/ParticleServices.h"
#include "particles/ParticleSystemDesc.h"
#include "platform/InputState.h"

namespace {

bool Held(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; }

}  // namespace

void ParticleDebugHotkeys(CParticleModuleRegistry& registry) {
  if (EngineDiagSwitch == 0 || !Held(vk::kControl) || !Held(vk::kShift)) return;
  if (Held('R')) {
    // The reload is skipped when there is no resource registry to load from.
    if (CResourceRegistry* resources = GetParticleResources()) registry.ReloadAll(*resources);
  }
  if (Held('T')) WriteParticleTemplateFile(kParticleTemplateFile);
}
