// The cruise cameras: two player cameras and three observers posed from the
// level's camera nodes, and the opening and exit cameras that the level's
// meshes animate.
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "framework/Settings.h"
#include "level/CutScene.h"
#include "level/GenericCam.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "ship/BoatLevel.h"
#include "ship/PlayerCamera.h"

namespace {

constexpr float kAspect = 1.3333334f;
constexpr uint32_t kAnimatedCameraKind = 3;
constexpr float kShallowDisplayNear = 10.0f;

// Reads four 32-bit fields whatever the node's type is, so the values mean something only when
// valid is set. A node of another type, or one with less than 16 bytes of data, comes back
// invalid.
CameraNodeRecord ReadCameraNode(const MeshNode& node) {
  CameraNodeRecord record;
  ByteReader reader(node.Data(), node.DataSize());
  record.index = reader.U32();
  record.viewAngle = reader.F32();
  record.nearPlane = reader.F32();
  record.farPlane = reader.F32();
  record.valid = node.type == kCameraNodeType && reader.Ok();
  return record;
}

// Every camera node of the instance and its attached instances.
template <typename Visit>
void ForEachCameraNode(CMeshInstance& instance, Visit visit) {
  // An instance without a mesh has no nodes of its own, but its attached instances are still
  // walked. Parents are visited before children, and the node index belongs to the instance passed
  // with it, not to the root.
  if (MeshData* mesh = instance.GetMesh()) {
    for (uint32_t i = 0; i < mesh->NodeCount(); ++i) {
      const CameraNodeRecord record = ReadCameraNode(mesh->nodes[i]);
      if (record.valid) visit(instance, i, record);
    }
  }
  for (const LinkedInstance& child : instance.GetLinkedChildren()) {
    if (child.instance) ForEachCameraNode(*child.instance, visit);
  }
}

void PoseObserver(CObserverCam& camera, const COrientation& pose, float viewAngle) {
  camera.SetPose(pose, 0, 0.95f, 0);
  camera.SetFieldOfView(viewAngle);
  camera.view.SetFieldOfView(viewAngle);
}

// Works on its own copy, so the caller's pose is left as it was.
COrientation Facing(COrientation pose, const TVector& target) {
  pose.TurnTowards(target, true);
  return pose;
}

}  // namespace

// Each pose starts unrotated at the middle of the level box and stays there if no node claims it:
// a box from (0, 0, 0) to (100, 40, 20) gives (50, 20, 10). When several nodes carry the same
// index, the last one visited wins.
CruiseCameraPoses FindCruiseCameraPoses(const std::vector<CMeshInstance*>& meshes, const TBox& levelBox, int firstIndex) {
  CruiseCameraPoses poses;
  const TVector centre = levelBox.min + levelBox.GetSize() * 0.5f;
  for (COrientation* pose : {&poses.first, &poses.second, &poses.third}) {
    pose->SetIdentity();
    pose->GetPosition() = centre;
  }
  for (CMeshInstance* mesh : meshes) {
    ForEachCameraNode(*mesh, [&](CMeshInstance& instance, uint32_t node, const CameraNodeRecord& record) {
      COrientation pose;
      instance.GetNodeWorldMatrix(node, pose);
      // Separate tests rather than a chain, because firstIndex is a setting and may itself be 2 or
      // 3. One node then fills two poses.
      if (static_cast<int>(record.index) == firstIndex) {
        poses.first = pose;
        poses.firstRecord = record;
      }
      if (record.index == 2) poses.second = pose;
      if (record.index == 3) poses.third = pose;
    });
  }
  return poses;
}

