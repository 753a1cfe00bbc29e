// The developer build of the level's terrain path: a path over the level's
// walkable polygons, written to the data folder for the next load.
#include <cstdio>

#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "ingame/IngameLogic.h"
#include "level/3DPath.h"
#include "ship/BoatLevel.h"
#include "spatial/Octree.h"

namespace {

PathBuildSettings TerrainPathSettings() {
  PathBuildSettings settings;
  // A normal's z of 0.707 is the cosine of 45 degrees, so the limit lies at a slope of about 45
  // degrees.
  settings.minNormalZ = 0.707f;
  settings.agentRadius = 0.5f;
  settings.sightTests = 2;
  settings.sightBaseHeight = 0.1f;
  return settings;
}

}  // namespace

// Builds the path from the level's octree and serializes it to memory before any file is touched;
// without a level or an octree nothing happens.
void CIngameLogic::BuildTerrainPath() {
  CBoatLevel* level = Level();
  if (level == nullptr || level->GetOctree() == nullptr) return;
  C3DPath path;
  path.BuildFromPolygons(*level->GetOctree(), TerrainPathSettings());
  ByteWriter image;
  path.WriteToBuffer(image);
  const std::string name = level->GetDataFolder() + kTerrainPathFile;
  // An empty image has to be caught before the file is opened, because "wb" truncates a path saved
  // earlier.
  if (image.Buffer().empty()) {
    DebugPrintf("Terrain path could not be saved.\n");
    return;
  }
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", name.c_str());
    DebugPrintf("Terrain path could not be saved.\n");
    return;
  }
  const size_t written = std::fwrite(image.Buffer().data(), 1, image.Buffer().size(), file);
  // Closing flushes the buffered bytes, so a full disk may show up only here. The file is closed
  // before the result is judged, so a short write doesn't leak it.
  const bool closed = std::fclose(file) == 0;
  if (written == image.Buffer().size() && closed) {
    DebugPrintf("Terrain path saved to %s\n", name.c_str());
  } else {
    DebugPrintf("Terrain path could not be saved.\n");
  }
}
