/*
 * Places scene elements by composing frames: a movable node recomputes its mesh's local matrix
 * from three stored frames, a camera copies the world matrix of its node on each update, and an
 * attach point works out the local frame that brings another mesh's attach node onto its own. The
 * nodes are found while properties are read, so the mesh must be set before that.
 */
#include "ui/3d/UINode.h"

#include <cmath>
#include <string>

#include "framework/Matrix4.h"
#include "level/CutScene.h"
#include "mesh/MeshInstance.h"
#include "ui/3d/NodeProperties.h"
#include "ui/3d/UIMeshInstance.h"

namespace {

constexpr float kDefaultCameraFov = 0.69813f;
constexpr float kSceneAspect = 1.3333334f;

}  // namespace

// The camera's present lens values go in as third arguments, which is why CUICamera sets its
// defaults before calling this.
void SetCameraFromNode(TCamera& camera, const MeshNode& node) {
  camera.frame = NodeFrameOf(node);
  camera.SetFieldOfView(NodeDataFloat(node, 4, camera.fieldOfView));
  camera.nearPlane = NodeDataFloat(node, 8, camera.nearPlane);
  camera.farPlane = NodeDataFloat(node, 12, camera.farPlane);
}

// ---------------------------------------------------------------- CUINode

void CUINode::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  std::string animation;
  if (GetNodeProperty(text, "animation", animation)) PlayAnimationByName(animation.c_str());
}

void CUINode::BindCollisionJoints(CMeshInstance* piece) {
  C3DUIElement::BindCollisionJoints(piece);
  // ApplyTransform starts from this stored copy, not from the mesh's current matrix, so repeated
  // calls do not pile up.
  if (piece != nullptr) restFrame_ = piece->GetRestLocal();
  ApplyTransform();
}

void CUINode::SetMesh(CUIMeshInstance* scene, bool bind) {
  C3DUIElement::SetMesh(scene, bind);
  // Rebinds only when the element's mesh is the scene itself, so that the rest frame is taken from
  // the new mesh.
  if (mesh_ != nullptr && mesh_ == static_cast<CMeshInstance*>(scene)) BindCollisionJoints(mesh_);
}

// PreFrame and PostFrame hand out plain references, so a change made through them shows only after
// this is called.
void CUINode::ApplyTransform() {
  if (mesh_ == nullptr) return;
  COrientation inner;
  COrientation placed;
  ComposeOrientations(preFrame_, restFrame_, inner);
  ComposeOrientations(inner, postFrame_, placed);
  mesh_->SetLocalMatrix(placed, false);
}

// ---------------------------------------------------------------- CUICamera

void CUICamera::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  // Each call replaces the camera, so pointers from an earlier GetCamera go stale.
  camera_ = std::make_unique<TCamera>();
  camera_->SetFieldOfView(kDefaultCameraFov);
  camera_->nearPlane = 1.0f;
  camera_->farPlane = 2000.0f;
  const MeshData* mesh = mesh_ != nullptr ? mesh_->GetMesh() : nullptr;
  // The search is by node type over the mesh, not by nodeIndex. With no such node the defaults
  // above stay and Update does nothing.
  cameraNode_ = mesh != nullptr ? mesh->FindNodeByType(kCameraNodeType) : -1;
  if (cameraNode_ >= 0) SetCameraFromNode(*camera_, mesh->nodes[static_cast<size_t>(cameraNode_)]);
  camera_->SetAspect(kSceneAspect);
  std::string animation;
  if (GetNodeProperty(text, "default_animation", animation)) PlayAnimationByName(animation.c_str());
}

void CUICamera::Update(float dt) {
  (void)dt;
  if (camera_ == nullptr || cameraNode_ < 0 || mesh_ == nullptr) return;
  mesh_->GetNodeWorldMatrix(static_cast<uint32_t>(cameraNode_), camera_->frame);
}

// ---------------------------------------------------------------- CUIAttachPoint

void CUIAttachPoint::ReadProperties(const char* text, int nodeIndex) {
  C3DUIElement::ReadProperties(text, nodeIndex);
  nodeIndex_ = nodeIndex;
}

// Composes the point's frame with the inverse of the instance's attach frame. With plain shifts, a
// point at x = 10 and an attach node at x = 3 put the instance at x = 7, and its attach node lands
// on 7 + 3 = 10. GetAttachLocation must have run on the instance before, or its attach frame is
// still the default.
void CUIAttachPoint::Attach(CUIMeshInstance* instance) {
  const MeshData* mesh = mesh_ != nullptr ? mesh_->GetMesh() : nullptr;
  // The initial index of -1 becomes the largest uint32_t in the cast, so this range test rejects
  // it too.
  if (instance == nullptr || mesh == nullptr || static_cast<uint32_t>(nodeIndex_) >= mesh->NodeCount()) return;
  const auto node = static_cast<uint32_t>(nodeIndex_);
  COrientation pointFrame;
  mesh_->GetNodeLocalMatrix(node, pointFrame);
  instance->Detach();
  const TMatrix4 attach = instance->GetAttachFrame().GetMatrix4();
  TMatrix4 inverse = attach;
  const float determinant = Matrix4Determinant(attach);
  // The inverse is the adjugate over the determinant; the test avoids dividing by zero.
  if (std::fabs(determinant) > 0.0f) {
    Matrix4Adjugate(attach, inverse);
    for (float& value : inverse.m) value /= determinant;
  }
  COrientation inverseFrame;
  inverseFrame.FromMatrix4(inverse);
  COrientation local;
  ComposeOrientations(pointFrame, inverseFrame, local);
  if (CXFormNode* carrier = mesh_->GetNodeTransformNode(node)) carrier->AttachChild(instance, &local);
}
