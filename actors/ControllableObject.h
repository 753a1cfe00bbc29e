#pragma once
// The part of an avatar that a player controls: the control message a client
// sends for it and the damage message the session's machine sends back to its
// controlling player. The actor class that derives from it is also a CGameObject.
#include <cstdint>
#include <vector>

class CGameObject;

class CControllableObject {
 public:
  virtual ~CControllableObject() = default;
  virtual std::vector<uint8_t> BuildControlMessage() = 0;
  virtual std::vector<uint8_t> BuildDamageMessage() = 0;

  // True when the local player's current avatar is this object.
  bool IsControlledLocally() const;
  // Releases the object from its controlling player; the owner becomes -1.
  void RemoveControl();
  // On the host, whether a message from the peer may steer this object (or
  // its inventory): only the peer of the player who controls it may. Local
  // messages (sender 0 or less) and every message off the host are accepted.
  bool IsFromController(int32_t sender) const;
  // IsFromController, with the debug line "<who>: Dropping <what> from peer N!"
  // when the message is refused.
  bool AcceptFromPeer(int32_t sender, const char* who, const char* what) const;

 private:
  const CGameObject* Object() const;
};
