#pragma once
// A share of a team's resource pool, held by players and resource receivers.
struct CResourceContainer {
  float capacity = 100.0f;
  float amount = 25.0f;

  bool IsFull() const { return amount == capacity; }
};
