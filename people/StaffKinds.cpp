#include "people/StaffKinds.h"

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/CharacterAttributes.h"

CActivityDirector::CActivityDirector() {
  AddKindFlags(kKindActivityDirector);
  performer_ = 1;
}

bool CActivityDirector::LoadState(ByteReader& reader) {
  uint8_t version = 0;
  return ReadStaffKindVersion(reader, 0, version) && CStaff::LoadState(reader);
}

void CActivityDirector::SaveState(ByteWriter& writer) const {
  writer.U8(0);
  CStaff::SaveState(writer);
}

void CActivityDirector::Update(float seconds) {
  CStaff::Update(seconds);
  Condition().happiness = 1.0f;
}

bool CJanitor::LoadState(ByteReader& reader) {
  uint8_t version = 0;
  return ReadStaffKindVersion(reader, 1, version) && CStaff::LoadState(reader) && mark_.Load(reader, version);
}

void CJanitor::SaveState(ByteWriter& writer) const {
  writer.U8(1);
  CStaff::SaveState(writer);
  mark_.Save(writer);
}

bool CNurse::LoadState(ByteReader& reader) {
  uint8_t version = 0;
  return ReadStaffKindVersion(reader, 1, version) && CStaff::LoadState(reader) && patient_.Load(reader, version);
}

void CNurse::SaveState(ByteWriter& writer) const {
  writer.U8(1);
  CStaff::SaveState(writer);
  patient_.Save(writer);
}

bool CServer::LoadState(ByteReader& reader) { return CStaff::LoadState(reader) && orders_.Load(reader); }

void CServer::SaveState(ByteWriter& writer) const {
  CStaff::SaveState(writer);
  orders_.Save(writer);
}

CStaff* NewStaffForName(const char* uniqueName) {
  switch (StaffKindForName(uniqueName)) {
    case StaffKind::Maintenance: return new CMaintenanceGuy;
    case StaffKind::Server: return new CServer;
    case StaffKind::Maid: return new CMaid;
    case StaffKind::Nurse: return new CNurse;
    case StaffKind::Janitor: return new CJanitor;
    case StaffKind::ActivityDirector: return new CActivityDirector;
    case StaffKind::Plain: break;
  }
  return new CStaff;
}
