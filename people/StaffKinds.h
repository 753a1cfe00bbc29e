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

class CJanitor : public CStaff {
 public:
  CJanitor() { AddKindFlags(kKindJanitor); }
  uint16_t GetSaveTypeId() const override { return kSaveTypeJanitor; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;

  JanitorJobRecord& Mark() { return mark_; }
  std::vector<uint32_t>& UnreachableMarks() { return unreachableMarks_; }

 private:
  JanitorJobRecord mark_;
  std::vector<uint32_t> unreachableMarks_;
};

class CMaid : public CStaff {
 public:
  uint16_t GetSaveTypeId() const override { return kSaveTypeMaid; }
};

class CMaintenanceGuy : public CStaff {
 public:
  uint16_t GetSaveTypeId() const override { return kSaveTypeMaintenanceGuy; }
};

class CNurse : public CStaff {
 public:
  CNurse() { AddKindFlags(kKindNurse); }
  uint16_t GetSaveTypeId() const override { return kSaveTypeNurse; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;

  NurseJobRecord& Patient() { return patient_; }
  std::vector<uint32_t>& UnreachablePatients() { return unreachablePatients_; }

 private:
  NurseJobRecord patient_;
  std::vector<uint32_t> unreachablePatients_;
};

class CServer : public CStaff {
 public:
  CServer() { AddKindFlags(kKindServer); }
  uint16_t GetSaveTypeId() const override { return kSaveTypeServer; }
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;

  ServerOrdersRecord& Orders() { return orders_; }

 private:
  ServerOrdersRecord orders_;
};

// The crew class for a staff type's unique name.
CStaff* NewStaffForName(const char* uniqueName);
