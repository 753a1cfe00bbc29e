#include "render/TextureResources.h"

#include <cstring>
#include <memory>

#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "render/Texture.h"

namespace {

void NameAfter(CTexture& texture, const char* path) {
  std::strncpy(texture.name, path, kTextureNameSize - 1);
  texture.name[kTextureNameSize - 1] = '\0';
}

// The log names what was refused: the texture's own lines cannot.
void* Refused(const ResourceFile& file) {
  DebugPrintf("CTexture: the damaged texture '%s' was refused.\n", file.path);
  return nullptr;
}

// A damaged file answers null, so it never counts as loaded.
void* LoadTextureFile(const ResourceFile& file) {
  auto texture = std::make_unique<CTexture>();
  texture->source.Set(file.path, -1);
  if (!texture->ReadData(reinterpret_cast<const uint8_t*>(file.data), file.size, 0, true, true)) return Refused(file);
  // Named after its file, whatever name the record carries.
  NameAfter(*texture, file.path);
  texture->mipBias = kTextureFileMipBias;
  return texture.release();
}

void* LoadTarga(const ResourceFile& file) {
  auto texture = std::make_unique<CTexture>();
  FileRef ref;
  ref.Set(file.path, -1);
  if (!texture->LoadTGA(&ref, kTargaRequestFlags)) return Refused(file);
  return texture.release();
}

void DeleteTexture(void* object) { delete static_cast<CTexture*>(object); }

}  // namespace

void RegisterTextureLoaders(CResourceRegistry& registry) {
  registry.SetLoader(kResourceTexture, LoadTextureFile, DeleteTexture);
  registry.SetLoader(kResourceTarga, LoadTarga, DeleteTexture);
}
