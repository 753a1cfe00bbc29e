#pragma once
// The packed texture files of the built game folder (the working directory),
// where our meshes keep their textures: the names of their entries and each
// entry's record, read the way the texture loader reads an entry.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "render/Texture.h"
#include "render/TextureFile.h"
#include "tools/content/output/ContentOutput.h"

namespace content_testing {

struct PackedEntry {
  std::string name;
  uint32_t offset = 0;
  uint32_t length = 0;
};

// The directory of a packed texture file; empty when it cannot be read whole.
inline std::vector<PackedEntry> PackedDirectory(const std::string& bytes) {
  ByteReader reader(bytes.data(), bytes.size());
  const uint32_t count = reader.U32();
  reader.U32();
  std::vector<PackedEntry> entries;
  for (uint32_t i = 0; reader.Ok() && i < count; ++i) {
    PackedEntry entry;
    entry.name = reader.FixedString(kPackedFileEntrySize - 8, false);
    entry.offset = reader.U32();
    entry.length = reader.U32();
    entries.push_back(entry);
  }
  if (!reader.Ok()) entries.clear();
  return entries;
}

// The names of the entries of the packed texture file at `path`, in entry order.
inline std::vector<std::string> PackedTextureNames(const std::string& path) {
  std::vector<std::string> names;
  for (const PackedEntry& entry : PackedDirectory(ReadSourceText(path))) names.push_back(entry.name);
  return names;
}

// Reads the entry named `name` of the packed texture file at `path`.
inline bool ReadPackedTexture(const std::string& path, const std::string& name, CTexture& texture, bool downscale = false) {
  const std::string bytes = ReadSourceText(path);
  for (const PackedEntry& entry : PackedDirectory(bytes)) {
    if (entry.name != name || entry.offset > bytes.size() || entry.length > bytes.size() - entry.offset) continue;
    return texture.ReadData(reinterpret_cast<const uint8_t*>(bytes.data()) + entry.offset, entry.length, entry.offset,
                            downscale, true);
  }
  return false;
}

}  // namespace content_testing
