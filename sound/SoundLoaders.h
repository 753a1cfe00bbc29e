#pragma once
// The resource registry's loaders for WAV (type 6, from the file's bytes) and
// Ogg Vorbis entries (type 8, from the path). A file that its reader refuses
// loads as nothing.
class CResourceRegistry;

void* LoadWaveResource(const struct ResourceFile& file);
void* LoadOggResource(const struct ResourceFile& file);
// Called by CSoundMan::Init with the registry it is given.
void InstallSoundLoaders(CResourceRegistry& registry);
