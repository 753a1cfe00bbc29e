/*
 * Builds the level's static world from its settings text: terrain, world box, octree, visibility
 * network, lights, fog and sky. LoadTerrain runs in a fixed order, because the world box has to be
 * final before the octree is reset to it and filled. Key words summed from the meshes decide
 * whether a saved octree skeleton may stand in for refinement. The offset that ForceWorldPositive
 * stores is applied again to the fog heights and the sky mesh, so both have to be set up after the
 * terrain.
 */
#include "level/GameLevel.h"

#include <cstdio>
#include <string>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "framework/MathUtil.h"
#include "framework/ResourceRegistry.h"
#include "framework/Settings.h"
#include "level/LevelNodeRecords.h"
#include "level/LevelSettings.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSection.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "scene/FogState.h"
#include "scene/lighting/LightManager.h"
#include "scene/lighting/LightmapFile.h"
#include "spatial/Octree.h"
#include "spatial/StaticCollisionPrimative.h"
#include "spatial/VisibilityNetwork.h"

namespace {

constexpr float kTerrainRelightRange = 1000000.0f;
constexpr float kSkyRelightRange = 10000000.0f;
constexpr uint32_t kTerrainCollisionPassThrough = 7;
constexpr uint32_t kOctreeRefineDepth = 15;
const TVector kWorldPositiveMargin(1000.0f, 1000.0f, 1000.0f);

// The box of a bounds node's data; false when the data is too short.
bool ReadNodeBox(const MeshNode& node, TBox& out) {
  ByteReader reader(node.Data(), node.DataSize());
  // Braces: the three reads run in order, x first (call arguments need not).
  out.min = TVector{reader.F32(), reader.F32(), reader.F32()};
  out.max = TVector{reader.F32(), reader.F32(), reader.F32()};
  // The box is written either way; only this result tells whether the data really held six floats.
  return reader.Ok();
}

// Gives null when the world, its registry, the path or the resource is missing. The type check is
// what makes the cast below valid, since the registry holds other kinds of resource too.
MeshData* RegistryMesh(const char* path) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world ? world->GetResourceRegistry() : nullptr;
  if (registry == nullptr || path == nullptr) return nullptr;
  const ResourceHandle handle = registry->GetIndex(path);
  if (handle == kNoResource || registry->GetType(handle) != kResourceMesh) return nullptr;
  return static_cast<MeshData*>(registry->GetObject(handle));
}

