/*
 * Passes the level's debug key polling and rendering on to the particle code, wrapping the render
 * context in a scene view.
 */
#include "particles/LevelParticleEffects.h"

#include "particles/ParticleDebugHotkeys.h"
#include "particles/ParticleModuleRegistry.h"
#include "particles/SceneParticleView.h"

void CLevelContactEffects::PollDebugKeys() { ParticleDebugHotkeys(GetParticleModuleRegistry()); }

void CLevelContactEffects::Render(CRenderContext& context) {
  CSceneParticleView view(context);
  effects_.Render(view);
}
