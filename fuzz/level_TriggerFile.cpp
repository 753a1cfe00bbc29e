// A level's "_triggers.bin": every record that reads becomes a trigger, and
// the triggers can be updated and asked.
#include <cstddef>
#include <cstdint>

#include "level/TriggerManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTriggerManager manager;
  const size_t made = manager.LoadTriggerFile(data, size);
  if (made != manager.GetTriggers().size()) __builtin_trap();
  manager.Update(0.03f);
  for (const auto& trigger : manager.GetTriggers()) manager.GetTriggerValue(trigger->id);
  return 0;
}
