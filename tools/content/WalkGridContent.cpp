// The walk grids of every ship's buildable decks and the scenario levels'
// lightmaps. The game builds a deck's grid from its meshes when the level's
// data folder holds none, and bakes lightmaps only on a developer key; the
// generator makes both the same way, through the engine's own calls on the
// generated meshes, so the game finds them ready.
#include <algorithm>
#include <system_error>

#include "mesh/MeshData.h"
#include "mesh/MeshDataOps.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/MeshTerrainServices.h"
#include "platform/DebugSink.h"
#include "platform/Profile.h"
#include "ship/BoatGameWorld.h"
#include "scene/SceneServices.h"
#include "scene/lighting/LightmapBaker.h"
#include "ship/BoatLevel.h"
#include "ship/Ship.h"
#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/SourceText.h"

namespace {

constexpr int kMaxShips = 4;
// Metres between lightmap samples on the level's terrain.
constexpr float kLightmapSpacing = 4.0f;

std::string Profile(const char* section, const char* key, const char* path) {
  char value[256] = {};
  platform::GetPrivateProfileString(section, key, "", value, sizeof value, path);
  return value;
}

bool IsGridOrLightmap(const std::filesystem::path& file) {
  return file.extension() == ".grid" || file.extension() == ".lit" ||
         file.filename().string().find("_lightmaps.bin") != std::string::npos;
}

// The ship reads a deck's grid from the data folder when one lies there, so
// what an earlier run wrote would outlive a changed deck mesh: it goes first.
void RemoveEarlierGrids(const std::string& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> earlier;
  for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
    if (IsGridOrLightmap(file.path())) earlier.push_back(file.path());
  }
  for (const auto& file : earlier) std::filesystem::remove(file, error);
}

// Builds the grids of one ship in its scenario level; the grid files land in
// the level's data folder.
bool BuildShipGrids(const std::string& shipFile, std::vector<std::string>& folders) {
  const std::string scenario = Profile("SHIPINFO", "ScenarioFile", shipFile.c_str());
  const std::string levelText = ReadSourceText(scenario);
  if (levelText.empty()) return false;
  CBoatGameWorld world(nullptr, nullptr, nullptr, WorldServiceFactories{});
  RegisterMeshLoader(*world.GetResourceRegistry());
  // The level's light nodes become its lights only through the scene's light
  // classes; without them the bake sees the default dim lights alone.
  InstallSceneServices();
  // The bake starts from the plain mesh, whatever an earlier run left in the
  // data folder.
  GetMeshInstanceHooks().loadLightmaps = nullptr;
  world.LoadLevel(levelText.c_str(), 0);
  auto* level = dynamic_cast<CBoatLevel*>(world.GetCurrentLevel());
  if (level == nullptr) return false;
  if (std::find(folders.begin(), folders.end(), level->GetDataFolder()) == folders.end()) {
    folders.push_back(level->GetDataFolder());
    RemoveEarlierGrids(level->GetDataFolder());
    // The level reads a terrain mesh's lightmaps from its data folder by the
    // mesh's file name.
    for (const auto& terrain : level->GetTerrainInstances()) {
      const std::string base = level->GetDataFolder() + std::filesystem::path(terrain->GetMesh()->fileName).stem().string();
      if (!BakeLightMaps(terrain.get(), level, kLightmapSpacing, base.c_str(), true)) return false;
    }
  }
  CShip ship;
  ship.Load(shipFile.c_str(), false);
  return ship.GetDeckCount() > 0;
}

}  // namespace

bool WriteWalkGrids(const std::filesystem::path&, const std::filesystem::path& dataRoot,
                    std::vector<std::string>& written) {
  InstallMeshDataOpsHooks();
  InstallMeshSurfaceServices();
  InstallMeshSectionHooks();
  InstallMeshInstanceServices();
  ScopedGameFolder cwd(dataRoot.parent_path());
  platform::DebugCapture quiet;  // the engine's load chatter
  bool ok = true;
  std::vector<std::string> folders;
  for (int i = 1; i <= kMaxShips; ++i) {
    const std::string ship = Profile(("Ship" + std::to_string(i)).c_str(), "ShipFile", "data/ships/shipinfo.ini");
    if (!ship.empty()) ok = BuildShipGrids(ship, folders) && ok;
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders) {
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
      if (IsGridOrLightmap(file.path()))
        written.push_back(std::filesystem::relative(file.path(), "data").generic_string());
    }
  }
  return ok;
}
