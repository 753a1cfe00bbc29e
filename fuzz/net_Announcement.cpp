// The session announcements a scanning client hears, sent to its announcement
// socket over loopback as any sender on the network could: each input is one
// datagram. Whatever the client keeps must be a whole announcement of a size
// a host sends.
#include <cstddef>
#include <cstdint>

#include "net/NetClient.h"
#include "net/NetServer.h"
#include "platform/DebugSink.h"
#include "platform/net/Socket.h"

namespace pn = platform::net;

namespace {

// One client and one sender for the whole run, never destroyed.
struct Loopback {
  Loopback() {
    platform::DebugCapture quiet;
    NetSessionPorts ports;
    ports.announcement = 0;
    client = new CNetClient(ports);
    client->ReceiveAnnouncements();  // opens the announcement socket
    sender = pn::OpenUdpSocket();
    pn::Bind(sender, {pn::LoopbackAddress(), 0});
  }
  CNetClient* client = nullptr;
  pn::SocketHandle sender{};
};

// The largest datagram a UDP socket sends.
constexpr size_t kMaxDatagram = 65507;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Loopback loopback;
  platform::DebugCapture quiet;
  const uint16_t port = loopback.client->GetAnnouncementPort();
  if (port == 0) return 0;
  pn::SendTo(loopback.sender, data, size < kMaxDatagram ? size : kMaxDatagram, {pn::LoopbackAddress(), port});
  for (int i = 0; i < 2; ++i) loopback.client->ReceiveAnnouncements();
  for (const auto& [key, announcement] : loopback.client->GetHosts()) {
    if (announcement.size() < kAnnouncementHeaderSize || announcement.size() > kMaxAnnouncementSize) __builtin_trap();
  }
  return 0;
}
