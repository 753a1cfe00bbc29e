#pragma once
// The player's cruise ship: its mesh with attached effects, its decks from the
// bottom up, the walkways and stairs of the ship mesh as one path chunk, the
// use points of the ship mesh, its cruising figures and the deck the player
// looks at. It also owns the game-wide tables of use points and deck marks.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "level/AttachObjectCarrier.h"
#include "ship/AnimatedObject.h"
#include "ship/CommentKinds.h"
#include "ship/Deck.h"
#include "ship/DeckPath.h"
#include "ship/TraitPreferences.h"
#include "ship/UsePoint.h"

class ByteReader;
class ByteWriter;
class CMeshInstance;
class CRenderContext;
class TCamera;

// Every use point by ID. The table owns the points.
class UsePointTable {
 public:
  using Map = std::unordered_map<uint32_t, std::unique_ptr<CUsePoint>>;
  // False (and the point is deleted) when the ID is taken already.
  static bool Add(std::unique_ptr<CUsePoint> point);
  static void Remove(uint32_t id);
  static void Clear();
  static CUsePoint* Find(uint32_t id);
  static const Map& Entries();
};

// Every mark on a deck by ID. The table owns the marks.
class DeckDecalTable {
 public:
  using Map = std::unordered_map<uint32_t, std::unique_ptr<DeckDecal>>;
  static bool Add(std::unique_ptr<DeckDecal> decal);
  static void Remove(uint32_t id);
  static void Clear();
  static DeckDecal* Find(uint32_t id);
  static const Map& Entries();
};

using GuestNeedValues = std::array<float, kGuestNeedCount>;
using PersonalityTraits = std::array<float, kTraitCount>;

struct GuestCommentSummary {
  int32_t type;
  int32_t count;
  int32_t weight;
  float guestShare;   // count / guests
  float weightShare;  // weight / total weight
};

struct GuestNeedSummary {
  int32_t need;
  float pressingShare;  // guests with the need at 0.8 or more / guests
  float average;
};

// What the ship asks of the people on board. The people folder implements it
// and installs it at start-up; until then nobody reacts.
class ShipCharacterServices {
 public:
  virtual ~ShipCharacterServices() = default;
  virtual void UpdateVisibility(CAnimatedObject& character) { (void)character; }
  virtual void AdjustHappiness(CAnimatedObject& guest, float delta) {
    (void)guest;
    (void)delta;
  }
  // The guest has a "drunkFallOver" animation and is walking.
  virtual bool CanStumbleDrunk(CAnimatedObject& guest) {
    (void)guest;
    return false;
  }
  virtual void StumbleDrunk(CAnimatedObject& guest, float amount) {
    (void)guest;
    (void)amount;
  }
  virtual float GetHappiness(CAnimatedObject& character) {
    (void)character;
    return 0.0f;
  }
  virtual int32_t GetSalary(CAnimatedObject& crew) {
    (void)crew;
    return 0;
  }
  virtual GuestNeedValues GetNeeds(CAnimatedObject& guest) {
    (void)guest;
    return {};
  }
  virtual PersonalityTraits GetTraits(CAnimatedObject& guest) {
    (void)guest;
    return {};
  }
  // The types of the guest's remembered comments, newest first.
  virtual std::vector<int32_t> GetRecentComments(CAnimatedObject& guest) {
    (void)guest;
    return {};
  }
  // The guest's cabin becomes the cabin of that ID.
  virtual void SetCabin(CAnimatedObject& guest, uint32_t cabinId) {
    (void)guest;
    (void)cabinId;
  }
};
void InstallShipCharacterServices(ShipCharacterServices* services);
ShipCharacterServices& GetShipCharacterServices();

// Use points from the "USEPOINT" property nodes of the mesh, entered in the
// table; their IDs are appended to ids.
void CreateMeshUsePoints(CMeshInstance& mesh, std::vector<uint32_t>& ids);
// Deletes the mark; the deck's list keeps the ID until its drawing drops it.
void RemoveDeckDecal(uint32_t id);

inline constexpr uint16_t kShipRecordVersion = 2;

class CShip : public CAttachObjectCarrier {
 public:
  CShip();
  ~CShip() override;
  // The use point and deck mark tables are the running game's: a ship whose
  // game ended, deleted only after the next game filled them, leaves them be.
  void LeaveGameTables() { ownsGameTables_ = false; }

