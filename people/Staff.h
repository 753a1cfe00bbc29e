#pragma once
// A crew member: a character hired for a building, paid while the ship is at
// sea, that looks for work instead of pleasure.
#include <cstdint>
#include <vector>

#include "people/BoatCharacter.h"
#include "people/StaffRecords.h"

class CPlaceableObject;

class CStaff : public CBoatCharacter {
 public:
  CStaff();

  // Pays the wage while the ship is at sea, then the character's update.
  void Update(float seconds) override;
  // Opens the crew window on this crew member.
  bool OnSelected() override;
  // Walks to the best rated job point the crew member may use.
  void ChooseNextActivity(float seconds) override;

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
  // Drops a target character and walks on to the target point; true when
  // that walk started.
  bool ResumeTargetWalk();
  // The best rated of the points that count, null when none rates above the floor.
  CUsePoint* BestOf(const std::vector<CUsePoint*>& candidates);
  // Walks to the point and records the outcome; true when the walk started.
  bool WalkToJob(CUsePoint* point);
  // The job building's points that count for this crew member; with
  // staffAreaOnly false the points of every staff area count.
  std::vector<CUsePoint*> JobBuildingCandidates(bool staffAreaOnly) const;
  // The cheap distance from the crew member to the point, height counted k times.
  float DistanceTo(const CUsePoint& point, float heightFactor) const;
  float WithPenalty(float rating, const CUsePoint& point) const;
  const char* TypeName() const;

  StaffJobRecord job_;
  uint8_t performer_ = 0;
};
