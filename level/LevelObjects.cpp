/*
 * Turns the nodes of the level's meshes into live objects in three passes: structures from xref
 * nodes, features such as triggers, attachments, paths and splines, and spawns from start points
 * and pickups. Each pass hands a mesh's nodes to a per-node method, which ignores types it does
 * not handle, and then recurses into the linked child meshes. The results go to the world, the
 * octree, the triggers or the teams. The octree and weather pointers are used untested, so both
 * must exist before the structure and feature passes run.
 */
#include "level/GameLevel.h"

#include <string>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "framework/ResourceRegistry.h"
#include "framework/SessionManager.h"
#include "framework/Team.h"
#include "framework/TextTokenizer.h"
#include "level/3DPath.h"
#include "level/BezierSpline.h"
#include "level/GenericCam.h"
#include "level/GlowEmitter.h"
#include "level/LevelActorServices.h"
#include "level/LevelNodeRecords.h"
#include "level/StaticTerrainAttachment.h"
#include "level/WeatherSystem.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "spatial/Octree.h"

namespace {

// Player index 1 with its first start point places every camera there.
constexpr uint32_t kCameraStartPlayer = 1;

// An instance without mesh data gets no calls. GetNode's result is dereferenced, so each index
// below NodeCount must have a node.
template <typename PerNode>
void ForEachNode(CMeshInstance& instance, PerNode perNode) {
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr) return;
  for (uint32_t i = 0; i < mesh->NodeCount(); ++i) perNode(i, *mesh->GetNode(i));
}

template <typename PerMesh>
void ForEachChild(CMeshInstance& instance, PerMesh perMesh) {
  for (const LinkedInstance& child : instance.GetLinkedChildren()) {
    if (child.instance) perMesh(*child.instance);
  }
}

// The faces belong to the box: a point exactly on min or max is inside.
bool IsInside(const TVector& p, const TBox& box) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

}  // namespace

// ---------------------------------------------------------------- passes

void CGameLevel::CreateStructureObjects() {
  for (auto& instance : terrain_) CreateStructureObjectsForMesh(*instance);
}

// Of the three passes this is the one that also covers the sky mesh.
void CGameLevel::CreateLevelFeatures() {
  for (auto& instance : terrain_) CreateLevelFeaturesForMesh(*instance);
  if (sky_) CreateLevelFeaturesForMesh(*sky_);
}

void CGameLevel::CreateSpawnObjects() {
  CGameWorld* world = GetGameWorld();
  // A network client creates no start points or pickups from the mesh. Without a world the pass
  // still walks the nodes, but CreateSpawnObject returns at once for each.
  if (world != nullptr && world->GetNetworkMode() == kNetworkClient) return;
  for (auto& instance : terrain_) CreateSpawnObjectsForMesh(*instance);
}

void CGameLevel::CreateStructureObjectsForMesh(CMeshInstance& instance) {
  ForEachNode(instance, [&](uint32_t i, const MeshNode& node) { CreateStructureObject(instance, i, node); });
  ForEachChild(instance, [&](CMeshInstance& child) { CreateStructureObjectsForMesh(child); });
}

void CGameLevel::CreateLevelFeaturesForMesh(CMeshInstance& instance) {
  ForEachNode(instance, [&](uint32_t i, const MeshNode& node) { CreateLevelFeature(instance, i, node); });
  ForEachChild(instance, [&](CMeshInstance& child) { CreateLevelFeaturesForMesh(child); });
  // Because of the recursion this runs once for each mesh in the tree, the children's zones before
  // their parent's.
  weather_->CreateWeatherZones(instance);
}

void CGameLevel::CreateSpawnObjectsForMesh(CMeshInstance& instance) {
  ForEachNode(instance, [&](uint32_t i, const MeshNode& node) { CreateSpawnObject(instance, i, node); });
  ForEachChild(instance, [&](CMeshInstance& child) { CreateSpawnObjectsForMesh(child); });
}

