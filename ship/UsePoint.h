#pragma once
// A place where one character does one thing: a bar stool, the spot behind a
// counter, a bed, the gangway, a spot to tidy or repair. A point knows where
// it is, where the character stands while using it and where it leaves, who
// may use it, which animations play, who has reserved it and which
// interaction runs the use. Points have ids of their own (kept across a save
// and a load); characters hold ids, never pointers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Orientation.h"
#include "ship/TraitPreferences.h"
#include "ship/UsePointServices.h"

class ByteReader;
class ByteWriter;
class CAnimatedObject;
class CMeshInstance;
class MeshNode;

inline constexpr uint32_t kNoUsePointId = 0xFFFFFFFFu;

// Bits of a point's kind flags.
enum UsePointFlags : uint16_t {
  kUsePointStaff = 0x0001,
  kUsePointGuests = 0x0002,
  kUsePointDisembark = 0x0004,
  kUsePointStaffSpawn = 0x0008,
  kUsePointService = 0x0010,
  kUsePointTidy = 0x0020,
  kUsePointTryst = 0x0040,
  kUsePointClean = 0x0080,
  kUsePointMagic = 0x0100,
  kUsePointActivity = 0x0200,
  kUsePointMaintenance = 0x0400,
};

// The factory numbers ("UsePointType" of [PointInfo]); the plain point
// answers kPlainUsePointType.
enum UsePointType : uint32_t {
  kGuestUsePointType = 0,
  kStaffUsePointType = 1,
  kDisembarkPointType = 2,
  kStaffSpawnPointType = 3,
  kGuestServicePointType = 4,
  kStaffServicePointType = 5,
  kStaffTidyPointType = 6,
  kTrystPointType = 7,
  kStaffCleanPointType = 8,
  kStaffMagicPointType = 9,
  kStaffActivityPointType = 10,
  kMaintenancePointType = 11,
  kPlainUsePointType = 0xABCDEF,
};

inline constexpr size_t kGuestNeedCount = 10;

inline constexpr uint32_t kFirstUsePointId = 1;

class CUsePoint {
 public:
  CUsePoint();
  virtual ~CUsePoint();
  CUsePoint(const CUsePoint&) = delete;
  CUsePoint& operator=(const CUsePoint&) = delete;

  virtual uint32_t GetType() const { return type_; }
  // The record that follows the type number in a saved game.
  virtual bool LoadState(ByteReader& reader);
  virtual void SaveState(ByteWriter& writer) const;
  // With an include list: on it; otherwise not on the exclude list (ASCII case ignored).
  virtual bool AcceptsPersonType(const char* typeName) const;
  virtual bool IsAvailableFor(CAnimatedObject& character);
  // Whether the other point can stand in for this one for the character.
  virtual bool MatchesPoint(const CUsePoint* other, CAnimatedObject& character);
  virtual void SetOwnerBuilding(uint32_t id) { ownerBuilding_ = id; }
  virtual void SetReservedBy(uint32_t id) { reservedBy_ = id; }
  virtual void SetGroup(int32_t group) { group_ = group; }
  virtual void SetStaffArea(int32_t area) { staffArea_ = area; }
  // A weighted random animation set whose names the character's mesh knows; 0
  // when none qualifies.
  virtual int ChooseUsingAnimation(CAnimatedObject& character);
  virtual void ReadIni(const char* path);

  // Reads the INI, then places the point, its use placement and its exit
  // placement from the node and the marker nodes of the mesh.
  void SetupFromNode(const COrientation& meshWorld, const MeshNode& node, CMeshInstance& mesh, const char* iniPath,
                     const char* usePositionName, const char* exitPositionName, const char* jointName);
  // Private points are taken off the character types' lists, public ones entered again.
  void SetPrivate(bool isPrivate);
  void RegisterWithCharacterTypes();
  void UnregisterFromCharacterTypes();
  // The interaction the point runs (made once, when the factory is asked to).
  void CreateInteraction();

