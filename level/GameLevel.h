#pragma once
// The engine's level: loads itself from the text of its level file and owns
// everything that lives exactly as long as the level: the octree, the weather
// system, the trigger manager, the terrain and sky instances, the visibility
// network, the cameras and the local game objects. The world makes it as
// object type 2; a game's own level derives from it and replaces the loading
// steps it needs to.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Box.h"
#include "framework/GameObject.h"
#include "framework/Vector.h"
#include "framework/WorldServices.h"
#include "spatial/BoundedObject.h"
#include "level/AttachParticleServices.h"
#include "level/LevelLoadScreen.h"
#include "level/LevelObjectHost.h"
#include "level/TriggerManager.h"
#include "scene/lighting/EnvironmentContext.h"

class CDynamicLightMapManager;
class CUIActionLayer;
class CGenericCam;
class CMeshInstance;
class CObjectiveController;
class LevelParamValues;
class COctree;
class CReflectionManager;
class CShadowManager;
class CVisibilityNetwork;
class CWeatherSystem;
struct LevelRenderDebug;
class FogState;
struct FogSettings;
class MeshData;
class MeshNode;

inline constexpr uint32_t kFirstWorldTriggerId = 1000;
inline constexpr uint32_t kStartPointNodeType = 1001;
inline constexpr uint32_t kPickupNodeType = 1002;
inline constexpr uint32_t kPathNodeType = 1013;
inline constexpr uint32_t kSplineNodeType = 1014;
inline constexpr uint32_t kWorldBoundsNodeType = 1019;
inline constexpr uint32_t kXrefNodeType = 1020;
inline constexpr uint32_t kAttachEffectsNodeType = 62;
inline constexpr uint32_t kTerrainKeyNodeType = 50002;
inline constexpr const char* kSkeletonFileName = "skeleton.bin";
// Bounded objects with this flag are left alone when the level deletes what
// remains in its octree: their owners delete them.
inline constexpr uint32_t kNotOwnedByOctree = 0x80000;

// Pass bits of CGameLevel::Render (0x1 shadows and 0x2 reflections belong to
// the scene's pass managers).
inline constexpr uint32_t kPassShadows = 0x1;
inline constexpr uint32_t kPassReflections = 0x2;
inline constexpr uint32_t kPassNear = 0x4;
inline constexpr uint32_t kPassTerrain = 0x8;
inline constexpr uint32_t kPassObjects = 0x10;
inline constexpr uint32_t kPassSky = 0x40;
inline constexpr uint32_t kPassWeather = 0x80;
inline constexpr uint32_t kPassGlow = 0x100;
inline constexpr uint32_t kPassAll = 0x1FF;

// A viewport's depth span in three: the near 5 %, the scene and the far 5 %
// (the sky); x and y stay.
struct DepthSlices {
  float scene[6];
  float sky[6];
  float nearSlice[6];
};
void ComputeDepthSlices(const float viewport[6], DepthSlices& out);
// The object pass order: grouped by mesh, front to back along the sort
// direction within a mesh.
bool CompareDrawOrder(const CBoundedObject* a, const CBoundedObject* b);
void SortDrawList(BoundedObjectList& list, const TVector& direction);

// The cached octree skeleton is valid while this key, summed from the
// terrain meshes' key nodes, stays the same.
struct SkeletonKey {
  uint32_t words[4] = {};
  bool operator==(const SkeletonKey& other) const;
};

// Adds the first four words of the mesh's first key node, when it has one.
void AddSkeletonKeyWords(const MeshData& mesh, SkeletonKey& key);

// The program-wide xref switches; they keep their values from level to level.
struct XrefSwitches {
  bool load = true;
  bool castShadows = false;
  bool receiveShadows = false;
};
XrefSwitches& GetXrefSwitches();

class CGameLevel : public CEnvironmentContext, public CGameObject, public LevelService, public CLevelObjectHost {
 public:
  CGameLevel();
  ~CGameLevel() override;

  // ---- loading (GameLevel.cpp)
  void Init(const char* text, uint32_t argument) override;
  void SetFileName(const std::string& name) override { fileName_ = name; }
  const std::string& GetFileName() const override { return fileName_; }
  // The picture of the "LoadScreenUI" art set (LevelLoadScreen.cpp); false
  // (and no screen) when the setting, the file or a sprite is missing.
  virtual bool ShowLoadScreen();
  // Shows the loading screen's frame `stage` at once.
  virtual void UpdateLoadScreen(uint32_t stage);
  virtual void ConfigureTextureCache();
  virtual void SetUpShadowsAndReflections();
  // Renders the reflection maps, marks them all for rendering again, purges
  // the textures the cache has not used lately and renders them once more.
  void RefreshReflectionMaps();
  virtual void CreateObjectiveController(const char* name);
  void CreateWorldTriggers();
  void LoadCharacters();
  void LoadCutScenes();
  void AddDefaultObserverCamera();
  void LoadTriggers();
  void LoadScripts();

