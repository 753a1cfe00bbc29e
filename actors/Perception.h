#pragma once
// What a creature knows of the actors around it. Once a second it looks at
// the AI-driven objects of its own team (allies) and of the other teams
// (enemies), keeps a memory record for each within range, refreshes a record
// when it can see or hear that actor, forgets records after a minute out of
// range, and picks as its target the enemy seen in this scan that lies
// nearest in its own view frame.
#include <cstdint>
#include <list>

#include "framework/Vector.h"

class CAIControlInterface;

struct PerceptionRecord {
  uint32_t objectId = 0;
  CAIControlInterface* actor = nullptr;
  float timeSinceSeen;
  TVector lastSeenPosition;
  PerceptionRecord();
};

using PerceptionList = std::list<PerceptionRecord>;

// The largest component magnitude plus a quarter of the other two.
float OctagonalLength(const TVector& v);

class CAIPerception {
 public:
  explicit CAIPerception(CAIControlInterface* owner) : owner_(owner) {}
  virtual ~CAIPerception() = default;
  CAIPerception(const CAIPerception&) = delete;
  CAIPerception& operator=(const CAIPerception&) = delete;

  void Tick(float dt);
  void Consider(PerceptionList& list, CAIControlInterface& other);
  bool InView(CAIControlInterface& other);
  bool Heard(CAIControlInterface& other);
  void PickTarget();

  PerceptionList& GetEnemies() { return enemies_; }
  PerceptionList& GetAllies() { return allies_; }
  const PerceptionRecord* GetCurrentTarget() const { return currentTarget_; }
  float GetRange() const { return range_; }

 protected:
  // Whether a random point of the other's mesh can be seen from the owner's
  // eye; false for an actor without a mesh.
  virtual bool CanSeeBody(CAIControlInterface& other);
  // Whether the segment from the owner's eye to the point is clear of solid geometry.
  virtual bool LineOfSight(const TVector& point);

 private:
  void Prune(PerceptionList& list);
  void Refresh(PerceptionRecord& record);
  void Forget(PerceptionList& list, PerceptionList::iterator record);
  void ScanTeams();
  float Score(const PerceptionRecord& record);

  PerceptionList enemies_;
  PerceptionList allies_;
  float range_ = 40.0f;
  float viewSlope_ = 2.0f;
  float hearingRange_ = 12.0f;
  PerceptionRecord* currentTarget_ = nullptr;
  CAIControlInterface* owner_ = nullptr;
  float scanTimer_ = 0.0f;
};
