#pragma once
// Cameras: game objects that own the view the scene is drawn from. The generic
// camera holds the view and its wide and narrow opening angles; the observer
// flies free on bound actions, looks at a focus, rides along with an object or
// frames it by zooming; the mesh-animated camera is glued to a node of an
// animated mesh (fly-bys and cut scenes).
#include <cstdint>

#include "framework/Camera.h"
#include "framework/GameObject.h"
#include "framework/Orientation.h"

class CMeshInstance;

// Where cameras read the current value of a bound action (0 when idle).
class CControlInterface {
 public:
  virtual ~CControlInterface() = default;
  virtual float GetActionValue(uint32_t action) = 0;
};

// The world's input manager as a control source; null without one.
CControlInterface* GetWorldControlInterface();

inline constexpr float kCameraWideAngle = 1.5707964f;
inline constexpr float kCameraNarrowAngle = 0.39269909f;

enum CameraType : uint32_t { kObserverCamType = 0, kMeshAnimatedCamType = 3 };

class CGenericCam : public CGameObject {
 public:
  CGenericCam();
  ~CGenericCam() override;

  // focus: its position is the point to look at. follow: the object to ride
  // along with or to frame, null when none.
  virtual void UpdateCamera(const COrientation& focus, float dt, CControlInterface* input, CMeshInstance* follow) = 0;
  virtual uint32_t GetCameraType() const = 0;
  // Places the camera and restores its opening angles.
  virtual void SetPose(const COrientation& frame, uint32_t mode, float damping, uint8_t flag);

  void SetFieldOfView(float angle);
  void SetNarrowFieldOfView(float angle);
  float GetWideAngle() const { return wideAngle_; }
  float GetNarrowAngle() const { return narrowAngle_; }
  float GetZoomFactor() const { return zoomFactor_; }

  uint8_t selectable = 1;
  TCamera view;

 private:
  void UpdateZoomFactor();

  float wideAngle_ = kCameraWideAngle;
  float narrowAngle_ = kCameraNarrowAngle;
  float zoomFactor_ = 0.0f;
};

enum ObserverMode : uint32_t { kObserverFree = 0, kObserverLookAt = 1, kObserverRide = 2, kObserverFrame = 3 };

class CObserverCam : public CGenericCam {
 public:
  static constexpr float kZoomIn = 0.98039216f;
  static constexpr float kZoomOut = 1.02f;

  CObserverCam() = default;

  void UpdateCamera(const COrientation& focus, float dt, CControlInterface* input, CMeshInstance* follow) override;
  uint32_t GetCameraType() const override { return kObserverCamType; }
  void SetPose(const COrientation& frame, uint32_t mode, float damping, uint8_t flag) override;
  // Bound actions: 15 and 16 zoom while held, 18 cycles the mode.
  void HandleInput(const InputEvent& event) override;

  TVector velocity;
  uint8_t enabled = 0;
  float damping = 0.0f;
  uint8_t flag = 0;
  uint32_t mode = kObserverFree;
  float zoom = 1.0f;
  float zoomRate = 1.0f;
  TVector rideOffset;

 private:
  void Steer(const COrientation& focus, float dt, CControlInterface* input);
  void Thrust(float dt, CControlInterface& input);
  void Follow(CMeshInstance& follow);
  void FrameFollowed(CMeshInstance* follow);
};

class CMeshAnimatedCam : public CGenericCam {
 public:
  CMeshAnimatedCam() = default;

  void Update(float dt) override;
  void UpdateCamera(const COrientation& focus, float dt, CControlInterface* input, CMeshInstance* follow) override;
  uint32_t GetCameraType() const override { return kMeshAnimatedCamType; }
  // Any pressed action but the four look actions interrupts the camera.
  void HandleInput(const InputEvent& event) override;

  // Finds the first instance of the tree whose mesh name holds nodeName (case
  // ignored) and takes its frame; the wide angle is set either way.
  bool AttachToMeshNode(CMeshInstance* instance, const char* nodeName, float angle);
  void StartAnimation(const char* sequenceName, float startTime);

  bool IsInterrupted() const { return interrupted_ != 0; }
  CMeshInstance* GetCameraNode() const { return cameraNode_; }

 private:
  void TakeNodeFrame();

  CMeshInstance* cameraNode_ = nullptr;
  CMeshInstance* rootInstance_ = nullptr;
  uint8_t interrupted_ = 0;
};
