#pragma once
// The layer that runs a cruise game while it is played. It owns the economy
// record, the ship and the voyage, advances them every tick in a fixed order,
// draws the level through the current camera rocked with the ship as far as
// the player wants, places and moves structures for the building screens,
// keeps the list of hurt characters the nurses serve, and writes and reads
// its part of the saved game. It answers what the level, the voyage, the
// structures and the characters ask of the running game.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Camera.h"
#include "framework/GameActionLayer.h"
#include "framework/Vector.h"
#include "ingame/IngameStructureServices.h"
#include "people/BoatCharacter.h"
#include "ship/BoatLevel.h"
#include "ship/BoatProfile.h"
#include "ship/PortMesh.h"
#include "ship/Ship.h"
#include "ship/Voyage.h"

class ByteReader;
class ByteWriter;
class CBoatLevel;
class CGameWorld;
class CPlaceableObject;
class IngameInterfaceLink;

inline constexpr uint8_t kIngameLogicRecordVersion = 5;
inline constexpr float kPlacementStatusSeconds = 5.0f;
inline constexpr const char* kPlacementRefusedText = "Must be on selected deck with a clear footprint";
inline constexpr const char* kPlaceBuildingSound = "data/sounds/ui/place_building.wav";
inline constexpr const char* kCannotDoSound = "data/sounds/ui/cannot_do.wav";
inline constexpr const char* kPlaceBuildingRoutine = "DM_ingame_place_building";
inline constexpr const char* kStructureFolder = "data/objects/buildings";
inline constexpr const char* kPeopleFolder = "data/objects/people";
inline constexpr const char* kAutosaveFile = "data/savedgames/autosave.sav";
inline constexpr uint8_t kNoRecordMarker = 0xFF;
// Ctrl+T with game debugging on builds and writes the level's terrain path
// (Ctrl+W is the time scale).
inline constexpr uint32_t kTerrainPathKey = 'T';

// Placing states: 1 while a structure follows the mouse, 0 when none, -1 after
// a start that made nothing.
inline constexpr int32_t kPlacingNone = 0;
inline constexpr int32_t kPlacingActive = 1;
inline constexpr int32_t kPlacingFailed = -1;

// The direction a structure being placed faces, for facings 0 to 3.
const TVector& PlacementFacing(int32_t facing);
// The sway moves towards its target by dt, never past it.
float StepSway(float sway, float target, float dt);
// The camera's near plane: deeper for a far view on a 16-bit back buffer.
float CameraNearPlane(uint32_t pixelFormat, float focusDistance);
// The gamma after one tick with numpad + and - held, clamped to 0.01..100.
float StepGamma(float gamma, bool up, bool down);