// Depth first over a mesh and its xref children, each with its placement.
// Answers false once the visitor asks to stop.
template <typename Visit>
bool WalkXrefTree(MeshData& mesh, const COrientation& placement, Visit& visit) {
  if (!visit(mesh, placement)) return false;
  for (uint32_t i = 0; i < mesh.LinkedMeshCount(); ++i) {
    MeshData* child = mesh.GetLinkedMesh(i);
    const MeshNode* node = mesh.GetNode(mesh.linkedMeshNodes[i]);
    if (child == nullptr) continue;
    COrientation childPlacement;
    // A child without a node of its own takes its parent's placement unchanged; otherwise the
    // node's local frame is composed onto it.
    if (node != nullptr) {
      placement.Compose(NodeLocalFrame(*node), childPlacement);
    } else {
      childPlacement = placement;
    }
    // A stop has to be passed up through each level of the recursion, or the siblings further up
    // would still be visited.
    if (!WalkXrefTree(*child, childPlacement, visit)) return false;
  }
  return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first in the expression so that the file is closed even after a short write. Its
  // result counts too, because buffered bytes may fail to reach the disk only at this point.
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool SkeletonKey::operator==(const SkeletonKey& other) const {
  for (int i = 0; i < 4; ++i) {
    if (words[i] != other.words[i]) return false;
  }
  return true;
}

// Adds the mesh's four key words to the running sums, so the order of the meshes does not change
// the key. A mesh without the node adds nothing. The words go through a local array so that a node
// that is too short leaves the key untouched.
void AddSkeletonKeyWords(const MeshData& mesh, SkeletonKey& key) {
  const int32_t index = mesh.FindNodeByType(kTerrainKeyNodeType);
  if (index < 0) return;
  const MeshNode& node = *mesh.GetNode(static_cast<uint32_t>(index));
  ByteReader reader(node.Data(), node.DataSize());
  uint32_t words[4];
  for (uint32_t& word : words) word = reader.U32();
  if (!reader.Ok()) {
    DebugPrintf("CGameLevel: terrain key node of %s is too short\n", mesh.name.c_str());
    return;
  }
  for (int i = 0; i < 4; ++i) key.words[i] += words[i];
}

// ---------------------------------------------------------------- terrain

bool CGameLevel::LoadTerrain() {
  DebugPrintf("Init: Loading Terrain Mesh...\n");
  const char* text = Settings();
  const float wanted = GetFloat(text, "NumTerrainMeshes");
  // Converting a negative float to an unsigned integer is undefined, hence the test. Fractions are
  // cut off: 2.9 loads two meshes.
  const uint32_t count = wanted > 0.0f ? static_cast<uint32_t>(wanted) : 0;
  const bool exclusive = GetBool(text, "WorldBoundsExclusive");
  SkeletonKey key;
  std::vector<MeshData*> meshes;
  for (uint32_t i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "TerrainMesh%u", i);
    const char* found = GetString(text, name);
    const std::string path = found ? found : "";
    MeshData* mesh = RegistryMesh(path.c_str());
    // One missing mesh ends the load with a message box, before the world box or the octree has
    // been touched.
    if (mesh == nullptr) {
      char message[512];
      std::snprintf(message, sizeof message, "Environment not found - %s\n", path.c_str());
      DebugPrintf("%s", message);
      platform::ShowMessageBox("Error", message);
      return false;
    }
    meshes.push_back(mesh);
    AddSkeletonKeyWords(*mesh, key);
  }
  // The order matters: the shift needs the finished box, and the octree has to be reset to the box
  // as it is after the shift.
  ComputeWorldBounds(meshes, exclusive);
  ForceWorldPositive(meshes);
  octree_->ResetSkeleton(worldBounds_);
  const bool useCache = GetBool(text, "UseOctreeSkeleton");
  const bool cached = useCache && LoadOctreeSkeleton(key);
  // A missing key counts as true for both options, so only an explicit false turns them off.
  const bool castShadows = !HasKey(text, "EnableTerrainCastShadows") || GetBool(text, "EnableTerrainCastShadows");
  const bool addToHierarchy =
      !HasKey(text, "AddTerrainToSpacialHierarchy") || GetBool(text, "AddTerrainToSpacialHierarchy");
  for (MeshData* mesh : meshes) AddTerrainMesh(mesh, nullptr, castShadows, addToHierarchy);
  CreateStructureObjects();
  visibility_ = std::make_unique<CVisibilityNetwork>();
  std::vector<CMeshInstance*> instances;
  // These are borrowed pointers; terrain_ keeps ownership. The list is made after
  // CreateStructureObjects so that it reflects terrain_ as it stands then.
  for (auto& instance : terrain_) instances.push_back(instance.get());
  visibility_->Build(octree_.get(), instances);
  if (!cached) RefineOctree();
  // Runs after a successful load as well, so the file is rewritten on each load that has the cache
  // enabled. A failed save is only reported and does not fail the level.
  if (useCache) SaveOctreeSkeleton(key);
  return true;
}

// Merges the boxes of all meshes and their xref children, each in its own placement, and adds a
// margin of one unit. A mesh's bounds node enlarges its box. In exclusive mode the first readable
// bounds node replaces the whole result instead, taken as stored and without the margin.
void CGameLevel::ComputeWorldBounds(const std::vector<MeshData*>& meshes, bool exclusive) {
  bool any = false;
  bool fixed = false;
  auto visit = [&](MeshData& mesh, const COrientation& placement) {
    TBox box = mesh.GetTransformedBounds(placement, false);
    const int32_t boundsNode = mesh.FindNodeByType(kWorldBoundsNodeType);
    TBox stored;
    if (boundsNode >= 0 && ReadNodeBox(*mesh.GetNode(static_cast<uint32_t>(boundsNode)), stored)) {
      if (exclusive) {
        worldBounds_ = stored;
        fixed = true;
        return false;
      }
      COrientation nodePlacement;
      placement.Compose(NodeLocalFrame(*mesh.GetNode(static_cast<uint32_t>(boundsNode))), nodePlacement);
      TBox placed;
      stored.Transformed(nodePlacement, placed);
      box.Merge(placed);
    }
    // The first box is assigned rather than merged, otherwise whatever worldBounds_ held before
    // would become part of the result.
    if (any) {
      worldBounds_.Merge(box);
    } else {
      worldBounds_ = box;
      any = true;
    }
    return true;
  };
  COrientation origin;
  origin.SetIdentity();
  for (MeshData* mesh : meshes) {
    // The visitor's false stops only the walk through the current mesh; this test keeps the
    // remaining meshes from being walked.
    if (fixed) break;
    WalkXrefTree(*mesh, origin, visit);
  }
  if (!fixed) worldBounds_.Expand(TVector(1.0f, 1.0f, 1.0f));
}