  // ---- terrain, sky, lights and fog (LevelTerrain.cpp)
  // False when a terrain mesh is missing: the level then stays without terrain.
  bool LoadTerrain();
  CMeshInstance* AddTerrainMesh(MeshData* mesh, CMeshInstance* parent, bool castShadows, bool addToHierarchy);
  bool LoadOctreeSkeleton(const SkeletonKey& key);
  void SaveOctreeSkeleton(const SkeletonKey& key);
  void AddLights();
  virtual void ApplyFogPreset();
  // Creates the sky fog state on first use.
  void SetSkyFog(const FogSettings& settings);
  void LoadSky();
  CMeshInstance* SetSkyMesh(MeshData* mesh);

  // ---- objects from mesh nodes (LevelObjects.cpp)
  virtual void CreateSpawnObjects();
  virtual void CreateLevelFeatures();
  virtual void CreateStructureObjects();
  virtual void CreateStructureObjectsForMesh(CMeshInstance& instance);
  virtual void CreateLevelFeaturesForMesh(CMeshInstance& instance);
  virtual void CreateSpawnObjectsForMesh(CMeshInstance& instance);
  virtual void CreateStructureObject(CMeshInstance& instance, uint32_t nodeIndex, const MeshNode& node);
  virtual void CreateSpawnObject(CMeshInstance& instance, uint32_t nodeIndex, const MeshNode& node);
  virtual void CreateLevelFeature(CMeshInstance& instance, uint32_t nodeIndex, const MeshNode& node);
  void CreateGlowEmitters(CMeshInstance& instance);

  // ---- drawing (LevelRender.cpp)
  virtual void Render(CRenderContext& context, const float* target, uint32_t passFlags);
  void RenderSky(CRenderContext& context, const float* viewport) override;
  virtual void RenderNearPass(CRenderContext& context, const float* viewport);
  virtual void RenderLatePass(CRenderContext& context);
  // The terrain pass; the reflection maps draw the terrain through it too.
  void HandleLightDataKeys(CRenderContext& context);
  // Bakes the first terrain instance's light maps into their files at the
  // sample spacing, then asks the program to end.
  void GenerateLightData(float resolution);
  void DrawLevelMeshes(CRenderContext& context) override { HandleLightDataKeys(context); }

  // ---- per tick (GameLevel.cpp)
  void Update(float dt) override;
  const char* GetName() const override { return "<Game Level>"; }

  // ---- local objects
  void AddLocalObject(std::unique_ptr<CGameObject> object) override;
  CGameObject* FindLocalObject(uint32_t id) override;
  bool RemoveLocalObject(uint32_t id) override;
  void CollectLocalObjects(std::vector<CGameObject*>& out) override;
  bool IsRegionOccupied(const TBox& box, uint32_t flagMask) override;
  const std::unordered_map<uint32_t, std::unique_ptr<CGameObject>>& GetLocalObjectTable() const { return table_; }
  size_t GetTickingCount() const { return ticking_.size(); }
  size_t GetRestingCount() const { return resting_.size(); }

  // ---- cameras. The level owns them; an index out of range gives the
  // program-wide default observer, so the current camera is never null.
  int32_t AddCamera(CGenericCam* camera) override;
  void SetCurrentCamera(int32_t index) override;
  int32_t GetCurrentCameraIndex() const override { return currentCamera_; }
  uint32_t GetCameraCount() const override { return static_cast<uint32_t>(cameras_.size()); }
  CGenericCam* GetCamera(int32_t index) const override;
  CGenericCam* GetCurrentGenericCamera() const;
  // The values the parameter editor opens on (LevelParamRecord.h), made on
  // first use; null without the world's parameter manager.
  LevelParamValues* GetParamValues();
  void SelectCamera(CGenericCam* camera);
  void NextCamera();
  void PreviousCamera();
  const TCamera* GetCurrentCamera() const override;
  // The view the scene is drawn from, the default observer included, so that
  // camera triggers see the camera the player sees through.
  const TCamera* GetCurrentView() override { return GetCurrentCamera(); }
  CGameObject* GetCameraObject() override;

  // ---- world triggers
  CTriggerManager& GetTriggerManager() override { return triggers_; }
  float GetWorldTriggerValue(uint32_t id) override;
  virtual uint32_t GetLastWorldTriggerId() const { return kFirstWorldTriggerId; }

