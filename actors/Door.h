#pragma once
// A structure whose mesh carries an "open" animation and whose collision
// follows the animated pose. Its state machine says whether it is closed,
// open, closing or opening; while it moves it plays the animation forwards or
// backwards and rebuilds its collision every tick, and it never moves into an
// active collision object. A door with an id follows the level's trigger of
// that id, when the level has one: it opens while the trigger is on and
// closes when it goes off.
#include <cstdint>

#include "actors/StructureBody.h"
#include "level/StateMachine.h"

enum DoorState : int32_t {
  kDoorClosed = 0,
  kDoorOpen = 1,
  kDoorClosing = 2,
  kDoorOpening = 3,
};

class CDoor : public CStructureBody, public CStateMachine {
 public:
  // False when the index names no mesh.
  bool Init(int32_t meshIndex, const StructurePlacement& placement, int32_t doorId);

  void Update(float dt) override;

  int32_t GetDoorId() const { return doorId_; }
  // True when an active collision object near the door meets its collision.
  bool IsBlocked();

 private:
  // Opening or closing as the level's trigger of the door's id says.
  void FollowTrigger();
  // Moves the animation by dt (backwards for a negative dt) and the collision with it.
  void MoveBy(float dt);
  float SequenceTime() const;

  int32_t doorId_ = -1;
};
