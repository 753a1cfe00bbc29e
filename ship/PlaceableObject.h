#pragma once
// One structure the player has bought: it follows the mouse while being
// placed, tests its footprint against the deck's walk grid, and once placed
// blocks the cells under it and brings its walkable area, its use points, its
// trigger regions and its crew. At sea it costs money, wears down and gets
// dirty; a floating sign shows when it is broken, closed or being built.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ship/AnimatedObject.h"
#include "ship/DeckPath.h"
#include "ship/TriggerRegion.h"
#include "ship/VoyageStates.h"

class CCommonStructureAttributes;
struct StructureStaffSpec;
class CMeshInstance;
class CUsePoint;

// Footprint cell codes.
inline constexpr uint32_t kFootprintOffGrid = 0x01;
inline constexpr uint32_t kFootprintOccupied = 0x02;
inline constexpr uint32_t kFootprintCovered = 0x04;
inline constexpr uint32_t kFootprintOpen = 0x08;
inline constexpr uint32_t kFootprintNotBuildable = 0x10;

using Footprint = std::vector<std::pair<float, float>>;

// What a structure needs of the ship, its decks and the running game. The ship
// side implements it and installs it when a game starts; without it nothing
// lies under the mouse, every cell is off the grid and the ship is docked.
class PlacedStructureServices {
 public:
  virtual ~PlacedStructureServices() = default;
  // The deck point under the mouse.
  virtual bool PickDeckPoint(TVector& out) {
    (void)out;
    return false;
  }
  // On the deck found by the height: snaps a position to the corner of its grid
  // cell (z the cell's floor + 0.02); false when no cell lies there.
  virtual bool SnapToGridCell(TVector& position) {
    (void)position;
    return false;
  }
  // One code per footprint pair, in order, for the squares at the placement
  // on the deck found by the height of its position.
  virtual void CollectFootprintCodes(const Footprint& cells, const COrientation& placement,
                                     std::vector<uint32_t>& out) {
    (void)placement;
    out.assign(cells.size(), kFootprintOffGrid);
  }
  // Occupant of those squares that lie on the grid (0xFFFFFFFF frees them).
  virtual void SetCellOccupant(const Footprint& cells, const COrientation& placement, uint32_t structureId) {
    (void)cells;
    (void)placement;
    (void)structureId;
  }
  // The building list of the deck found by height.
  virtual void AddBuildingToDeck(float z, uint32_t structureId) {
    (void)z;
    (void)structureId;
  }
  virtual void RemoveBuildingFromDeck(float z, uint32_t structureId) {
    (void)z;
    (void)structureId;
  }
  // The use points of the mesh's use-point nodes, entered in the use-point table;
  // their ids are appended.
  virtual void CreateMeshUsePoints(CMeshInstance& mesh, std::vector<uint32_t>& ids) {
    (void)mesh;
    (void)ids;
  }
  // Deletes the point from the use-point table.
  virtual void RemoveUsePoint(uint32_t id) { (void)id; }
  // A structure saved while not placed goes back to the placing mode.
  virtual void StartMoving(CAnimatedObject& structure) { (void)structure; }
  // The structure window for a structure the player clicked (the screens
  // reuse an open one or push a new one).
  virtual void OpenStructureWindow(CAnimatedObject& structure) { (void)structure; }
  // The voyage state (1 docked, 7 at sea) and the cash of the running game.
  virtual int GetVoyageState() { return 1; }
  virtual void AddCash(double amount) { (void)amount; }
  // What a guest pays at a structure: income of the cruise.
  virtual void AddGuestPayment(double amount) { AddCash(amount); }
};
PlacedStructureServices& GetPlacedStructureServices();
void InstallPlacedStructureServices(PlacedStructureServices* services);


// The state sign over a structure.
enum StateMeshKind : int32_t {
  kStateMeshNone = -1,
  kStateMeshBroken = 0,
  kStateMeshClosed = 1,
  kStateMeshUnderConstruction = 2,
};

class CPlaceableObject : public CAnimatedObject {
 public:
  CPlaceableObject();
  ~CPlaceableObject() override;

