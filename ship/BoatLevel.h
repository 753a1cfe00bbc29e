#pragma once
// The cruise game's level: the engine level plus the sea around the ship. It
// owns the water mesh and the navigation path, drives the storm (weather,
// sky, sound) and rocks sea and sky while the ship sails; the ship itself
// never tilts. The in-game logic reaches the ship, the voyage and the port
// through the level's logic pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/FileUtils.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "level/3DPath.h"
#include "level/DirectedGraph.h"
#include "level/GameLevel.h"
#include "level/GenericCam.h"
#include "ship/VoyageStates.h"

class CMeshInstance;
class CPortMesh;
class CRenderContext;
class CShip;

inline constexpr uint32_t kLastBoatWorldTriggerId = 1004;
inline constexpr const char* kWaterMeshName = "data/terrain/water/water.mesh";
inline constexpr const char* kStormSoundName = "data/sounds/general/storm_*.wav";
inline constexpr const char* kTerrainPathFile = "terrainpath.bin";
inline constexpr const char* kNavPathFile = "navpath.bin";
inline constexpr const char* kLoadScreenArt = "Data/Terrain/LOADSCREENUI/loadscreen.bin";


// What the level asks of the in-game logic. The logic installs itself with
// CBoatLevel::SetLogic when it is made and clears the pointer when it goes.
class BoatLevelLogic {
 public:
  virtual ~BoatLevelLogic() = default;
  virtual int32_t GetVoyageState() const = 0;
  // The port model's current animation time; 0 without a port model.
  virtual float GetPortAnimationTime() const = 0;
  virtual uint32_t GetCurrentDeckIndex() const = 0;
  virtual uint32_t GetDeckCount() const = 0;
  // The ship's mesh instance; null while there is none.
  virtual CMeshInstance* GetShipMesh() const = 0;
  // What the level's extra drawing passes show: the ship, the port model and
  // the building being placed.
  virtual CShip* GetShip() { return nullptr; }
  virtual CPortMesh* GetPortMesh() { return nullptr; }
  virtual void RenderPlacedObject(CRenderContext& context) { (void)context; }
};

// The loading screen's course picture for the main menu's selection index
// (frame 0 for any other index).
int LoadScreenCourseFrame(int selection);
// The main menu answers its selection index (-1 without a menu); the front
// end installs it.
using CourseSelectionQuery = int (*)();
void InstallCourseSelectionQuery(CourseSelectionQuery query);

// The record of a camera node: its index (3 for a mesh-animated camera), its
// view angle and its planes.
struct CameraNodeRecord {
  uint32_t index = 0;
  float viewAngle = 0.69813f;
  float nearPlane = 1.0f;
  float farPlane = 2000.0f;
  bool valid = false;
};

// The poses of the cruise cameras: each the pose of the last camera node of
// its index, or the identity at the centre of the level's box.
struct CruiseCameraPoses {
  COrientation first, second, third;
  CameraNodeRecord firstRecord;
};
CruiseCameraPoses FindCruiseCameraPoses(const std::vector<CMeshInstance*>& meshes, const TBox& levelBox, int firstIndex);

// The mesh-animated cameras of a mesh and its attached meshes: one for each
// camera node of index 3 whose tree holds an "OpeningCamera" (else an
// "ExitCamera") instance, in the order of the nodes; an opening camera's
// "Idle" animation starts as it is made.
struct MeshAnimatedCamera {
  std::unique_ptr<CMeshAnimatedCam> camera;
  bool opening = false;
};
std::vector<MeshAnimatedCamera> MakeMeshAnimatedCameras(CMeshInstance& mesh);

// A node of the cruise level's own graph: its neighbours are listed in it.
class CListedGraphNode : public CGraphNode {
 public:
  std::vector<CGraphNode*> NeighbourIds;
};

// 0 "Light" or 1 "Medium": a storm of at least one half blows harder, except
// while the ship lies still.
int StormWeatherIndex(float stormLevel, bool idle);