// Moves the world so that its lowest corner lands at (1000, 1000, 1000). With a minimum of (-500,
// 20, 0) the offset is (-1500, -980, -1000) and the meshes move by its negative, (1500, 980,
// 1000). The move is baked into the mesh data itself, so the box has to be translated by the same
// amount. Without the setting the offset is zero.
void CGameLevel::ForceWorldPositive(const std::vector<MeshData*>& meshes) {
  worldOffset_ = TVector();
  if (!GetBool(Settings(), "ForceWorldPositive")) return;
  worldOffset_ = worldBounds_.min - kWorldPositiveMargin;
  COrientation shift;
  shift.SetIdentity();
  shift.position = worldOffset_ * -1.0f;
  for (MeshData* mesh : meshes) mesh->BakeTransform(shift);
  worldBounds_.Translate(shift.position);
}

// Refines three times, each pass working on the previous one's result, and logs the node count
// before, between and after. The precision switch encloses all passes, so an early return added
// here would have to restore it as well.
void CGameLevel::RefineOctree() {
  SetFpuSinglePrecision();
  const uint32_t first = octree_->CountNodes(0);
  octree_->Refine(kOctreeRefineDepth);
  const uint32_t second = octree_->CountNodes(0);
  octree_->Refine(kOctreeRefineDepth);
  const uint32_t third = octree_->CountNodes(0);
  octree_->Refine(kOctreeRefineDepth);
  const uint32_t fourth = octree_->CountNodes(0);
  DebugPrintf("%i, %i, %i, %i Nodes.\n", static_cast<int>(first), static_cast<int>(second), static_cast<int>(third),
              static_cast<int>(fourth));
  ReapplyFpuPrecision();
}

CMeshInstance* CGameLevel::AddTerrainMesh(MeshData* mesh, CMeshInstance* parent, bool castShadows,
                                          bool addToHierarchy) {
  auto owned = std::make_unique<CMeshInstance>();
  CMeshInstance* instance = owned.get();
  HandOverLightMapFolder(dataFolder_);
  instance->Init(mesh, nullptr, nullptr);
  const MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  // The hook is optional. Without it, or when it reports failure, the instance gets no dynamic
  // lighting and is split into sections for the octree instead.
  const bool deviceData = hooks.createDeviceData && hooks.createDeviceData(*instance);
  if (deviceData) instance->EnableDynamicLighting(true, true);
  instance->SetRelightRange(kTerrainRelightRange, kTerrainRelightRange, true);
  // Moving the owner does not move the object, so the raw pointer stays valid for the calls below
  // and for the caller.
  terrain_.push_back(std::move(owned));
  if (!deviceData) CMeshSection::CreateForInstance(*instance, *octree_);
  if (addToHierarchy) {
    CreateTerrainCollision(octree_.get(), instance, nullptr, kTerrainCollisionPassThrough, nullptr, parent != nullptr,
                           castShadows);
  }
  instance->PlayAnimation("Idle", false);
  return instance;
}

// ---------------------------------------------------------------- skeleton cache

std::string CGameLevel::SkeletonPath() const {
  // Joins the raw setting and the file name without adding a slash, unlike LevelDataFolder, so the
  // setting has to end in a separator for the file to lie inside that folder.
  const std::optional<std::string> folder = RawAuxiliaryFolder(Settings());
  return folder ? *folder + kSkeletonFileName : std::string();
}

