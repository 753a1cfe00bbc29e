#pragma once
// A cut scene: an animated mesh with a camera node that plays once when its
// level trigger switches fully on. The scene camera follows the camera node
// while the mesh runs its "idle" animation, then the level returns to the
// camera it had before. Only one scene plays at a time.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/GameObject.h"
#include "level/StateMachine.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class CObserverCam;

inline constexpr uint32_t kCameraNodeType = 107;
inline constexpr float kCutSceneHalfSize = 10000.0f;

class CCutScene : public CStateMachine, public CBoundedObject, public CGameObject {
 public:
  enum State : int32_t { kWaiting = 1, kReady = 2, kPlaying = 3, kFinished = 4 };

  CCutScene(const char* meshName, uint32_t triggerId, uint8_t freezeActors, uint8_t skippable);
  ~CCutScene() override;

  void Update(float dt) override;
  void RenderVisible(CRenderContext& context) override;

  // The process-wide playing flag and playing scene.
  static bool IsScenePlaying();
  static CCutScene* GetPlayingScene();

  bool FreezesActors() const { return freezeActors_ != 0; }
  CObserverCam* GetCamera() const { return camera_; }
  CMeshInstance* GetMeshInstance() const { return instance_.get(); }
  int32_t GetCameraIndex() const { return cameraIndex_; }
  int32_t GetPreviousCamera() const { return previousCamera_; }

 private:
  void SetUp();
  // Finds the first instance of the tree with a cut-scene camera node.
  bool FindCameraNode(float& fieldOfView);
  bool TryStart();
  void UpdatePlaying(float dt);
  bool IsSkipRequested() const;
  void FollowCameraNode();
  void RestorePreviousCamera();
  void End();

  uint32_t triggerId_;
  std::string meshName_;
  uint8_t skippable_;
  uint8_t freezeActors_;
  CObserverCam* camera_ = nullptr;  // the level's camera list owns it
  std::unique_ptr<CMeshInstance> instance_;
  uint32_t cameraNode_ = 0xFFFFFFFFu;
  CMeshInstance* cameraInstance_ = nullptr;
  int32_t cameraIndex_ = -1;
  int32_t previousCamera_ = -1;
};
