// Creature state, damage and control messages from the network.
#include <cstddef>
#include <cstdint>

#include "actors/Creature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ObjectMessage message;
  if (!ViewObjectMessage(data, size, message)) return 0;
  CCreature creature;
  creature.HandleMessage(0, message);
  creature.BuildStateMessage(true);
  return 0;
}