// ---------------------------------------------------------------- structures

void CGameLevel::CreateStructureObject(CMeshInstance& instance, uint32_t nodeIndex, const MeshNode& node) {
  if (node.type != kXrefNodeType || !GetXrefSwitches().load) return;
  CreateStructureForXref(instance, node, nodeIndex);
}

// Reads the record, looks the referenced mesh up in the resource registry, fills a
// StructureRequest and lets the installed factory build the object. A damaged record is reported
// on the debug output; a name that does not lead to a mesh resource is passed over silently.
void CGameLevel::CreateStructureForXref(CMeshInstance& instance, const MeshNode& node, uint32_t nodeIndex) {
  XrefRecord record;
  if (!ReadXrefRecord(node, record)) {
    DebugPrintf("CGameLevel: xref node %u of %s is damaged\n", nodeIndex, instance.GetName());
    return;
  }
  const MeshData* mesh = instance.GetMesh();
  const std::string path = XrefMeshPath(mesh ? mesh->fileName : std::string(), record.meshName);
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world ? world->GetResourceRegistry() : nullptr;
  const ResourceHandle handle = registry ? registry->GetIndex(path.c_str()) : kNoResource;
  // A missing registry has already given kNoResource, so the first test also guards the two
  // registry calls after it.
  if (handle == kNoResource || registry->GetObject(handle) == nullptr || registry->GetType(handle) != kResourceMesh) {
    return;
  }
  // Empty properties become a null pointer, which skips the lookups below: the type is then
  // "none", which is no door, and the door id is -1.
  const char* properties = record.properties.empty() ? nullptr : record.properties.c_str();
  const char* typeValue = properties ? GetString(properties, "type") : nullptr;
  const std::string type = typeValue ? typeValue : "none";

  StructureRequest request;
  request.placement.SetIdentity();
  instance.GetNodeWorldMatrix(nodeIndex, request.placement);
  request.meshIndex = handle;
  const XrefSwitches& xrefs = GetXrefSwitches();
  // A shadow needs both the program-wide switch and the record's own bit: flags of 2 with both
  // switches on receive shadows but cast none.
  request.castShadows = xrefs.castShadows && (record.flags & 0x1) != 0;
  request.receiveShadows = xrefs.receiveShadows && (record.flags & 0x2) != 0;
  request.door = EqualsNoCase(type.c_str(), "door");
  // The id is read as a float and cut to a whole number, so 7.9 gives 7.
  request.doorId = properties && HasKey(properties, "id") ? static_cast<int32_t>(GetFloat(properties, "id")) : -1;
  request.inside = octree_->Root != nullptr && IsInside(node.position, octree_->Root->Box);

  CLevelActorFactory* factory = GetLevelActorFactory();
  if (factory == nullptr || world == nullptr) return;
  CreatedStructure made = factory->CreateStructure(request);
  if (!made.object) return;
  // The raw pointer is taken first because AddObject is handed the owning pointer itself and may
  // leave it empty.
  CGameObject* object = made.object.get();
  world->AddObject(made.object);
  // doors_ keeps plain pointers to objects handed to the world. A door gets no glow emitters here,
  // even when its mesh has glow nodes.
  if (request.door) {
    doors_.push_back(object);
  } else if (made.mesh != nullptr) {
    CreateGlowEmitters(*made.mesh);
  }
}

// Looks for "glow=" in any letter case in the text of property nodes, here and in the linked
// children, and builds an emitter for each match.
void CGameLevel::CreateGlowEmitters(CMeshInstance& instance) {
  ForEachNode(instance, [&](uint32_t i, const MeshNode& node) {
    if (node.type != kNodeProperties) return;
    const MeshData* mesh = instance.GetMesh();
    const char* found = mesh->GetNodeText(i);
    if (found == nullptr) return;
    const std::string text = found;
    if (!ContainsNoCase(text.c_str(), "glow=")) return;
    auto emitter = std::make_unique<CGlowEmitter>();
    // The octree owns an emitter that joined it; one that did not is dropped.
    if (emitter->Init(instance, i, text.c_str(), octree_.get())) emitter.release();
  });
  ForEachChild(instance, [&](CMeshInstance& child) { CreateGlowEmitters(child); });
}