  // ---- what the level owns
  COctree* GetOctree() override { return octree_.get(); }
  COctree* GetLevelOctree() override { return octree_.get(); }
  CWeatherSystem* GetWeatherSystem() override { return weather_.get(); }
  CContactEffects* GetContactEffects() override;
  CShadowManager* GetShadowManager() const { return shadows_.get(); }
  CReflectionManager* GetReflectionManager() override { return reflections_.get(); }
  CLightManager* GetLightManager() override { return lightManager; }
  FogState* GetMainFog() const { return fogState; }
  FogState* GetSkyFog() const { return skyFog_.get(); }
  bool HasSkyMesh() const override { return sky_ != nullptr; }
  bool GetWindChannel(int index, ShaderWindChannel& out) const override;
  CVisibilityNetwork* GetVisibilityNetwork() const { return visibility_.get(); }
  TVector GetWorldOffset() const override { return worldOffset_; }
  const TBox& GetWorldBounds() const { return worldBounds_; }
  const std::vector<std::unique_ptr<CMeshInstance>>& GetTerrainInstances() const { return terrain_; }
  CMeshInstance* GetSkyInstance() const { return sky_.get(); }
  const std::string& GetDataFolder() const { return dataFolder_; }
  const std::string& GetSettingsText() const { return settings_; }
  const std::vector<CGameObject*>& GetDoors() const { return doors_; }
  bool RendersSkyFirst() const { return renderSkyFirst_; }
  const std::vector<std::string>& GetCharacterNames() const { return characterNames_; }
  bool IsLoadFailed() const { return loadFailed_; }

  CGenericCam* openingCamera = nullptr;
  CGenericCam* exitCamera = nullptr;
  CGenericCam* playerCamera = nullptr;

 protected:
  const char* Settings() const { return settings_.c_str(); }
  // The texture budget is changed only while the rasterizer's status word is
  // 0: a device in trouble keeps the budget it has.
  static bool RasterizerIsSteady();
  std::unique_ptr<CObjectiveController> objective_;
  // A loading screen's layer, active and already marked for destruction.
  static std::unique_ptr<CUIActionLayer> MakeLoadScreenLayer();
  // Puts the loading screen on the world's stack; `frame` shows the load's
  // progress on it.
  void PushLoadScreen(std::unique_ptr<CUIActionLayer> layer, LoadScreenFrame frame);

 private:
  void ReadRenderSettings();
  void FileBoundedObject(CGameObject& object);
  void ForgetBoundedObject(CGameObject& object);
  void DeleteObjects(std::list<std::unique_ptr<CGameObject>>& objects);
  void UpdateTable(float dt);
  void UpdateTicking(float dt);
  void ComputeWorldBounds(const std::vector<MeshData*>& meshes, bool exclusive);
  void ForceWorldPositive(const std::vector<MeshData*>& meshes);
  void RefineOctree();
  std::string SkeletonPath() const;
  void CreateStructureForXref(CMeshInstance& instance, const MeshNode& node, uint32_t nodeIndex);
  // ---- engine-debug keys (LevelDebugKeys.cpp)
  void PollWireframeKey(CRenderContext& context);
  void PollLightDataKeys();
  void PollRenderDebugKeys(CRenderContext& context, const BoundedObjectList& drawList, const TVector& sortDirection);
  void MeasurePasses(CRenderContext& context, LevelRenderDebug& debug);
  void ReportDrawList(CRenderContext& context, const BoundedObjectList& drawList, const TVector& sortDirection);
  void DrawSceneDebug(CRenderContext& context);

  std::unique_ptr<COctree> octree_;
  std::unique_ptr<CShadowManager> shadows_;
  std::unique_ptr<CReflectionManager> reflections_;
  std::unique_ptr<CWeatherSystem> weather_;
  std::unique_ptr<CLevelParticleEffects> particleEffects_;
  std::unique_ptr<CDynamicLightMapManager> dynamicLightMaps_;
  CTriggerManager triggers_;
  std::unique_ptr<CVisibilityNetwork> visibility_;
  std::vector<std::unique_ptr<CMeshInstance>> terrain_;
  std::unique_ptr<CMeshInstance> sky_;
  std::list<std::unique_ptr<CGameObject>> ticking_;
  std::list<std::unique_ptr<CGameObject>> resting_;
  std::unordered_map<uint32_t, std::unique_ptr<CGameObject>> table_;
  std::vector<std::unique_ptr<CGenericCam>> cameras_;
  int32_t currentCamera_ = -1;
  std::string dataFolder_;
  std::string settings_;
  std::string fileName_;
  TVector worldOffset_;
  TBox worldBounds_;
  std::vector<CGameObject*> doors_;
  bool renderSkyFirst_ = false;
  std::unique_ptr<FogState> skyFog_;
  std::vector<std::string> characterNames_;
  std::unique_ptr<LevelParamValues> paramValues_;
  bool loadFailed_ = false;
  CUIActionLayer* loadLayer_ = nullptr;  // the world owns it
  LoadScreenFrame loadScreenFrame_;
};

// Registers CGameLevel as the world's object type 2.
void RegisterGameLevelType();
