/*
 * Opens each resource with its reader and hands the registry the result as a void pointer, or null
 * when the reader refuses it.
 */
#include "sound/SoundLoaders.h"

#include <memory>

#include "framework/ResourceRegistry.h"
#include "sound/OggFile.h"
#include "sound/WaveFile.h"

void* LoadWaveResource(const ResourceFile& file) {
  auto wave = std::make_unique<CWaveFile>();
  if (!file.data || !wave->Open(file.data, file.size)) return nullptr;
  // The pointer must be a CSoundFile before it becomes void, because destroy casts it back to that
  // type.
  return static_cast<CSoundFile*>(wave.release());
}

void* LoadOggResource(const ResourceFile& file) {
  auto ogg = std::make_unique<COggFile>();
  if (!file.path || !ogg->Open(file.path, 0)) return nullptr;
  return static_cast<CSoundFile*>(ogg.release());
}

void InstallSoundLoaders(CResourceRegistry& registry) {
  const auto destroy = [](void* object) { delete static_cast<CSoundFile*>(object); };
  registry.SetLoader(kResourceWave, LoadWaveResource, destroy);
  registry.SetLoader(kResourceOgg, LoadOggResource, destroy);
}