  uint32_t GetId() const { return id_; }
  uint16_t GetKindFlags() const { return kindFlags_; }
  bool HasKind(uint16_t bits) const { return (kindFlags_ & bits) == bits; }
  bool IsRegistered() const { return registered_ != 0; }
  bool IsPrivate() const { return private_ != 0; }
  uint32_t GetOwnerBuilding() const { return ownerBuilding_; }
  uint32_t GetReservedBy() const { return reservedBy_; }
  uint32_t GetInteractionId() const { return interactionId_; }
  int32_t GetGroup() const { return group_; }
  int32_t GetStaffArea() const { return staffArea_; }
  const COrientation& GetPlacement() const { return placement_; }
  const COrientation& GetUsePlacement() const { return usePlacement_; }
  const COrientation& GetExitPlacement() const { return exitPlacement_; }
  const std::string& GetIniPath() const { return iniPath_; }
  const std::string& GetJointName() const { return jointName_; }
  const std::vector<std::string>& GetIncludePeople() const { return includePeople_; }
  const std::vector<std::string>& GetExcludePeople() const { return excludePeople_; }
  bool IsMultiIdle() const { return multiIdle_ != 0; }
  bool IsUntidy() const { return untidy_ != 0; }
  void SetUntidy(bool untidy) { untidy_ = untidy ? 1 : 0; }
  bool IsReachable() const { return reachable_ != 0; }
  void SetReachable(bool reachable) { reachable_ = reachable ? 1 : 0; }
  float GetLastUseTime() const { return lastUseTime_; }
  void SetLastUseTime(float time) { lastUseTime_ = time; }

  // One entry per animation set.
  size_t GetAnimationSetCount() const { return chances_.size(); }
  const std::string& GetBeginUsingName(size_t set) const { return beginNames_[set]; }
  const std::string& GetUsingName(size_t set) const { return usingNames_[set]; }
  const std::string& GetDoneUsingName(size_t set) const { return doneNames_[set]; }
  float GetSetChance(size_t set) const { return chances_[set]; }
  float GetSetDamage(size_t set) const { return damages_[set]; }
  bool PlaysJointAnimationEveryTime() const { return jointEveryTime_ != 0; }
  const std::string& GetJointBeginUsingName() const { return jointBeginUsing_; }
  const std::string& GetJointBeingUsedName() const { return jointBeingUsed_; }
  const std::string& GetJointFinishedUsingName() const { return jointFinishedUsing_; }
  const std::string& GetJointUsedName() const { return jointUsed_; }
  // Use times in seconds: low and high ends of the minimum and the maximum.
  float GetMinUseRangeLow() const { return minUseRange_[0]; }
  float GetMinUseRangeHigh() const { return minUseRange_[1]; }
  float GetMaxUseRangeLow() const { return maxUseRange_[0]; }
  float GetMaxUseRangeHigh() const { return maxUseRange_[1]; }

  // The next id a point takes (from kFirstUsePointId); a loaded point raises it past its own.
  static uint32_t GetNextId();
  static void SetNextId(uint32_t id);

 protected:
  CUsePoint(uint32_t type, uint16_t kindFlags, UsePointInteractionKind interaction);
  // The sets below `taken` count as already used by the random choice.
  int ChooseUsingAnimationFrom(CAnimatedObject& character, size_t taken);
  bool IsGrantedTo(CAnimatedObject& character) const;

  uint8_t multiIdle_ = 0;

 private:
  void ReadAnimationSets(const char* path);
  bool IsSetUsable(size_t set, CAnimatedObject& character) const;
  bool IsBuildingReady() const;

  uint32_t type_ = kPlainUsePointType;
  UsePointInteractionKind interactionKind_ = UsePointInteractionKind::kUsePoint;
  uint8_t registered_ = 0;
  uint32_t id_ = 0;
  COrientation placement_;
  COrientation usePlacement_;
  COrientation exitPlacement_;
  uint32_t ownerBuilding_ = 0xFFFFFFFFu;
  uint32_t interactionId_ = 0xFFFFFFFFu;
  uint32_t reservedBy_ = 0xFFFFFFFFu;
  int32_t group_ = -1;
  int32_t staffArea_ = -1;
  float lastUseTime_ = 0.0f;
  std::string iniPath_;
  uint8_t private_ = 0;
  std::vector<std::string> includePeople_;
  std::vector<std::string> excludePeople_;
  uint16_t kindFlags_ = 0;
  uint8_t untidy_ = 0;
  uint8_t reachable_ = 1;
  std::vector<std::string> beginNames_;
  std::vector<std::string> usingNames_;
  std::vector<std::string> doneNames_;
  std::vector<float> chances_;
  std::vector<float> damages_;
  uint8_t jointEveryTime_ = 1;
  std::string jointName_;
  std::string jointBeginUsing_;
  std::string jointBeingUsed_;
  std::string jointFinishedUsing_;
  std::string jointUsed_;
  float minUseRange_[2] = {};
  float maxUseRange_[2] = {};
};

