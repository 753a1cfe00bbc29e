/*
 * Loads a port model, hangs the level's scenery on its joint and points two level cameras at the
 * ship. Load drops the old model, creates the new one, attaches the scenery, finds the camera
 * nodes and places the cameras. UpdateCameras must run again whenever the joint or the ship has
 * moved, since it copies frames and keeps no link. The level is reached only through the host.
 */
#include "ship/PortMesh.h"

#include "framework/ByteReader.h"
#include "level/CutScene.h"
#include "level/GenericCam.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"

namespace {

struct CameraNodeRecord {
  uint32_t index = 0;
  float viewAngle = 0.0f;
};

// The node data starts with the index, followed by the angle; data too short for both is rejected.
bool ReadCameraNode(const MeshNode& node, CameraNodeRecord& out) {
  if (node.type != kCameraNodeType) return false;
  ByteReader reader(node.Data(), node.DataSize());
  out.index = reader.U32();
  out.viewAngle = reader.F32();
  return reader.Ok();
}

void GiveViewAngle(CGenericCam* camera, float angle) {
  if (camera == nullptr) return;
  camera->SetFieldOfView(angle);
  camera->SetNarrowFieldOfView(angle);
  camera->view.SetFieldOfView(angle);
}

}  // namespace

CPortMesh::CPortMesh(PortSceneryHost* host) : host_(host) {}

CPortMesh::~CPortMesh() { DeleteModel(); }

void CPortMesh::DeleteModel() {
  // Must come before the model is released: the joint is looked up in the model, and the scenery
  // would otherwise stay attached to a destroyed joint.
  AttachScenery(false);
  ClearAttachObjects();
  model_.reset();
  // Node numbers belong to the old mesh and mean nothing in the next one.
  approachNode_ = -1;
  departureNode_ = -1;
}

bool CPortMesh::Load(const std::string& modelFile) {
  modelFile_ = modelFile;
  DeleteModel();
  COrientation local;
  if (host_ != nullptr) local.position = host_->GetPortShift();
  local.position.z = 0.0f;
  // Held locally until it has loaded, so a failure leaves no model, although the new file name is
  // kept.
  auto model = std::make_unique<CMeshInstance>();
  if (!model->InitByName(modelFile.c_str(), &local, nullptr)) return false;
  model_ = std::move(model);
  AttachScenery(true);
  LoadAttachEffects(model_.get());
  return true;
}

// A non-null result also proves that the host exists, which the callers rely on.
CMeshInstance* CPortMesh::FindJoint() const {
  if (!model_ || host_ == nullptr) return nullptr;
  return model_->FindInstance(kPortJointName, false);
}

// Does nothing without a joint. Detaching also ends the ship's idle state, and both directions set
// the storm to 0.
void CPortMesh::AttachScenery(bool attach) {
  CMeshInstance* joint = FindJoint();
  if (joint == nullptr) return;
  host_->AttachSceneryTo(attach ? joint : nullptr);
  host_->SetShipIdle(attach);
  host_->SetStormIntensity(0.0f);
  if (!attach) return;
  FindCameraNodes(*joint);
  UpdateCameras();
}

void CPortMesh::FindCameraNodes(CMeshInstance& joint) {
  const MeshData* mesh = joint.GetMesh();
  // If several nodes carry the same camera index, the last one wins.
  for (uint32_t node = 0; mesh != nullptr && node < mesh->NodeCount(); ++node) {
    CameraNodeRecord record;
    if (!ReadCameraNode(mesh->nodes[node], record)) continue;
    if (record.index == kApproachCameraIndex) {
      approachNode_ = static_cast<int32_t>(node);
      GiveViewAngle(host_->GetApproachCamera(), record.viewAngle);
    } else if (record.index == kDepartureCameraIndex) {
      departureNode_ = static_cast<int32_t>(node);
      GiveViewAngle(host_->GetDepartureCamera(), record.viewAngle);
    }
  }
}

void CPortMesh::UpdateCameras() {
  CMeshInstance* joint = FindJoint();
  if (joint == nullptr) return;
  const TBox ship = host_->GetShipMeshBox();
  const TVector centre = (ship.min + ship.max) * 0.5f;
  struct View {
    int32_t node;
    CGenericCam* camera;
  };
  for (const View& view : {View{approachNode_, host_->GetApproachCamera()},
                           View{departureNode_, host_->GetDepartureCamera()}}) {
    if (view.node < 0 || view.camera == nullptr) continue;
    COrientation frame;
    joint->GetNodeWorldMatrix(static_cast<uint32_t>(view.node), frame);
    // The node supplies the camera's place; its direction is then turned to the centre of the
    // ship's box.
    frame.TurnTowards(centre, true);
    view.camera->view.frame = frame;
  }
}
