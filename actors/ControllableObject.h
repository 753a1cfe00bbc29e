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

 private:
  const CGameObject* Object() const;
};
