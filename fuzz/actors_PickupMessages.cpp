// The object messages a pickup receives: its state (which makes the copy),
// taken and back. Any bytes are refused or applied within the message.
#include <cstddef>
#include <cstdint>

#include "actors/PickupItem.h"
#include "framework/ObjectMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ObjectMessage message;
  if (!ViewObjectMessage(data, size, message)) return 0;
  CPickupItem pickup;
  pickup.HandleMessage(0, message);
  pickup.Update(0.1f);
  CPickupItem::ClearRotation();
  return 0;
}
