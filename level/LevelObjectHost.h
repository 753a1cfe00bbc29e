#pragma once
// What the level's own objects (triggers, cut scenes, camera users) need of the
// level that owns them. CGameLevel derives from it; tests use small fakes.
// Objects find the current level's side through GetCurrentLevelObjectHost.
#include <cstdint>

#include "framework/Vector.h"

class CGameObject;
class CGenericCam;
class COctree;
class CTriggerManager;
class TCamera;

inline constexpr int32_t kNoCameraIndex = -1;

class CLevelObjectHost {
 public:
  virtual ~CLevelObjectHost() = default;

  virtual CTriggerManager& GetTriggerManager() = 0;
  // The level's answer for a game-world trigger id (1000 and up).
  virtual float GetWorldTriggerValue(uint32_t id) = 0;

  // The level takes the camera into its list and answers its index.
  virtual int32_t AddCamera(CGenericCam* camera) = 0;
  // An index the list holds, or kNoCameraIndex for none.
  virtual void SetCurrentCamera(int32_t index) = 0;
  virtual int32_t GetCurrentCameraIndex() const = 0;
  virtual uint32_t GetCameraCount() const = 0;
  // Null for an index out of range.
  virtual CGenericCam* GetCamera(int32_t index) const = 0;

  // The offset the level's meshes were moved by; level meshes are placed at minus it.
  virtual TVector GetWorldOffset() const = 0;

  // The view the scene is drawn from; the default reads the current camera.
  virtual const TCamera* GetCurrentView();
  // The local player's avatar, null without one; the default asks the session.
  virtual CGameObject* GetLocalAvatar();
  // The level's octree; the default asks the world.
  virtual COctree* GetLevelOctree();
};

// The installed host when there is one (tests), else the current level as a
// host; null without a level (or one that is no host).
CLevelObjectHost* GetCurrentLevelObjectHost();
// Not owned; null removes it.
void InstallLevelObjectHost(CLevelObjectHost* host);