// The cruise level's texture budget per size class for a texture detail.
struct BoatTextureBudget {
  std::vector<float> ratios;
  std::vector<uint32_t> counts;
};
BoatTextureBudget ComputeBoatTextureBudget(float textureDetail);
inline constexpr uint32_t kBoatTextureCacheMinimum = 250;
inline constexpr uint32_t kBoatTextureCacheMaximum = 2000;

// The rocking frame at a clock time: third axis the tilted up vector, second
// axis level with it, first their cross product, at the origin.
void ComputeRockingFrame(float clock, float stormLevel, COrientation& frame, TVector& tilt);

class CBoatLevel : public CGameLevel, public CDirectedGraph {
 public:
  CBoatLevel();
  ~CBoatLevel() override;

  void Init(const char* text, uint32_t argument) override;
  // The cruise game runs no objective controller.
  void CreateObjectiveController(const char* name) override { (void)name; }
  // False (and no screen) when its art set is missing or does not load.
  bool ShowLoadScreen() override;
  // The sky, then the port model without its top, the ship's hull and the sea.
  void RenderSky(CRenderContext& context, const float* viewport) override;
  // The port's top, the ship's effects and decks and the building being placed.
  void RenderLatePass(CRenderContext& context) override;
  void ConfigureTextureCache() override;
  float GetWorldTriggerValue(uint32_t id) override;
  uint32_t GetLastWorldTriggerId() const override { return kLastBoatWorldTriggerId; }
  void GetNeighbours(CGraphNode* node, GraphNeighbourList& out) override;

  void SetStormIntensity(float level);
  void SetShipIdle(bool idle);
  void UpdateShipMotion(float dt);
  // Reads terrainpath.bin or, without it, navpath.bin from the data folder.
  void LoadNavigationPath();
  void CreateWaterMesh();
  // The two player cameras, the approach, departure and overview cameras, then
  // the opening and exit cameras of the level's meshes.
  void AddCameras();
  void AddMeshAnimatedCameras(CMeshInstance& mesh);

  // Copies at most 63 bytes of the name, always ending it.
  void SetSavedGameName(const char* name);
  void SetLogic(BoatLevelLogic* logic) { logic_ = logic; }
  BoatLevelLogic* GetLogic() const { return logic_; }
  C3DPath* GetNavigationPath() const { return navPath_.get(); }
  CMeshInstance* GetWaterMesh() const { return water_.get(); }
  float GetStormLevel() const { return stormLevel_; }
  bool IsShipIdle() const { return shipIdle_; }
  float GetMotionClock() const { return motionClock_; }
  const COrientation& GetMotionFrame() const { return motionFrame_; }
  const TVector& GetTiltVector() const { return tilt_; }
  int32_t GetStormSound() const { return stormSound_; }

  uint32_t shipSize = 0;
  uint32_t routeNumber = 0;
  int32_t challengeLevel = 0;
  char savedGameName[64] = {};
  CGenericCam* firstPlayerCamera = nullptr;
  CGenericCam* approachCamera = nullptr;
  CGenericCam* departureCamera = nullptr;

 private:
  void UpdateStormSound();
  void ShowShipNode(const char* name, bool visible);
  bool IsSailing() const;
  bool IsOnTopDeck() const;
  void SetSeaAndSkyFrame(const COrientation& frame);
  bool ReadPathFile(std::string& name, FileBuffer& buffer, uint32_t& size);

  std::unique_ptr<C3DPath> navPath_;
  BoatLevelLogic* logic_ = nullptr;
  float stormLevel_ = 0.0f;
  bool shipIdle_ = true;
  float motionClock_ = 0.0f;
  COrientation motionFrame_;
  TVector tilt_{0.0f, 0.0f, 1.0f};
  int32_t stormSound_ = -1;
  std::unique_ptr<CMeshInstance> water_;
};
