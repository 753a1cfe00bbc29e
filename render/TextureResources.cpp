#include "render/TextureResources.h"

#include <cstring>
#include <memory>

#include "framework/ResourceRegistry.h"
#include "render/Texture.h"

namespace {

void NameAfter(CTexture& texture, const char* path) {
  std::strncpy(texture.name, path, kTextureNameSize - 1);
  texture.name[kTextureNameSize - 1] = '\0';
}

// A damaged file answers null, so it never counts as loaded.
void* LoadTextureFile(const ResourceFile& file) {
  auto texture = std::make_unique<CTexture>();
  texture->source.Set(file.path, -1);
  if (!texture->ReadData(reinterpret_cast<const uint8_t*>(file.data), file.size, 0, true, true)) return nullptr;
  // Named after its file, whatever name the record carries.
  NameAfter(*texture, file.path);
  texture->mipBias = kTextureFileMipBias;
  return texture.release();
}

void* LoadTarga(const ResourceFile& file) {
  auto texture = std::make_unique<CTexture>();
  FileRef ref;
  ref.Set(file.path, -1);
  if (!texture->LoadTGA(&ref, kTargaRequestFlags)) return nullptr;
  return texture.release();
}

void DeleteTexture(void* object) { delete static_cast<CTexture*>(object); }

}  // namespace

void RegisterTextureLoaders(CResourceRegistry& registry) {
  registry.SetLoader(kResourceTexture, LoadTextureFile, DeleteTexture);
  registry.SetLoader(kResourceTarga, LoadTarga, DeleteTexture);
}
