#pragma once
// What the framework's players and teams need of the actors' bodies (the
// creatures, vehicles and pickups the actors folder builds): placing a new
// avatar, its box centre, its damage, its update and control messages and its
// own destruction. Actor classes derive from it next to CGameObject; the
// framework finds it with a cross-cast.
#include <cstdint>
#include <vector>

#include "framework/Orientation.h"
#include "framework/Vector.h"

// A place where a player's avatar may appear.
struct StartPoint {
  COrientation frame;
  uint32_t tag = 0;  // 0 when the level adds it
};

class ActorBody {
 public:
  virtual ~ActorBody() = default;
  // A new avatar: its creation parameter and where it starts.
  virtual void InitAvatar(uint32_t parameter, const StartPoint& start) = 0;
  // The middle of its bounding box; false for a body that is no collision object.
  virtual bool GetBoxCentre(TVector& out) const = 0;
  // False for a body without damage information.
  virtual bool GetDamage(float& damage, float& maximum) const = 0;
  // The message that replicates the avatar to its own player.
  virtual std::vector<uint8_t> BuildAvatarUpdateMessage() = 0;
  // The control message a client sends for it; empty when it is not controllable.
  virtual std::vector<uint8_t> BuildControlMessage() = 0;
  virtual void DestroyAvatar() = 0;
};
