/*
 * Runs a cut scene as a state machine: waiting for the trigger, ready with its mesh and camera
 * built, playing, then finished for good. SetUp builds the instance and registers a camera,
 * TryStart switches the level to that camera, and UpdatePlaying advances the animation and moves
 * the camera until the sequence ends or is skipped. Two file-level variables shared by all scenes
 * keep a second one from starting, so each way out of playing has to reset them.
 */
#include "level/CutScene.h"

#include <vector>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "framework/VirtualKeys.h"
#include "level/AttachObject.h"
#include "level/GenericCam.h"
#include "level/LevelObjectHost.h"
#include "level/SceneDraw.h"
#include "level/TriggerManager.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/InputState.h"

namespace {

constexpr uint32_t kLeftMouseButtonKey = 0x01;
constexpr uint32_t kSkipAction = 44;

bool scenePlaying = false;
// Set by the first playing update, not by TryStart, so it can still be null for a moment while
// scenePlaying is already true.
CCutScene* playingScene = nullptr;

float TriggerValue(uint32_t id) {
  CLevelObjectHost* host = GetCurrentLevelObjectHost();
  return host ? host->GetTriggerManager().GetTriggerValue(id) : 0.0f;
}

bool IsKeyDown(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; }

// A camera node of a cut scene: type 107 whose data starts with the word 1;
// the second word is its field of view.
bool ReadSceneCameraNode(const MeshNode& node, float& fieldOfView) {
  if (node.type != kCameraNodeType) return false;
  ByteReader reader(node.Data(), node.DataSize());
  const uint32_t kind = reader.U32();
  const float angle = reader.F32();
  if (!reader.Ok() || kind != 1) return false;
  fieldOfView = angle;
  return true;
}

}  // namespace

bool CCutScene::IsScenePlaying() { return scenePlaying; }

CCutScene* CCutScene::GetPlayingScene() { return playingScene; }

CCutScene::CCutScene(const char* meshName, uint32_t triggerId, uint8_t freezeActors, uint8_t skippable)
    : triggerId_(triggerId), meshName_(meshName ? meshName : ""), skippable_(skippable), freezeActors_(freezeActors) {
  subState = 0;
  state = kWaiting;
  stateTime = 0.0f;
  CBoundedObject::Flags |= bounded_flags::kDynamic;
  SetFlag(kObjectNetworked, true);
  // A fixed box reaching 10000 units each way; it does not follow the animated mesh.
  Bounds.FromCenterRadius(TVector(), kCutSceneHalfSize);
}

CCutScene::~CCutScene() {
  // Only the scene that is playing may clear the shared flag; a waiting scene being destroyed must
  // not end another one's playback.
  if (state == kPlaying) {
    RestorePreviousCamera();
    scenePlaying = false;
  }
  if (playingScene == this) playingScene = nullptr;
}

void CCutScene::Update(float dt) {
  stateTime += dt;
  subStateTime += dt;
  switch (state) {
    case kWaiting:
      // The trigger must be exactly 1, so a partly faded value such as 0.99 does not start the
      // scene.
      if (TriggerValue(triggerId_) == 1.0f) {
        SetUp();
        TryStart();
      }
      break;
    case kReady:
      if (TriggerValue(triggerId_) == 1.0f) TryStart();
      break;
    case kPlaying:
      UpdatePlaying(dt);
      break;
    default:
      break;
  }
}

// An early return leaves the state at waiting, so the next update with the trigger on tries again.
// Once the state is ready this does not run again, so the level gets one camera per scene.
void CCutScene::SetUp() {
  instance_.reset();
  // Points into the tree just released, so it has to be cleared along with it.
  cameraInstance_ = nullptr;
  CResourceRegistry* resources = GetAttachEffectEnvironment().GetResources();
  const ResourceHandle handle = resources ? resources->GetIndex(meshName_.c_str()) : kNoResource;
  // A valid handle implies a registry, because a null one yields kNoResource; that makes the
  // second test safe to evaluate.
  if (handle == kNoResource || resources->GetType(handle) != kResourceMesh) return;
  auto* mesh = static_cast<MeshData*>(resources->GetObject(handle));
  if (!mesh) return;
  CLevelObjectHost* host = GetCurrentLevelObjectHost();
  COrientation placement;
  placement.SetIdentity();
  // The level's world offset is cancelled: an offset of (100,0,0) places the mesh at (-100,0,0).
  if (host) placement.position = host->GetWorldOffset() * -1.0f;
  instance_ = std::make_unique<CMeshInstance>();
  instance_->Init(mesh, &placement, nullptr);
  instance_->SetFrameSnap(1, true);
  float fieldOfView = 0.0f;
  if (FindCameraNode(fieldOfView) && host) {
    auto camera = std::make_unique<CObserverCam>();
    camera->view.SetFieldOfView(fieldOfView);
    camera->SetNarrowFieldOfView(fieldOfView);
    camera->SetFieldOfView(fieldOfView);
    // The raw pointer is kept before release() gives the camera to the host, whose list owns it
    // from then on.
    camera_ = camera.get();
    cameraIndex_ = host->AddCamera(camera.release());
  }
  SetState(kReady);
}

