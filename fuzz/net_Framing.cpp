// Feeds an arbitrary TCP byte stream to a connection, which must cut it into
// messages by their length fields without reading past what arrived, and fail
// the connection on a length it cannot hold.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/Connection.h"
#include "platform/DebugSink.h"
#include "platform/net/Socket.h"

namespace pn = platform::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // More than the stream pair's buffer would block the writer.
  if (size > 60000) return 0;
  platform::DebugCapture quiet;
  pn::SocketHandle reading = pn::kInvalidSocket;
  pn::SocketHandle writing = pn::kInvalidSocket;
  if (!pn::CreateStreamPair(reading, writing)) return 0;
  pn::SetNonBlocking(reading);
  if (size != 0 && pn::Send(writing, data, size) != static_cast<long>(size)) {
    pn::CloseSocket(reading);
    pn::CloseSocket(writing);
    return 0;
  }
  pn::CloseSocket(writing);
  CConnection connection;
  connection.Attach(pn::LoopbackAddress(), reading, 0);
  size_t total = 0;
  while (connection.GetState() == CConnection::kOpen) {
    const ObjectMessage m = connection.ReceiveMessage();
    if (m.data == nullptr) continue;
    uint16_t length;
    std::memcpy(&length, m.data, sizeof(length));
    if (length != m.size || m.size < kMinNetMessageSize || m.size > kMaxNetMessageSize) __builtin_trap();
    uint8_t sum = 0;
    for (size_t i = 0; i < m.size; ++i) sum = static_cast<uint8_t>(sum + m.data[i]);
    (void)sum;
    total += m.size;
  }
  if (total > size) __builtin_trap();
  connection.Update();
  return 0;
}
