#pragma once
// The six kinds of crew work. Each kind adds its kind flag, its saved type id
// and the job state it saves after the crew record.
#include <cstdint>
#include <vector>

#include "people/Staff.h"

class CActivityDirector : public CStaff {
 public:
  CActivityDirector();
  uint16_t GetSaveTypeId() const override { return kSaveTypeActivityDirector; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  // The director is always in the best of moods.
  void Update(float seconds) override;
};

// Mops the marks sick characters leave on the decks, nearest first; between
// marks it cleans dirty buildings.
class CJanitor : public CStaff {
 public:
  CJanitor() { AddKindFlags(kKindJanitor); }
  ~CJanitor() override;
  uint16_t GetSaveTypeId() const override { return kSaveTypeJanitor; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  // Makes the mop interaction first when there is none.
  void Update(float seconds) override;
  void ChooseNextActivity(float seconds) override;
  void StartAtTarget(float seconds) override;
  float RateUsePoint(CUsePoint& point) override;
  bool UseTick(float seconds, CUsePoint* point) override;
  // The mark is gone once mopped.
  void FinishMark();

  JanitorJobRecord& Mark() { return mark_; }
  std::vector<uint32_t>& UnreachableMarks() { return unreachableMarks_; }

 private:
  void MakeMopInteraction();

  JanitorJobRecord mark_;
  std::vector<uint32_t> unreachableMarks_;
};

// Tidies the guest points of a group from the group's tidy point.
class CMaid : public CStaff {
 public:
  uint16_t GetSaveTypeId() const override { return kSaveTypeMaid; }
  float RateUsePoint(CUsePoint& point) override;
  bool UseTick(float seconds, CUsePoint* point) override;
};

// Finishes buildings under construction and repairs worn ones; a building it
// heads for is claimed so that other workers look elsewhere.
class CMaintenanceGuy : public CStaff {
 public:
  ~CMaintenanceGuy() override;
  uint16_t GetSaveTypeId() const override { return kSaveTypeMaintenanceGuy; }
  // A loaded worker claims its target's building again on its first update,
  // once the use points are back.
  void Update(float seconds) override;
  bool LoadState(ByteReader& reader) override;
  void SetTarget(uint32_t usePointId) override;
  float RateUsePoint(CUsePoint& point) override;
  bool UseTick(float seconds, CUsePoint* point) override;

 private:
  void ReleaseClaim();
  void ClaimTargetBuilding();

  bool reclaimAfterLoad_ = false;
};

// The worker that has claimed the building, or kNoCharacter.
uint32_t MaintenanceClaimOf(uint32_t buildingId);

// Gives first aid to the hurt characters of the game's patient list.
class CNurse : public CStaff {
 public:
  CNurse() { AddKindFlags(kKindNurse); }
  ~CNurse() override;
  uint16_t GetSaveTypeId() const override { return kSaveTypeNurse; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  // Makes the first-aid interaction first when there is none.
  void Update(float seconds) override;
  void ChooseNextActivity(float seconds) override;
  void StartAtTarget(float seconds) override;
  void ResetActivity(bool held) override;
  bool SetInteraction(uint32_t interactionId) override;
  // The patient is no longer this nurse's.
  void ReleasePatient();
  bool IsTreating(uint32_t patientId) const override {
    return patient_.patientId != -1 && static_cast<uint32_t>(patient_.patientId) == patientId;
  }

  NurseJobRecord& Patient() { return patient_; }
  std::vector<uint32_t>& UnreachablePatients() { return unreachablePatients_; }

 private:
  // The best patient this nurse may treat, or kNoCharacter.
  uint32_t ChoosePatient();
  bool WalkToPatient(CBoatCharacter& patient);
  void WalkToJobPoint();

  NurseJobRecord patient_;
  std::vector<uint32_t> unreachablePatients_;
};

// Takes orders at the tables of its service points, carries them to the
// counter and back to the tables.
class CServer : public CStaff {
 public:
  CServer() { AddKindFlags(kKindServer); }
  uint16_t GetSaveTypeId() const override { return kSaveTypeServer; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;
  float RateUsePoint(CUsePoint& point) override;
  bool UseTick(float seconds, CUsePoint* point) override;

  ServerOrdersRecord& Orders() { return orders_; }

 private:
  float RateTable(CUsePoint& point);

  ServerOrdersRecord orders_;
};

// Lets the saved-game reader make every kind of crew member.
void InstallStaffHooks();

// The crew class for a staff type's unique name.
CStaff* NewStaffForName(const char* uniqueName);
