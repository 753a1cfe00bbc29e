#pragma once
// The packed texture files of the built game folder (the working directory),
// where our meshes keep their textures: the names of their entries and each
// entry's record.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "render/FileRef.h"
#include "render/Texture.h"
#include "render/TextureFile.h"
#include "tools/content/output/ContentOutput.h"

namespace content_testing {

// The names of the entries of the packed texture file at `path`, in entry
// order; empty when its directory cannot be read whole.
inline std::vector<std::string> PackedTextureNames(const std::string& path) {
  const std::string bytes = ReadSourceText(path);
  ByteReader reader(bytes.data(), bytes.size());
  const uint32_t count = reader.U32();
  reader.U32();
  std::vector<std::string> names;
  for (uint32_t i = 0; reader.Ok() && i < count; ++i) {
    names.push_back(reader.FixedString(kPackedFileEntrySize - 8, false));
    reader.Skip(8);
  }
  if (!reader.Ok()) names.clear();
  return names;
}

// Reads the entry named `name` of the packed texture file at `path` (inside
// the game folder), through the loader's own entry reader.
inline bool ReadPackedTexture(const std::string& path, const std::string& name, CTexture& texture, bool downscale = false) {
  const std::vector<std::string> names = PackedTextureNames(path);
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return false;
  FileRef entry;
  entry.Set(path.c_str(), static_cast<int32_t>(found - names.begin()));
  uint32_t size = 0;
  const FileBuffer data = entry.Load(&size);
  return data != nullptr &&
         texture.ReadData(reinterpret_cast<const uint8_t*>(data.get()), size, entry.GetEntryOffset(), downscale, true);
}

}  // namespace content_testing
