#pragma once
// The linked parts of the sample coaster's mesh in the built game folder,
// parsed as the game reads them (the working directory is that folder).
#include <cstdint>
#include <memory>
#include <string>

#include "mesh/MeshData.h"
#include "tools/content/output/ContentOutput.h"

namespace content_testing {

inline constexpr const char* kCoasterMesh = "data/ships/coaster/coaster.mesh";

// The part with that name, or null.
inline std::unique_ptr<MeshData> CoasterPart(const std::string& name) {
  for (uint32_t i = 0; i < 32; ++i) {
    const std::string bytes = ReadSourceText(MeshData::LinkedMeshFileName(kCoasterMesh, i));
    if (bytes.empty()) break;
    auto mesh = std::make_unique<MeshData>();
    if (mesh->Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false) && mesh->name == name) return mesh;
  }
  return nullptr;
}

}  // namespace content_testing
