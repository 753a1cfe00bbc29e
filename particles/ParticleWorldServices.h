#pragma once
// The particle systems' view of the running level: the scene lights that
// colour a particle at its birth, and the weather's wind that WindDrag
// follows. Both are read from the current world's level at each use, so they
// follow level changes; without a level they answer "no light" and no wind.
#include "framework/Vector.h"

// Puts both into the particle services; once at start-up.
void InstallParticleWorldServices();

// The lights' red, green and blue factors at the point seen along normal;
// false without a light manager.
bool ParticleLightAt(const TVector& point, const TVector& normal, float rgb[3]);
TVector ParticleWind();
