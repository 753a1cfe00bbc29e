#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/Team.h"
#include "level/3DPath.h"
#include "level/TriggerManager.h"
#include "mesh/MeshData.h"
#include "mesh/MeshDataOps.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/SoundTrigger.h"
#include "mesh/MeshTerrainServices.h"
#include "platform/DebugSink.h"
#include "render/ImageImport.h"
#include "render/Texture.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/Manifest.h"
#include "tools/content/SourceText.h"
#include "ui/image/ArtSet.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Loads one generated file with the reader the game uses for its kind; the
// path is relative to the game folder (the working directory).
bool LoadsWithItsReader(const std::string& path, std::string& kind) {
  const std::string ext = Lower(fs::path(path).extension().string());
  const std::string bytes = ReadSourceText(path);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  kind = ext;
  if (ext == ".mesh") {
    // Linked parts load with their model.
    if (MeshData::IsLinkedMeshFileName(path)) return true;
    MeshData mesh;
    if (!mesh.Load(path.c_str(), nullptr, 0, false, true, false)) return false;
    // Our meshes keep their textures in a packed texture file, the layout the
    // loader takes as it is, and every texture of the table comes from it
    // with its pixels.
    const auto loaded = [](const CTexture* texture) { return texture != nullptr && texture->bitmap != nullptr; };
    return (mesh.textureCount == 0 || (mesh.flags & kMeshTextureFile) != 0) &&
           std::all_of(mesh.textures.begin(), mesh.textures.end(), loaded);
  }
  if (ext == ".sndt") {
    MeshData mesh;
    return SoundTriggerFile::ReadText(bytes.c_str(), mesh) && !mesh.soundTriggers.empty();
  }
  if (ext == ".tex") {
    CTexture texture;
    return texture.ReadData(data, static_cast<uint32_t>(bytes.size()), 0, false, true) && texture.bitmap != nullptr;
  }
  if (ext == ".tga") {
    CTexture texture;
    return CreateFromTgaData(texture, data, bytes.size(), 0, path.c_str());
  }
  if (path.find("_lightmaps.bin") != std::string::npos) {
    kind = "lightmaps";
    float version = 0.0f;
    if (bytes.size() >= sizeof version) std::memcpy(&version, bytes.data(), sizeof version);
    return version == 4.0f;
  }
  if (ext == ".lit") {
    CTexture page;
    return page.ReadData(data, static_cast<uint32_t>(bytes.size()), 0, false, true) && page.bitmap != nullptr;
  }
  if (path.find("_triggers.bin") != std::string::npos) {
    kind = "triggers";
    uint32_t count = 0;
    if (bytes.size() < sizeof count) return false;
    std::memcpy(&count, bytes.data(), sizeof count);
    CTriggerManager triggers;
    return triggers.LoadTriggerFile(data, bytes.size()) == count;
  }
  if (path.find("_playerstart.bin") != std::string::npos) {
    // The team reads it beside the level it is in: twelve floats, a frame.
    kind = "player start";
    return bytes.size() >= kPlayerStartFileSize;
  }
  if (path.find("terrainpath.bin") != std::string::npos) {
    C3DPath navigation;
    return navigation.ReadFromBuffer(data, bytes.size()) && navigation.NodeCount() > 1;
  }
  if (ext == ".bin") {
    CArtSet set;
    return set.Load(path.c_str()) == 1 && set.EntryCount() > 0;
  }
  // The credits are plain text the credits page shows whole, not an INI file.
  if (ext == ".ini" && fs::path(path).filename() != "Credits.ini") return !ParseSourceText(bytes).empty();
  kind = "other";
  return !bytes.empty() || fs::path(path).filename() == ".keep";
}

TEST(ContentLoadTest, EveryGeneratedFileLoadsWithItsOwnReader) {
  const std::vector<std::string> written = testing_support::BuiltDataFiles();
  ASSERT_FALSE(written.empty()) << "the build has not generated its data tree";
  testing_support::ScopedWorkingDirectory cwd(testing_support::BuiltGameFolder());
  // The mesh preparation steps the program installs at start.
  InstallMeshDataOpsHooks();
  InstallMeshSurfaceServices();
  InstallMeshSectionHooks();
  size_t meshes = 0;
  for (const std::string& name : written) {
    platform::DebugCapture debug;
    std::string kind;
    EXPECT_TRUE(LoadsWithItsReader("data/" + name, kind)) << name << "\n" << debug.Text();
    for (const char* refusal : {"not found", "Error Loading File", "efused", "damaged", "too short", "Bad File Get Size"})
      EXPECT_FALSE(debug.Contains(refusal)) << name << ": " << debug.Text();
    EXPECT_FALSE(debug.Contains("Putting Textures into Mobfiles")) << name << ": " << debug.Text();
    meshes += kind == ".mesh";
  }
  EXPECT_GT(meshes, 60u);
}

}  // namespace
