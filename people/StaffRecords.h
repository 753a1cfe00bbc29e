#pragma once
// The job state crew members save after their character record. Each kind's
// record wraps the plain crew part; where a kind's own version byte comes
// first, the kind reads it with ReadStaffKindVersion before the crew part.
#include <cstdint>
#include <vector>

#include "framework/Vector.h"

class ByteReader;
class ByteWriter;

// Reads a kind's version byte; false for one above newest.
bool ReadStaffKindVersion(ByteReader& in, uint8_t newest, uint8_t& version);

struct StaffJobRecord {
  int32_t jobBuildingId = -1;
  int32_t staffArea = 0;
  uint8_t worksForBuilding = 0;

  void Save(ByteWriter& out) const;
  bool Load(ByteReader& in);
};

// Follows the crew part; present from kind version 1.
struct JanitorJobRecord {
  int32_t markId = -1;
  int32_t mopInteractionId = -1;

  void Save(ByteWriter& out) const;
  bool Load(ByteReader& in, uint8_t kindVersion);
};

// Follows the crew part; the position is present from kind version 1.
struct NurseJobRecord {
  int32_t patientId = -1;
  int32_t firstAidInteractionId = -1;
  TVector patientPosition;

  void Save(ByteWriter& out) const;
  bool Load(ByteReader& in, uint8_t kindVersion);
};

// Follows the crew part, with its own version byte first.
struct ServerOrdersRecord {
  std::vector<uint32_t> ordersTaken;
  std::vector<uint32_t> ordersToDeliver;

  void Save(ByteWriter& out) const;
  bool Load(ByteReader& in);
};