class CIngameLogic : public CGameActionLayer,
                     public BoatLevelLogic,
                     public VoyageHost,
                     public BoatCharacterGame,
                     public PortSceneryHost {
 public:
  CIngameLogic();
  ~CIngameLogic() override;
  CIngameLogic(const CIngameLogic&) = delete;
  CIngameLogic& operator=(const CIngameLogic&) = delete;

  // ---- the layer
  void OnAdded(bool added) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override;
  void Render(RenderContextService* context, CpuSurface*& lockedSurface) override;
  const char* GetName() const override { return "<Ingame Logic>"; }

  // ---- the save record
  void Serialize(ByteWriter& out) const;
  bool Deserialize(ByteReader& in);

  // ---- what the front end and the screens call
  bool LoadShip(const char* shipFilePath);
  bool HasPatient(uint32_t id) override;
  void AddPatient(uint32_t id) override;
  void RemovePatient(uint32_t id) override;
  // The nurses' round: every hurt character, in the order they were hurt.
  std::vector<uint32_t> GetPatients() override { return patients_; }
  // A picked character's window, through the window library's opener.
  void ShowGuestWindow(uint32_t characterId) override;
  void ShowStaffWindow(uint32_t characterId) override;
  void StartPlacingNew(const char* uniqueName);
  void StartMoving(uint32_t objectId);
  bool TryPlaceBuilding();
  // The structure being placed moves to the deck point under the pointer.
  void FollowPointer();
  void RotatePlacement() { facing_ = (facing_ + 1) % 4; }
  void CancelPlacement();
  void RenderPlacedObject(CRenderContext& context) override;
  // The interface layer the front end pushed (the logic forgets it when the
  // world's stack no longer holds it).
  void SetInterface(IngameInterfaceLink* link) { interface_ = link; }
  IngameInterfaceLink* GetInterface() const;

  CBoatProfile& Profile() { return profile_; }
  CShip& Ship() { return ship_; }
  CVoyage& Voyage() { return voyage_; }
  CPortMesh& PortMesh() { return port_; }
  const std::vector<uint32_t>& Patients() const { return patients_; }
  int32_t GetPlacing() const { return placing_; }
  uint32_t GetPlacedObject() const { return placedObject_; }
  int32_t GetFacing() const { return facing_; }
  float GetStatusSeconds() const { return statusSeconds_; }
  const std::string& GetStatusText() const { return statusText_; }
  bool HasUpdated() const { return updated_; }
  float GetSway() const { return sway_; }
  // The level's current camera as the view is drawn: rocked with the ship as
  // far as the sway lets the rocking reach the view. Picks under the cursor
  // use it, so a click finds what the player sees. False without a camera.
  bool GetDrawnView(TCamera& view) const;
  bool paused = false;
  float swayTarget = 0.0f;
  // The income and the expenses gathered since the interface last wrote them
  // into the history series; saved with the logic.
  double incomeTotal = 0.0;
  double expenseTotal = 0.0;
  // What the guests paid (fares, prices at the structures): into the cash, the
  // income gathered for the history and the income of the cruise.
  void EarnIncome(double amount);
  // The income since the ship last set sail from the first port of its route.
  double GetCruiseIncome() const { return cruiseIncome_; }

  // ---- what the level asks
  int32_t GetVoyageState() const override { return static_cast<int32_t>(voyage_.state); }
  float GetPortAnimationTime() const override;
  uint32_t GetCurrentDeckIndex() const override { return static_cast<uint32_t>(ship_.GetViewedDeck()); }
  uint32_t GetDeckCount() const override { return static_cast<uint32_t>(ship_.GetDeckCount()); }
  CMeshInstance* GetShipMesh() const override { return ship_.GetShipMesh(); }
  CPortMesh* GetPortMesh() override { return &port_; }

  // ---- what the level and the characters ask
  CShip* GetShip() override { return &ship_; }
  float GetStormLevel() override;

  // ---- what the port model asks
  void AttachSceneryTo(CMeshInstance* joint) override;
  void SetStormIntensity(float level) override;
  CGenericCam* GetApproachCamera() override;
  CGenericCam* GetDepartureCamera() override;
  TBox GetShipMeshBox() override;
  TVector GetPortShift() override;

  // ---- what the voyage asks (IngameVoyageHost.cpp)
  void SetShipIdle(bool idle) override;
  void SelectCamera(VoyageCamera camera) override;
  int32_t GetChallengeLevel() override;
  std::vector<CAnimatedObject*> GetLevelObjects() override;
  bool LoadPortModel(const std::string& file) override;
  bool HasPortModel() override { return port_.GetModel() != nullptr; }
  void PlayPortAnimation(const char* name, bool loop) override;
  bool PortAnimationFinished() override;
  void UpdatePortModel(float dt) override;
  void UpdatePortCameras() override { port_.UpdateCameras(); }
  void DeletePortModel() override;
  void SetInterfaceActive(bool active) override;
  void HideBuildWindow() override;
  void CloseStatsWindows() override;
  void ShowMessage(const char* text) override;
  bool CheckChallengeEnd() override;
  void PlaySound2D(const char* file, float volume) override;
  bool IsMusicScriptLoaded() override;
  void CallMusicRoutine(const char* routine) override;
  void SetMusicVariable(const char* name, float value) override;
  uint32_t GetCurrentDeck() override { return GetCurrentDeckIndex(); }
  void ChangeDeck(uint32_t deck, bool relative) override;
  uint32_t CountGuests() override { return ship_.CountGuests(); }
  ShipSailing GetShipSailing() override;
  void CompleteBuildings() override;
  void SpawnGuestAtEmbarkation(const char* typeName) override;
  void SetTimeScale(float scale) override;
  float GetTimeScale() override;
  float GetReputation() override { return profile_.reputation; }
  void AdjustReputation(float change) override { profile_.AddReputation(change); }
  void AddCash(double amount) override { profile_.AddCash(amount); }
  void AddFare(double amount) override { EarnIncome(amount); }
  float GetBookingBonus() override { return profile_.bookingBonus; }
  bool SaveGame(const std::string& file) override;
  std::vector<uint32_t> GetGuestIds() override;
  void ComplainToGuest(uint32_t guestId, const char* comment) override;
  uint32_t CreateGuest(const GuestPick& pick, const COrientation& placement) override;
  void AddRelation(uint32_t guestId, uint32_t otherId, int32_t code) override;
  void SetMarried(uint32_t guestId) override;
  void CopySurname(uint32_t fromId, uint32_t toId) override;
  bool CompleteGuestLeg(CAnimatedObject& guest, GuestLeg& leg) override;
  void RemoveGuestFromWorld(CAnimatedObject& guest) override;
  CGameObject* FindLiveObject(uint32_t id) override;

 private:
  void PollGammaKeys();
  void PollDebugKeys();
  void UpdateRunning(float dt);
  void StartCruiseOnSailing();
  void UpdatePlacement(float dt);
  void UpdateStorm(float dt);
  void UpdateCamera(float dt);
  void DrawBlackFrame(CRenderContext& context);
  void DrawView(CRenderContext& context);
  void DrawFootprint(CRenderContext& context);
  CPlaceableObject* PlacedStructure();
  void EndPlacement();
  void RebuyAfterPlacing(CPlaceableObject& placed);
  void ShowStatus(float seconds, const char* text);
  bool ReadInterface(ByteReader& in);
  void BuildTerrainPath();
  CBoatLevel* Level() const;

  std::vector<uint32_t> patients_;
  CBoatProfile profile_;
  CShip ship_;
  CVoyage voyage_;
  CPortMesh port_;
  CIngameStructureServices structures_;
  float statusSeconds_ = -1.0f;
  std::string statusText_;
  bool updated_ = false;
  float sway_ = 0.0f;
  double cruiseIncome_ = 0.0;
  uint32_t voyageStateSeen_ = 0;  // the voyage state at the last running update
  TCamera view_;
  IngameInterfaceLink* interface_ = nullptr;
  int32_t placing_ = kPlacingNone;
  uint32_t placedObject_ = kNoObjectId;
  int32_t facing_ = 0;
};

// The logic of the current cruise level, null outside a game.
CIngameLogic* GetIngameLogic();