  void Update(float dt) override;
  void Draw(CRenderContext& context) override;
  void UpdateBounds(CSpacialHeirarchy* hierarchy) override;
  uint16_t GetSaveTypeId() const override { return kSaveTypePlaceableObject; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  bool OnSelected() override;
  bool RefusesOpenFloor() const override { return restrictionA_ != 0; }

  virtual void CreateUsePoints();
  virtual void SpawnInitialStaff();
  // The type's mesh, the placement under the mouse, the name, the running cost
  // and the exterior mesh with the game's last wall theme.
  virtual bool LoadMeshes(CCommonStructureAttributes* type, bool addToWorld);
  // Puts the structure on its deck; false, changing nothing, on a refused footprint.
  virtual bool OnPlaced(bool makeUsePoints, bool spawnStaff);

  void FollowMouse(const TVector& facing);
  void MoveTo(const TVector& point, const TVector& facing, bool snap);
  void GetFootprintCodes(std::vector<uint32_t>& out) const;
  bool IsFootprintClear() const;
  void DrawFootprint(CRenderContext& context) const;
  // Takes a placed structure off the ship; the placed flag is the caller's.
  void Remove();
  const std::vector<uint32_t>* GetUsePointGroup(int32_t group) const;
  const std::vector<uint32_t>* GetStaffAreaUsePoints(int32_t area) const;
  // 0 no staff needed, 1 no room for more, 2 hired.
  int32_t HireStaff();
  CUsePoint* ChooseStaffSpawnPoint(const char* staffTypeName);
  const std::vector<uint32_t>& CollectCustomers();
  float GetCost() const;
  const char* GetClickSoundFile() const;
  // The staff areas from the points of the use-point list (a loaded structure
  // has none until its points are back in the table).
  void RebuildStaffAreas();
  void NextWallTheme();
  void ApplyWallTheme(uint32_t theme);

  CCommonStructureAttributes* GetType() const { return type_; }
  bool IsOpen() const { return open_ != 0; }
  void SetOpen(bool open) { open_ = open ? 1 : 0; }
  bool IsPlaced() const { return placed_ != 0; }
  void SetPlaced(bool placed) { placed_ = placed ? 1 : 0; }
  bool IsNew() const { return new_ != 0; }
  float GetCondition() const { return condition_; }
  void SetCondition(float value) { condition_ = value; }
  float GetConstruction() const { return construction_; }
  void SetConstruction(float value) { construction_ = value; }
  float GetCleanliness() const { return cleanliness_; }
  void SetCleanliness(float value) { cleanliness_ = value; }
  float GetOperatingCost() const { return operatingCost_; }
  uint32_t GetWallTheme() const { return wallTheme_; }
  int32_t GetStateMeshKind() const { return stateMeshKind_; }
  const COrientation& GetStructurePlacement() const { return structurePlacement_; }
  const std::vector<uint32_t>& GetUsePoints() const { return usePoints_; }
  const std::vector<uint32_t>& GetStaff() const { return staff_; }
  void AddStaff(uint32_t id) { staff_.push_back(id); }
  // Every entry of the id leaves the staff list (a crew member fired).
  void RemoveStaff(uint32_t id) { std::erase(staff_, id); }
  void ClearStaff() { staff_.clear(); }
  const std::vector<std::unique_ptr<TriggerRegion>>& GetTriggerRegions() const { return triggerRegions_; }
  CMeshInstance* GetExteriorMesh() const { return exterior_.get(); }
  const CPathChunk& GetPathChunk() const { return pathChunk_; }
  bool IsRestrictedFromCoveredFloor() const { return restrictionB_ != 0; }
  void SetRestrictions(bool openFloor, bool coveredFloor) {
    restrictionA_ = openFloor ? 1 : 0;
    restrictionB_ = coveredFloor ? 1 : 0;
  }

  // The theme new structures start with.
  static uint32_t GetLastWallTheme();
  static void SetLastWallTheme(uint32_t theme);

 private:
  struct IdGroup {
    int32_t number = 0;
    std::vector<uint32_t> ids;
  };

  void ApplyPlacement();
  void UpdateStateMesh(float dt);
  void UpdateSounds(float dt);
  void UpdateRandomSound(float dt, bool audible);
  void UpdateAmbientSound(float dt, bool audible);
  void StopAmbientSound();
  void ChargeAtSea(float dt);
  void CreateTriggerRegions();
  void LoadExteriorMesh();
  const Footprint& FootprintCells() const;
  bool HasMaintenancePoint() const;
  // A crew member of that staff entry at a free spawn point, hired here; null when
  // there is no point or the new character is not crew.
  CAnimatedObject* SpawnCrew(const StructureStaffSpec& staff);
  void Release();
  static void AddToGroup(std::vector<IdGroup>& groups, int32_t number, uint32_t id);
  static const std::vector<uint32_t>* FindGroup(const std::vector<IdGroup>& groups, int32_t number);

  uint8_t open_ = 0;
  uint8_t placed_ = 0;
  uint8_t new_ = 1;
  std::unique_ptr<CMeshInstance> exterior_;
  std::unique_ptr<CMeshInstance> stateMesh_;
  int32_t stateMeshKind_ = kStateMeshNone;
  TVector stateMeshOffset_;
  uint32_t reservedWord_ = 0xFFFFFFFFu;
  uint8_t restrictionA_ = 0;
  uint8_t restrictionB_ = 0;
  COrientation structurePlacement_;
  CCommonStructureAttributes* type_ = nullptr;
  CPathChunk pathChunk_;
  std::vector<uint32_t> usePoints_;
  std::vector<uint32_t> staff_;
  std::vector<uint32_t> customers_;
  std::vector<std::unique_ptr<TriggerRegion>> triggerRegions_;
  float condition_ = 1.0f;
  float construction_ = 1.0f;
  float cleanliness_ = 1.0f;
  float operatingCost_ = 0.0f;
  uint32_t wallTheme_ = 0;
  float randomSoundTimer_ = -1.0f;
  float timeSinceDrawn_ = 3.4028235e38f;
  int32_t ambientSound_ = -1;
  float ambientVolume_ = 0.0f;
  TVector soundPosition_;
  std::vector<IdGroup> groups_;
  std::vector<IdGroup> staffAreas_;
};