void CBoatLevel::AddCameras() {
  const char* indexText = GetString(Settings(), "CameraIndex");
  // A missing or empty setting means camera 1. Text that is not a number becomes 0 through atoi.
  const int firstIndex = indexText != nullptr && *indexText != '\0' ? std::atoi(indexText) : 1;
  std::vector<CMeshInstance*> meshes;
  for (const auto& terrain : GetTerrainInstances()) meshes.push_back(terrain.get());
  const CruiseCameraPoses poses = FindCruiseCameraPoses(meshes, GetWorldBounds(), firstIndex);
  const CSettings* settings = GetSettings();
  const bool deepDisplay = settings != nullptr && settings->Display().bitsPerPixel == 32;
  // The near plane from the level's node is used only at 32 bits per pixel. Any other depth, or
  // missing settings, gives 10.
  const float playerNear = deepDisplay ? poses.firstRecord.nearPlane : kShallowDisplayNear;

  COrientation overview = poses.first;
  // The position has to be set before the turn, since the direction to the origin is taken from
  // it.
  overview.GetPosition() = TVector(0.0f, -40.0f, 40.0f);
  overview = Facing(overview, TVector(0.0f, 0.0f, 0.0f));
  const struct {
    // A reference into poses and overview, both of which outlive the loop below.
    const COrientation& pose;
    float viewAngle;
  } players[] = {{poses.first, poses.firstRecord.viewAngle}, {overview, 0.4487989f}};
  for (const auto& player : players) {
    auto* camera = new CNewObserverCam();
    camera->view.aspect = kAspect;
    camera->view.nearPlane = playerNear;
    camera->view.farPlane = poses.firstRecord.farPlane;
    camera->SetPose(player.pose, player.viewAngle, 0, 0.95f, 0);
    AddCamera(camera);
    // The first camera made, posed from the level's node, becomes the player camera unless one is
    // already set. The overhead one is only added.
    if (playerCamera == nullptr) playerCamera = camera;
  }
  firstPlayerCamera = playerCamera;

  const struct {
    COrientation pose;
    float viewAngle, nearPlane;
  } observers[] = {{Facing(poses.second, TVector(80.0f, 0.0f, 20.0f)), 0.7941248f, 10.0f},
                   {Facing(poses.third, TVector(0.0f, 0.0f, 10.0f)), 0.7941248f, 10.0f},
                   {overview, 1.134464f, 1.0f}};
  CObserverCam* made[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    // The order of the table matters: entry 0 becomes the approach camera and entry 1 the
    // departure camera, while entry 2 is added to the level without a pointer of its own.
    made[i] = new CObserverCam();
    made[i]->view.aspect = kAspect;
    made[i]->view.nearPlane = observers[i].nearPlane;
    PoseObserver(*made[i], observers[i].pose, observers[i].viewAngle);
    AddCamera(made[i]);
  }
  // The approach camera stays where the port puts it.
  made[0]->enabled = 0;
  approachCamera = made[0];
  departureCamera = made[1];
  for (CMeshInstance* mesh : meshes) AddMeshAnimatedCameras(*mesh);
}

// Tries each matching node as the opening camera first and as the exit camera second. If neither
// attaches, the unique_ptr frees the camera at the end of the visit.
std::vector<MeshAnimatedCamera> MakeMeshAnimatedCameras(CMeshInstance& mesh) {
  std::vector<MeshAnimatedCamera> made;
  ForEachCameraNode(mesh, [&made](CMeshInstance& instance, uint32_t, const CameraNodeRecord& record) {
    // Leaves only this visit, and the walk goes on to the next node. Index 3 is also the one that
    // supplies the third observer pose, so one node can serve both uses.
    if (record.index != kAnimatedCameraKind) return;
    auto camera = std::make_unique<CMeshAnimatedCam>();
    if (camera->AttachToMeshNode(&instance, "OpeningCamera", record.viewAngle)) {
      // Started at once: the nodes a later camera takes its frame from move with it.
      camera->StartAnimation("Idle", 0.0f);
      made.push_back({std::move(camera), true});
    } else if (camera->AttachToMeshNode(&instance, "ExitCamera", record.viewAngle)) {
      made.push_back({std::move(camera), false});
    }
  });
  return made;
}

// Each camera is added to the level, but there is one pointer per kind, so with two opening
// cameras the later one is remembered.
void CBoatLevel::AddMeshAnimatedCameras(CMeshInstance& mesh) {
  for (MeshAnimatedCamera& made : MakeMeshAnimatedCameras(mesh)) {
    CMeshAnimatedCam* camera = made.camera.release();
    AddCamera(camera);
    if (made.opening) {
      openingCamera = camera;
    } else {
      exitCamera = camera;
    }
  }
}
