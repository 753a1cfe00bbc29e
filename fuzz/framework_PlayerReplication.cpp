// A player's replication messages as they arrive from the network, straight
// to the session's local player: the first byte picks the network mode and
// the sender, the rest is a run of messages (state, avatar result, view,
// avatar request, new, switch and destroy avatar, ready), each taking the
// bytes its length field claims. No message may read past what arrived; the
// state the player then sends must read back as the same player.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SessionWorld.h"
#include "framework/Player.h"
#include "platform/DebugSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::DebugCapture quiet;
  CGameWorld& world = StartFuzzSession(false);
  CPlayer* player = world.GetSessionManager()->GetLocalPlayer();
  if (player == nullptr) return 0;
  world.SetNetworkMode(kFuzzNetworkModes[data[0] & 3]);
  const int32_t sender = static_cast<int32_t>(data[0] >> 2) - 1;

  size_t offset = 1;
  while (offset < size) {
    std::vector<uint8_t> message(data + offset, data + size);
    ObjectMessage view;
    if (!ViewObjectMessage(message.data(), message.size(), view)) break;
    const uint32_t target = player->GetId();
    std::memcpy(message.data() + 2, &target, sizeof(target));
    player->HandleMessage(sender, view);
    offset += view.size;
  }
  player->Update(0.1f);

  const std::vector<uint8_t> state = player->BuildStateMessage(true);
  ObjectMessage echo;
  if (!ViewObjectMessage(state.data(), state.size(), echo)) __builtin_trap();
  const std::string name = player->GetPlayerName();
  if (!player->HandleMessage(sender, echo) || name != player->GetPlayerName()) __builtin_trap();
  world.Tick(0.1f);
  return 0;
}
