/*
 * Runs the socket layer against the real network stack, on loopback addresses and system-picked
 * ports, so no fixed port has to be free. Most steps follow one pattern: start a non-blocking
 * call, use WaitFor until the handle is ready, then check the transferred count or the last error.
 * Sockets are plain handles without an owner, so each test closes what it opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/net/Socket.h"

namespace pn = platform::net;

namespace {

// Gives up after 5000 waits that did not return 1, so a lost event fails the test instead of
// hanging it.
bool WaitFor(pn::SocketHandle s, pn::Readiness what) {
  for (int i = 0; i < 5000; ++i) {
    if (pn::Wait(s, what, 1000) == 1) return true;
  }
  return false;
}

// A listening loopback socket on a port the system picks.
pn::SocketHandle Listener(uint16_t& port) {
  const pn::SocketHandle s = pn::OpenTcpSocket();
  EXPECT_EQ(pn::Bind(s, {pn::LoopbackAddress(), 0}), 0);
  EXPECT_EQ(pn::Listen(s, 4), 0);
  // Port 0 in Bind leaves the choice to the system, so the real number has to be read back before
  // a client can connect.
  pn::SocketAddress bound;
  EXPECT_TRUE(pn::LocalAddress(s, bound));
  port = bound.port;
  return s;
}

}  // namespace

TEST(SocketTest, AddressesKeepWireOrder) {
  uint8_t bytes[4];
  pn::Ipv4Bytes(pn::MakeIpv4(192, 168, 1, 200), bytes);
  EXPECT_EQ(bytes[0], 192);
  EXPECT_EQ(bytes[3], 200);
  uint32_t ip = 0;
  ASSERT_TRUE(pn::ParseIpv4("10.1.2.3", ip));
  EXPECT_EQ(ip, pn::MakeIpv4(10, 1, 2, 3));
  EXPECT_FALSE(pn::ParseIpv4("10.1.2", ip));
  EXPECT_FALSE(pn::ParseIpv4(nullptr, ip));
  ASSERT_TRUE(pn::ResolveIpv4("127.0.0.1", ip));
  EXPECT_EQ(ip, pn::LoopbackAddress());
  EXPECT_EQ(pn::BroadcastAddress(), 0xFFFFFFFFu);
}

TEST(SocketTest, NonBlockingTcpRoundTripOnLoopback) {
  uint16_t port = 0;
  const pn::SocketHandle listener = Listener(port);
  const pn::SocketHandle client = pn::OpenTcpSocket();
  ASSERT_EQ(pn::SetNonBlocking(client), 0);
  ASSERT_EQ(pn::SetNoDelay(client), 0);
  // A non-blocking connect may finish at once or still be under way; the second case must report
  // kErrorWouldBlock and no other error.
  if (pn::Connect(client, {pn::LoopbackAddress(), port}) != 0) {
    EXPECT_EQ(pn::LastSocketError(), pn::kErrorWouldBlock);
  }
  // The client turns writable once its connect has completed. The listener is left blocking, so
  // waiting until it is readable keeps Accept from stalling the test.
  ASSERT_TRUE(WaitFor(client, pn::Readiness::kWritable));
  ASSERT_TRUE(WaitFor(listener, pn::Readiness::kReadable));
  pn::SocketAddress peer;
  const pn::SocketHandle server = pn::Accept(listener, peer);
  ASSERT_NE(server, pn::kInvalidSocket);
  EXPECT_EQ(peer.ip, pn::LoopbackAddress());
  ASSERT_EQ(pn::SetNonBlocking(server), 0);

  char buffer[16];
  // Nothing has been sent yet, so an empty but open connection gives -1, unlike the 0 that marks
  // the peer's close further down.
  EXPECT_EQ(pn::Receive(server, buffer, sizeof(buffer)), -1);
  EXPECT_EQ(pn::LastSocketError(), pn::kErrorWouldBlock);
  EXPECT_EQ(pn::Send(client, "hello", 5), 5);
  ASSERT_TRUE(WaitFor(server, pn::Readiness::kReadable));
  EXPECT_EQ(pn::Receive(server, buffer, sizeof(buffer)), 5);
  EXPECT_EQ(std::memcmp(buffer, "hello", 5), 0);

  pn::CloseSocket(client);
  ASSERT_TRUE(WaitFor(server, pn::Readiness::kReadable));
  EXPECT_EQ(pn::Receive(server, buffer, sizeof(buffer)), 0);
  // Sending into a closed connection reports an error instead of raising SIGPIPE.
  long sent = 0;
  // The first sends can still succeed, because the kernel takes the byte before the peer's reset
  // arrives; the loop stops at the first failure.
  for (int i = 0; i < 100 && sent >= 0; ++i) sent = pn::Send(server, "x", 1);
  EXPECT_EQ(sent, -1);
  pn::CloseSocket(server);
  pn::CloseSocket(listener);
}

TEST(SocketTest, RefusedConnectIsFailedAndNeverWritable) {
  uint16_t port = 0;
  pn::CloseSocket(Listener(port));  // a loopback port nobody listens on now
  const pn::SocketHandle client = pn::OpenTcpSocket();
  ASSERT_EQ(pn::SetNonBlocking(client), 0);
  if (pn::Connect(client, {pn::LoopbackAddress(), port}) == 0) GTEST_SKIP() << "port was taken again";
  EXPECT_TRUE(WaitFor(client, pn::Readiness::kFailed));
  // The failed connect must not also count as writable, or a caller waiting for writability would
  // take it for an established connection.
  EXPECT_EQ(pn::Wait(client, pn::Readiness::kWritable, 100), 0);
  pn::CloseSocket(client);
}

TEST(SocketTest, DatagramsCarryTheirSenderAndTrueSize) {
  const pn::SocketHandle receiver = pn::OpenUdpSocket();
  ASSERT_EQ(pn::Bind(receiver, {pn::LoopbackAddress(), 0}), 0);
  ASSERT_EQ(pn::SetNonBlocking(receiver), 0);
  pn::SocketAddress to;
  ASSERT_TRUE(pn::LocalAddress(receiver, to));
  const pn::SocketHandle sender = pn::OpenUdpSocket();
  ASSERT_EQ(pn::Bind(sender, {pn::MakeIpv4(127, 0, 0, 2), 0}), 0);

  EXPECT_EQ(pn::PeekDatagramSize(receiver), -1);
  EXPECT_EQ(pn::LastSocketError(), pn::kErrorWouldBlock);
  const std::vector<uint8_t> big(1500, 7);
  ASSERT_EQ(pn::SendTo(sender, big.data(), big.size(), to), 1500);
  ASSERT_TRUE(WaitFor(receiver, pn::Readiness::kReadable));
  // The size is known before the datagram is read, even beyond the reader's buffer.
  EXPECT_EQ(pn::PeekDatagramSize(receiver), 1500);
  uint8_t small[100];
  pn::SocketAddress from;
  EXPECT_EQ(pn::ReceiveFrom(receiver, small, sizeof(small), from), 100);
  EXPECT_EQ(from.ip, pn::MakeIpv4(127, 0, 0, 2));
  // Reading 100 of the 1500 bytes consumed the whole datagram; the other 1400 are dropped, so the
  // queue is empty again.
  EXPECT_EQ(pn::ReceiveFrom(receiver, small, sizeof(small), from), -1);
  pn::CloseSocket(sender);
  pn::CloseSocket(receiver);
}

TEST(SocketTest, OptionsAndErrorsOnABadHandle) {
  const pn::SocketHandle s = pn::OpenUdpSocket();
  EXPECT_EQ(pn::SetBroadcast(s), 0);
  EXPECT_EQ(pn::SetReuseAddress(s), 0);
  EXPECT_EQ(pn::SetSendBufferSize(s, 8192), 0);
  EXPECT_EQ(pn::SetReceiveBufferSize(s, 32000), 0);
  pn::CloseSocket(s);
  EXPECT_EQ(pn::SetNonBlocking(pn::kInvalidSocket), -1);
  EXPECT_EQ(pn::Wait(pn::kInvalidSocket, pn::Readiness::kReadable, 0), 0);  // negative descriptors are skipped
  EXPECT_EQ(pn::Send(pn::kInvalidSocket, "x", 1), -1);
  EXPECT_EQ(pn::LastSocketError(), 10038);
}

TEST(SocketTest, StreamPairCarriesBytes) {
  pn::SocketHandle a = pn::kInvalidSocket;
  pn::SocketHandle b = pn::kInvalidSocket;
  ASSERT_TRUE(pn::CreateStreamPair(a, b));
  EXPECT_EQ(pn::Send(a, "abc", 3), 3);
  // Three bytes arrive in a zeroed array of four, which leaves the terminator that EXPECT_STREQ
  // needs.
  char buffer[4] = {};
  EXPECT_EQ(pn::Receive(b, buffer, 3), 3);
  EXPECT_STREQ(buffer, "abc");
  pn::CloseSocket(a);
  pn::CloseSocket(b);
}
