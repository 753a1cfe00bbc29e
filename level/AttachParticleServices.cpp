/*
 * Keeps the one shared pointer to the particle factory, null until one is installed.
 */
#include "level/AttachParticleServices.h"

namespace {

CAttachParticleFactory* installedFactory = nullptr;

}  // namespace

void InstallAttachParticleFactory(CAttachParticleFactory* factory) { installedFactory = factory; }

CAttachParticleFactory* GetAttachParticleFactory() { return installedFactory; }