bool CCutScene::FindCameraNode(float& fieldOfView) {
  // Depth-first search with an explicit stack. Children are popped in reverse, so the last linked
  // child is searched before its siblings.
  std::vector<CMeshInstance*> stack{instance_.get()};
  while (!stack.empty()) {
    CMeshInstance* candidate = stack.back();
    stack.pop_back();
    const MeshData* mesh = candidate->GetMesh();
    for (uint32_t node = 0; mesh && node < mesh->NodeCount(); ++node) {
      if (ReadSceneCameraNode(mesh->nodes[node], fieldOfView)) {
        cameraInstance_ = candidate;
        cameraNode_ = node;
        return true;
      }
    }
    for (const LinkedInstance& child : candidate->GetLinkedChildren()) {
      if (child.instance) stack.push_back(child.instance.get());
    }
  }
  return false;
}

bool CCutScene::TryStart() {
  CLevelObjectHost* host = GetCurrentLevelObjectHost();
  // Everything that can refuse the start is tested before anything changes. A ready scene blocked
  // by another one is retried at each update while its trigger stays at 1.
  if (scenePlaying || !instance_ || !cameraInstance_ || cameraIndex_ < 0 || !host) return false;
  const AnimSequenceTable* sequences = instance_->GetSequenceTable();
  const AnimSequence* idle = sequences ? sequences->Find("idle") : nullptr;
  if (!idle) return false;
  instance_->PlayKeySequence(idle, 0.0f, 0.0f, true, 1.0f);
  // Must be read before the switch below, or the scene would later restore its own camera.
  previousCamera_ = host->GetCurrentCameraIndex();
  host->SetCurrentCamera(cameraIndex_);
  SetState(kPlaying);
  scenePlaying = true;
  DebugPrintf("Cut scene: playing %s\n", meshName_.c_str());
  return true;
}

bool CCutScene::IsSkipRequested() const {
  if (skippable_ == 0) return false;
  if (IsKeyDown(vk::kEnd) || IsKeyDown(vk::kSpace) || IsKeyDown(vk::kEscape) || IsKeyDown(kLeftMouseButtonKey)) {
    return true;
  }
  CControlInterface* input = GetWorldControlInterface();
  // The mapped action counts as well as the fixed keys; without a control interface only the keys
  // can skip.
  return input && input->GetActionValue(kSkipAction) != 0.0f;
}

void CCutScene::UpdatePlaying(float dt) {
  // Tested before advancing, so the last pose stays up until the following update ends the scene.
  const bool finished = !instance_ || instance_->OperandStack().IsSequenceFinished();
  if (finished || IsSkipRequested()) {
    DebugPrintf("Cut scene: %s %s\n", finished ? "finished" : "skipped", meshName_.c_str());
    End();
    return;
  }
  playingScene = this;
  instance_->UpdateOps(dt);
  // Follows after the animation step, so the camera uses this update's pose and does not lag one
  // behind.
  FollowCameraNode();
}

// The camera node looks along its second axis, negated.
void CCutScene::FollowCameraNode() {
  COrientation node;
  cameraInstance_->GetNodeWorldMatrix(cameraNode_, node);
  COrientation& frame = camera_->view.frame;
  // An unrotated node gives the rows (0,-1,0), (1,0,0) and (0,0,1). The negation keeps this a
  // rotation; without it the view would be mirrored.
  frame.matrix.SetRow(0, node.GetAxis(1) * -1.0f);
  frame.matrix.SetRow(1, node.GetAxis(0));
  frame.matrix.SetRow(2, node.GetAxis(2));
  frame.position = node.position;
}

// The level may have had no current camera (-1) when the scene started; a
// camera index that no longer exists is left alone.
void CCutScene::RestorePreviousCamera() {
  CLevelObjectHost* host = GetCurrentLevelObjectHost();
  if (!host) return;
  // The -1 case is tested first because the cast turns negative indices into huge ones, which fail
  // the count test.
  if (previousCamera_ == kNoCameraIndex || static_cast<uint32_t>(previousCamera_) < host->GetCameraCount()) {
    host->SetCurrentCamera(previousCamera_);
  }
}

void CCutScene::End() {
  RestorePreviousCamera();
  SetState(kFinished);
  scenePlaying = false;
  if (playingScene == this) playingScene = nullptr;
}

void CCutScene::RenderVisible(CRenderContext& context) {
  if (state == kPlaying && instance_) DrawLevelMesh(context, *instance_);
}