  // A ship whose mesh file is missing or damaged loads without its mesh, and
  // the log names the file (GetMeshFile, empty without a "MeshFile" key).
  void Load(const char* shipFilePath, bool makeUsePoints);
  virtual bool LoadRecord(ByteReader& reader);
  virtual void SaveRecord(ByteWriter& writer) const;
  void Update(float dt);
  // The decks up to the viewed one, then the ship's unreachable use points.
  void Render(CRenderContext& context);
  // The smokestack particle systems, or every other effect.
  void RenderAttachments(CRenderContext& context, bool smokestacks);
  // The viewed deck's grid (chunk graphs while Z is held) and, while P is
  // held, the ship chunk's links.
  void RenderDebugOverlay(CRenderContext& context);

  void ChangeDeck(int32_t n, bool relative);
  uint32_t FindDeckByHeight(float z) const;
  // The point of the viewed deck under the mouse cursor; false (and the
  // ray's end) when the ray meets nothing.
  bool PickDeckPoint(const TCamera& camera, TVector& point) const;
  void UpdateUsePointReachability();
  // Takes the mark into the table unless its ID is there; a null mark is ignored.
  void AddDeckDecal(std::unique_ptr<DeckDecal> decal);

  uint32_t CountGuests() const;
  uint32_t CountStaff() const;
  void GetGuestIds(std::vector<uint32_t>& out) const;
  void GetStaffIds(std::vector<uint32_t>& out) const;
  void GetBuildingIds(std::vector<uint32_t>& out) const;
  GuestNeedValues AverageGuestNeeds() const;
  PersonalityTraits AverageGuestPersonality() const;
  int32_t TotalStaffWages() const;
  int32_t BuildingsValue() const;
  int32_t TotalOperatingCosts() const;
  void GetBuildingTotals(int32_t& count, int32_t& resale, int32_t& operating, int32_t& average) const;
  // The comment type with the largest recency weight, -1 when none weighs.
  int32_t SummarizeGuestComments(std::vector<GuestCommentSummary>* list) const;
  // The need most guests hold at 0.8 or more, -1 when nobody does.
  int32_t MostPressingGuestNeed(std::vector<GuestNeedSummary>* list) const;
  float AverageGuestHappiness() const;
  float AverageStaffHappiness() const;
  void ResetBuildingConditions() const;

  const std::string& GetShipFile() const { return shipFile_; }
  const std::string& GetMeshFile() const { return meshFile_; }
  int32_t GetViewedDeck() const { return viewedDeck_; }
  CMeshInstance* GetShipMesh() const { return mesh_.get(); }
  size_t GetDeckCount() const { return decks_.size(); }
  CDeck* GetDeck(size_t index) const { return index < decks_.size() ? decks_[index].get() : nullptr; }
  CPathChunk& GetShipChunk() { return chunk_; }
  const std::vector<uint32_t>& GetShipUsePoints() const { return usePoints_; }
  float GetCruisingSpeed() const { return cruisingSpeed_; }
  float GetFuelConsumption() const { return fuelConsumption_; }
  float GetPortXShift() const { return portXShift_; }
  float GetPortYShift() const { return portYShift_; }
  uint32_t GetEmbarkPoint0() const { return embarkPoint0_; }
  uint32_t GetEmbarkPoint4() const { return embarkPoint4_; }
  float GetDecalTimer() const { return decalTimer_; }

 private:
  void Unload();
  void FindEmbarkPoints();
  void RunDecalPass(float dt);
  // The objects of one list of every deck that still exist.
  std::vector<CAnimatedObject*> ExistingObjects(std::vector<uint32_t> CDeck::*list) const;
  size_t CountEntries(std::vector<uint32_t> CDeck::*list) const;
  std::vector<CAnimatedObject*> ExistingGuests() const;

  std::string shipFile_;
  std::string meshFile_;
  int32_t viewedDeck_ = 0;
  std::unique_ptr<CMeshInstance> mesh_;
  std::vector<std::unique_ptr<CDeck>> decks_;
  CPathChunk chunk_;
  std::vector<uint32_t> usePoints_;
  float cruisingSpeed_ = 0.0f;
  float fuelConsumption_ = 0.0f;
  float portXShift_ = 0.0f;
  float portYShift_ = 0.0f;
  float decalTimer_ = 0.0f;
  uint32_t embarkPoint0_ = kNoUsePointId;
  uint32_t embarkPoint4_ = kNoUsePointId;
  bool ownsGameTables_ = true;
};
