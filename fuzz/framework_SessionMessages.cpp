// Feeds arbitrary object messages to a session as the network would: the
// session manager, a player, a team or any id, in the stand-alone, host and
// client modes. No message may read past what arrived or leave the world
// inconsistent.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "SessionWorld.h"
#include "platform/DebugSink.h"

namespace {

// Session manager, the local player, a team, and whatever the message names.
constexpr uint32_t kTargets[4] = {1, 6, 3, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  platform::DebugCapture quiet;
  const uint8_t control = data[0];
  const int32_t sender = static_cast<int8_t>(data[1]);
  CGameWorld& world = StartFuzzSession((control & 0x10) != 0);
  world.SetNetworkMode(kFuzzNetworkModes[control & 3]);

  // The rest is a run of messages, each taking the bytes its length field claims.
  size_t offset = 2;
  while (offset < size) {
    std::vector<uint8_t> message(data + offset, data + size);
    ObjectMessage view;
    if (!ViewObjectMessage(message.data(), message.size(), view)) {
      world.HandleMessage(sender, view);  // an invalid view is refused
      break;
    }
    const uint32_t target = kTargets[(control >> 2) & 3];
    if (target != 0) std::memcpy(message.data() + 2, &target, sizeof(target));
    world.HandleMessage(sender, view);
    offset += view.size;
  }
  world.Tick(0.1f);
  world.Tick(1.1f);
  return 0;
}