// Guests use it; a use pays UseCost once and CostOverTime per second, and
// every use tick changes the ten needs by the point's ticks.
class CGuestUsePoint : public CUsePoint {
 public:
  CGuestUsePoint();
  bool MatchesPoint(const CUsePoint* other, CAnimatedObject& character) override;
  void ReadIni(const char* path) override;
  // Guest service points: whether one of the group's serving points is manned.
  bool IsStaffed();

  float GetNeedSum() const { return needSum_; }
  int32_t GetMainNeed() const { return mainNeed_; }
  float GetNeedTick(size_t need) const { return needTicks_[need]; }
  const TraitPreferences& GetPreferences() const { return preferences_; }
  float GetUseCost() const { return useCost_; }
  float GetCostOverTime() const { return costOverTime_; }

 protected:
  CGuestUsePoint(uint32_t type, uint16_t kindFlags, UsePointInteractionKind interaction);

 private:
  float needSum_ = -1.0f;
  int32_t mainNeed_ = 0;
  float needTicks_[kGuestNeedCount] = {};
  TraitPreferences preferences_;
  float useCost_ = 0.0f;
  float costOverTime_ = 0.0f;
};

// Where a guest is served; its first animation set is kept for the service.
class CGuestServicePoint : public CGuestUsePoint {
 public:
  CGuestServicePoint();
  int ChooseUsingAnimation(CAnimatedObject& character) override;
};

class CStaffUsePoint : public CUsePoint {
 public:
  CStaffUsePoint();

 protected:
  CStaffUsePoint(uint32_t type, uint16_t kindFlags, UsePointInteractionKind interaction);
};

// Where a crew member serves; its first two animation sets are kept for the service.
class CStaffServicePoint : public CStaffUsePoint {
 public:
  CStaffServicePoint();
  int ChooseUsingAnimation(CAnimatedObject& character) override;
};

class CStaffMagicPoint : public CStaffUsePoint {
 public:
  CStaffMagicPoint();
};

class CStaffActivityPoint : public CStaffUsePoint {
 public:
  CStaffActivityPoint();
};

// Repair work is always possible, whatever the building's state.
class CMaintenancePoint : public CStaffUsePoint {
 public:
  CMaintenancePoint();
  bool IsAvailableFor(CAnimatedObject& character) override;
};

// The gangway where guests board and leave.
class CDisembarkPoint : public CUsePoint {
 public:
  CDisembarkPoint();
  void ReadIni(const char* path) override;
  // Only a gangway of the same embarkment stands in: a cabin's arrival door
  // must not take a guest who is on its way ashore.
  bool MatchesPoint(const CUsePoint* other, CAnimatedObject& character) override;
  int32_t GetEmbarkmentType() const { return embarkmentType_; }

 private:
  int32_t embarkmentType_ = 0;
};

// Where a new crew member starts work; it remembers the member it spawned.
class CStaffSpawnPoint : public CUsePoint {
 public:
  CStaffSpawnPoint();
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  void SetStaffArea(int32_t area) override;
  void ReadIni(const char* path) override;

  void AssignStaff(uint32_t staffId);
  bool HasLiveStaff() const;
  uint32_t GetAssignedStaff() const { return assignedStaff_; }
  float GetSpawnPriority() const { return spawnPriority_; }

 private:
  void GiveStaffArea(uint32_t staffId);

  uint32_t assignedStaff_ = 0xFFFFFFFFu;
  float spawnPriority_ = 0.0f;
};

class CStaffTidyPoint : public CUsePoint {
 public:
  CStaffTidyPoint();
};

class CTrystPoint : public CUsePoint {
 public:
  CTrystPoint();
};

class CStaffCleanPoint : public CUsePoint {
 public:
  CStaffCleanPoint();
};

// The factory: a number outside 0 to 11 gives a plain point.
std::unique_ptr<CUsePoint> CreateUsePointByType(uint32_t type, bool createInteraction);
// The class named by [PointInfo] "UsePointType" of the file (default -1).
std::unique_ptr<CUsePoint> CreateUsePointFromIni(const char* iniPath, bool createInteraction);

