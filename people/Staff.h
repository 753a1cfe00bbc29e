#pragma once
// A crew member: a character hired for a building, paid while the ship is at
// sea, that looks for work instead of pleasure.
#include <cstdint>

#include "people/BoatCharacter.h"
#include "people/StaffRecords.h"

class CStaff : public CBoatCharacter {
 public:
  CStaff();

  uint16_t GetSaveTypeId() const override { return kSaveTypeStaff; }
  // The character record, then the job record.
  bool LoadState(ByteReader& reader) override;
  void SaveState(ByteWriter& writer) const override;

  // The character's setup; the captain and the musician are performers.
  bool Setup(void* context, const CCommonCharacterAttributes* type, const COrientation& placement,
             bool addToWorld) override;
  // Crew chat only when they perform, and only when free.
  int32_t RespondToChat(CBoatCharacter* asker) override;
  // The type's wage; 0 without a type.
  int32_t GetSalary() const;
  // How much the crew member wants the job at the point (higher is better).
  virtual float RateUsePoint(CUsePoint& point);

  bool IsPerformer() const { return performer_ != 0; }
  StaffJobRecord& Job() { return job_; }
  const StaffJobRecord& Job() const { return job_; }

 protected:
  StaffJobRecord job_;
  uint8_t performer_ = 0;
};