bool CGameLevel::LoadOctreeSkeleton(const SkeletonKey& key) {
  if (!RawAuxiliaryFolder(Settings())) return false;
  const std::string path = SkeletonPath();
  // The path comes from the settings text, so it is checked before the file is opened; saving
  // applies the same test.
  if (!platform::IsConfinedPath(path)) {
    DebugPrintf("CGameLevel: skeleton cache path '%s' leaves the game folder\n", path.c_str());
    return false;
  }
  uint32_t size = 0;
  FileBuffer data = LoadFile(path.c_str(), &size);
  if (!data) return false;
  const auto* block = reinterpret_cast<const uint8_t*>(data.get());
  // The signature is compared with this level's key first, so a skeleton saved for other meshes is
  // turned down. A false result makes LoadTerrain refine the octree.
  if (!COctree::SkeletonSignatureMatches(block, size, key.words)) return false;
  return octree_->LoadSkeleton(block, size);
}

void CGameLevel::SaveOctreeSkeleton(const SkeletonKey& key) {
  if (!RawAuxiliaryFolder(Settings())) return;
  const std::string path = SkeletonPath();
  if (!platform::IsConfinedPath(path)) {
    DebugPrintf("CGameLevel: skeleton cache path '%s' leaves the game folder\n", path.c_str());
    return;
  }
  const std::vector<uint8_t> block = octree_->SaveSkeleton(key.words);
  // An empty block means there is nothing to store, and a file already on disk is left alone.
  if (block.empty()) return;
  if (!WriteBytes(path, block)) DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", path.c_str());
}

// ---------------------------------------------------------------- lights, fog, sky

void CGameLevel::AddLights() {
  DebugPrintf("Init: Adding Lights...\n");
  for (auto& instance : terrain_) instance->RegisterNodeLights(*lightManager, true);
  // Counts all lights in the manager, not just those from the terrain, so any light registered
  // earlier also keeps the defaults out.
  if (lightManager->GetLightCount() != 0) return;
  DebugPrintf("Init: Adding Default Lights...\n");
  lightManager->AddDefaultLights();
}

void CGameLevel::ApplyFogPreset() {
  const char* text = Settings();
  const CSettings* settings = GetSettings();
  // Without engine settings the detail counts as 1, which selects the plain "fog" block.
  const char* block = SelectFogBlock(text, settings ? FogDetail(*settings) : 1.0f);
  std::string blockText;
  if (block != nullptr && GetBlock(text, block, blockText, 0)) {
    FogSettings fog;
    fog.Read(blockText.c_str());
    // Heights in the text refer to the world before its shift. With an offset of -1000 in z, a
    // start height of 50 becomes 1050, matching the moved terrain.
    fog.fogStartElevation -= worldOffset_.z;
    fog.fogEndElevation -= worldOffset_.z;
    fogState->Set(fog);
  } else {
    fogState->fogEnabled = 0;
  }
  std::string sky;
  if (GetBlock(text, "skyfog", sky, 0)) {
    FogSettings fog;
    fog.Read(sky.c_str());
    SetSkyFog(fog);
  }
}

void CGameLevel::SetSkyFog(const FogSettings& settings) {
  if (!skyFog_) skyFog_ = std::make_unique<FogState>();
  skyFog_->Set(settings);
}

// The sky is optional: a missing setting or mesh leaves the level without one and raises no error,
// unlike a missing terrain mesh.
void CGameLevel::LoadSky() {
  const char* found = GetString(Settings(), "SkyMesh");
  if (found == nullptr) return;
  const std::string path = found;
  MeshData* mesh = RegistryMesh(path.c_str());
  if (mesh == nullptr) return;
  mesh->PrepareTextures(true);
  // The sky gets the same shift as the terrain. It has to be baked in before SetSkyMesh, which
  // freezes the instance's world geometry.
  if (worldOffset_.x != 0.0f || worldOffset_.y != 0.0f || worldOffset_.z != 0.0f) {
    COrientation shift;
    shift.SetIdentity();
    shift.position = worldOffset_ * -1.0f;
    mesh->BakeTransform(shift);
  }
  SetSkyMesh(mesh);
}

// Replaces and frees any earlier sky instance, so pointers returned by previous calls become
// invalid. The level owns the new one.
CMeshInstance* CGameLevel::SetSkyMesh(MeshData* mesh) {
  sky_ = std::make_unique<CMeshInstance>();
  sky_->Init(mesh, nullptr, nullptr);
  sky_->SetRelightRange(kSkyRelightRange, kSkyRelightRange, true);
  sky_->FreezeWorldGeometry();
  sky_->PlayAnimation("Idle", false);
  return sky_.get();
}
