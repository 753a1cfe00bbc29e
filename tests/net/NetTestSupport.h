#pragma once
// Helpers for the loopback network tests: a receiver that records what the
// connection objects hand it, and bounded waiting.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/GameWorld.h"
#include "framework/ObjectMessage.h"
#include "platform/Clock.h"
#include "platform/net/Socket.h"

namespace net_testing {

struct ReceivedMessage {
  int32_t sender;
  std::vector<uint8_t> bytes;
};

class RecordingReceiver : public CMessageReceiver {
 public:
  void HandleMessage(int32_t sender, const ObjectMessage& message) override {
    messages.push_back({sender, std::vector<uint8_t>(message.data, message.data + message.size)});
  }
  void OnNetworkEvent(const NetworkEvent& event) override { events.push_back(event); }

  std::vector<ReceivedMessage> messages;
  std::vector<NetworkEvent> events;
};

// Runs step until done answers true, at most about five seconds; answers done's last value.
inline bool PollUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  for (int i = 0; i < 5000; ++i) {
    step();
    if (done()) return true;
    platform::SleepMilliseconds(1);
  }
  return false;
}

// A world-style message: u16 length, u32 target, u8 type, then filler bytes.
inline std::vector<uint8_t> MakeMessage(uint32_t target, uint8_t type, size_t bodySize, uint8_t fill = 0xAB) {
  std::vector<uint8_t> bytes(kMessageHeaderSize + bodySize, fill);
  WriteMessageHeader(bytes.data(), static_cast<uint16_t>(bytes.size()), target, type);
  return bytes;
}

inline uint32_t Loopback(uint8_t last = 1) { return platform::net::MakeIpv4(127, 0, 0, last); }

// A UDP socket bound to a loopback address, for sending test datagrams.
inline platform::net::SocketHandle LoopbackUdp(uint8_t last = 1) {
  const platform::net::SocketHandle s = platform::net::OpenUdpSocket();
  platform::net::Bind(s, {Loopback(last), 0});
  return s;
}

}  // namespace net_testing