// ---------------------------------------------------------------- features

void CGameLevel::CreateLevelFeature(CMeshInstance& instance, uint32_t nodeIndex, const MeshNode& node) {
  switch (node.type) {
    case kTriggerNodeType:
      CreateAttachTriggersFromNode(triggers_, &instance, nodeIndex, nullptr);
      break;
    case kAttachEffectsNodeType: {
      auto attachment = std::make_unique<CStaticTerrainAttachment>();
      attachment->LoadAttachNode(&instance, nodeIndex);
      attachment->UpdateBounds();
      CGameWorld* world = GetGameWorld();
      // An attachment that loaded no objects, or that has no world to join, is destroyed with its
      // unique_ptr at the end of this case.
      if (!attachment->GetAttachObjects().empty() && world != nullptr) {
        // AddObject takes its owning pointer by reference, so the derived pointer is first moved
        // into one of the base type that can bind to it.
        std::unique_ptr<CGameObject> object = std::move(attachment);
        world->AddObject(object);
      }
      break;
    }
    case kPathNodeType: {
      auto path = std::make_unique<C3DPath>();
      // Data that cannot be read leaves through break while the unique_ptr still owns the path, so
      // it is freed; release() comes only after a successful read. The spline case works the same
      // way.
      if (!path->ReadFromBuffer(node.Data(), node.DataSize())) break;
      path->Translate(node.position);
      octree_->SetObjectEnabled(path.release(), true);
      break;
    }
    case kSplineNodeType: {
      auto spline = std::make_unique<CBezierSpline>();
      if (!spline->Load(node.Data(), node.DataSize())) break;
      // A spline gets the node's rotation and position, whereas a path above is only shifted by
      // the position.
      spline->Transform(NodeLocalFrame(node));
      octree_->SetObjectEnabled(spline.release(), true);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------- spawns

void CGameLevel::CreateSpawnObject(CMeshInstance& instance, uint32_t nodeIndex, const MeshNode& node) {
  (void)instance;
  (void)nodeIndex;
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return;
  if (node.type == kStartPointNodeType) {
    ByteReader reader(node.Data(), node.DataSize());
    const uint32_t player = reader.U32();
    CSessionManager* session = world->GetSessionManager();
    // The index comes from the mesh file, so it is checked against the team count before it is
    // used; data too short for the index is refused as well.
    if (!reader.Ok() || session == nullptr || player >= session->GetTeamCount()) return;
    CTeam* team = session->GetTeam(player);
    if (team == nullptr) return;
    team->AddStartPoint(NodeLocalFrame(node), 0);
    // A size of 1 straight after adding means this was the team's first start point. Later ones
    // leave the cameras alone, and the cameras keep their orientation because only the position is
    // set.
    if (player == kCameraStartPlayer && team->GetStartPoints().size() == 1) {
      for (auto& camera : cameras_) camera->view.frame.position = node.position;
    }
  } else if (node.type == kPickupNodeType) {
    CLevelActorFactory* factory = GetLevelActorFactory();
    if (factory == nullptr) return;
    PickupRequest request;
    if (!ReadPickupRecord(node, factory->GetItemDefinitionCount(), request)) {
      DebugPrintf("CGameLevel: pickup node %u is damaged\n", nodeIndex);
      return;
    }
    // The factory may answer with no pickup, in which case nothing is logged or added.
    std::unique_ptr<CGameObject> pickup = factory->CreatePickup(request);
    if (!pickup) return;
    DebugPrintf("CGameLevel: spawned pickup at (%.1f %.1f %.1f)\n", node.position.x, node.position.y,
                node.position.z);
    world->AddObject(pickup);
  }
}
