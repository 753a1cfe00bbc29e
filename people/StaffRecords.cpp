/*
 * Writes and reads the job records that crew members keep in a saved game. Each Load must read its
 * fields in the order Save wrote them, since nothing in the stream names them. The loaders read
 * into locals and assign only when the whole read succeeded, so a failed load leaves the record as
 * it was. Fields that older versions lack are skipped or given a stand-by value according to the
 * version.
 */
#include "people/StaffRecords.h"

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

namespace {

// Fills the patient position when a version 0 save has none.
constexpr float kUnknownPosition = -3.4028235e38f;

void SaveIds(ByteWriter& out, const std::vector<uint32_t>& ids) {
  out.U32(static_cast<uint32_t>(ids.size()));
  for (const uint32_t id : ids) out.U32(id);
}

// The count is checked against the bytes left before anything is allocated.
bool LoadIds(ByteReader& in, std::vector<uint32_t>& ids) {
  const uint32_t count = in.U32();
  // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 10
  // bytes left, 10 / 4 gives 2, so a count of 3 is refused.
  if (!in.Ok() || count > in.Remaining() / sizeof(uint32_t)) return false;
  std::vector<uint32_t> read(count);
  for (uint32_t& id : read) id = in.U32();
  if (!in.Ok()) return false;
  ids = std::move(read);
  return true;
}

}  // namespace

bool ReadStaffKindVersion(ByteReader& in, uint8_t newest, uint8_t& version) {
  version = in.U8();
  // The version is stored even on failure, so callers must test the result before using it.
  return in.Ok() && version <= newest;
}

void StaffJobRecord::Save(ByteWriter& out) const {
  out.U8(1);
  out.I32(jobBuildingId);
  out.U8(worksForBuilding);
  out.I32(staffArea);
}

bool StaffJobRecord::Load(ByteReader& in) {
  uint8_t version = 0;
  if (!ReadStaffKindVersion(in, 1, version)) return false;
  const int32_t building = in.I32();
  const uint8_t works = in.U8();
  // Version 0 has no area, so the present value is kept.
  const int32_t area = version >= 1 ? in.I32() : staffArea;
  if (!in.Ok()) return false;
  jobBuildingId = building;
  worksForBuilding = works;
  staffArea = area;
  return true;
}

void JanitorJobRecord::Save(ByteWriter& out) const {
  out.I32(markId);
  out.I32(mopInteractionId);
}

bool JanitorJobRecord::Load(ByteReader& in, uint8_t kindVersion) {
  // Reading here would consume bytes that belong to whatever follows, as version 0 stored no mark
  // record.
  if (kindVersion < 1) return true;
  const int32_t mark = in.I32();
  const int32_t mop = in.I32();
  if (!in.Ok()) return false;
  markId = mark;
  mopInteractionId = mop;
  return true;
}

void NurseJobRecord::Save(ByteWriter& out) const {
  out.I32(patientId);
  out.I32(firstAidInteractionId);
  out.F32(patientPosition.x);
  out.F32(patientPosition.y);
  out.F32(patientPosition.z);
}

bool NurseJobRecord::Load(ByteReader& in, uint8_t kindVersion) {
  const int32_t patient = in.I32();
  const int32_t firstAid = in.I32();
  TVector position(kUnknownPosition, kUnknownPosition, kUnknownPosition);
  if (kindVersion >= 1) {
    position.x = in.F32();
    position.y = in.F32();
    position.z = in.F32();
  }
  if (!in.Ok()) return false;
  patientId = patient;
  firstAidInteractionId = firstAid;
  patientPosition = position;
  return true;
}

void ServerOrdersRecord::Save(ByteWriter& out) const {
  out.U8(0);
  SaveIds(out, ordersTaken);
  SaveIds(out, ordersToDeliver);
}

bool ServerOrdersRecord::Load(ByteReader& in) {
  uint8_t version = 0;
  if (!ReadStaffKindVersion(in, 0, version)) return false;
  std::vector<uint32_t> taken;
  std::vector<uint32_t> toDeliver;
  // Both lists must load before either is assigned, so a failure in the second does not leave new
  // taken orders beside old deliveries.
  if (!LoadIds(in, taken) || !LoadIds(in, toDeliver)) return false;
  ordersTaken = std::move(taken);
  ordersToDeliver = std::move(toDeliver);
  return true;
}
