#pragma once
// The developer keys of particle effects, answered only while engine debugging
// is on: Ctrl+Shift+R reads every file-made definition again, Ctrl+Shift+T
// writes the definition template into the working directory. The keys count
// while held, so holding them repeats the action every tick.
class CParticleModuleRegistry;

inline constexpr const char* kParticleTemplateFile = "TemplateParticleSystem.PSYS";

// Called once per tick by the level.
void ParticleDebugHotkeys(CParticleModuleRegistry& registry);
