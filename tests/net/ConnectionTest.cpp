/*
 * Drives CConnection and the datagram functions over real local sockets and checks what each end
 * sees. A message starts with a 16-bit little-endian length that counts the whole message, and
 * most cases turn on how that field is split, padded or falsified. The fixture puts connection_ on
 * one end of a stream pair and plays the peer by hand on the other. Failure takes two steps: a bad
 * read or a full queue sets kFailed, and the next Update closes the socket. The datagram tests use
 * one process-wide socket instead, so each of them opens and closes it itself.
 */
#include "net/Connection.h"

#include <gtest/gtest.h>

#include <vector>

#include "NetTestSupport.h"
#include "platform/DebugSink.h"

namespace pn = platform::net;
using net_testing::MakeMessage;

namespace {

// A connection over one end of a local stream pair; the test writes and reads the other end.
class ConnectionTest : public testing::Test {
 protected:
  // Both ends are non-blocking, so a read with nothing waiting returns at once instead of hanging
  // the test. Attach hands mine_ to connection_, which is why TearDown closes just the far end.
  void SetUp() override {
    ASSERT_TRUE(pn::CreateStreamPair(mine_, other_));
    pn::SetNonBlocking(mine_);
    pn::SetNonBlocking(other_);
    connection_.Attach(net_testing::Loopback(), mine_, 0);
  }
  void TearDown() override { pn::CloseSocket(other_); }

  // Sends a slice of bytes, by default the rest from the given offset. The offset must not exceed
  // the size, since the subtraction is unsigned. A failed assertion here leaves this helper but
  // not the calling test.
  void Write(const std::vector<uint8_t>& bytes, size_t from = 0, size_t count = SIZE_MAX) {
    const size_t n = std::min(count, bytes.size() - from);
    ASSERT_EQ(pn::Send(other_, bytes.data() + from, n), static_cast<long>(n));
  }
  std::vector<uint8_t> ReadAll() {
    std::vector<uint8_t> out;
    uint8_t buffer[4096];
    // Ends on the first result of zero or less, which is either a closed stream or a non-blocking
    // socket with nothing left.
    for (long n; (n = pn::Receive(other_, buffer, sizeof(buffer))) > 0;) out.insert(out.end(), buffer, buffer + n);
    return out;
  }
  // Copies the message out so that it can still be compared after later receives. An empty vector
  // means no complete message, which is unambiguous because even the shortest valid message has 4
  // bytes.
  std::vector<uint8_t> Received() {
    ObjectMessage m = connection_.ReceiveMessage();
    return m.data ? std::vector<uint8_t>(m.data, m.data + m.size) : std::vector<uint8_t>{};
  }

  pn::SocketHandle mine_ = pn::kInvalidSocket;
  pn::SocketHandle other_ = pn::kInvalidSocket;
  CConnection connection_;
};

}  // namespace

TEST_F(ConnectionTest, ReassemblesAMessageWhoseLengthArrivesAlone) {
  const std::vector<uint8_t> m = MakeMessage(42, 9, 20);
  // The message has 27 bytes. The first write carries half of the length field, the second
  // completes the field and adds 4 bytes, and the last brings the other 21.
  Write(m, 0, 1);
  EXPECT_TRUE(Received().empty());
  Write(m, 1, 5);
  EXPECT_TRUE(Received().empty());
  Write(m, 6);
  EXPECT_EQ(Received(), m);
  EXPECT_EQ(connection_.GetTcpBytesReceived(), m.size());
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(connection_.GetState(), CConnection::kOpen);
}

TEST_F(ConnectionTest, SplitsTwoMessagesFromOneSegment) {
  std::vector<uint8_t> both = MakeMessage(1, 3, 0);
  const std::vector<uint8_t> second = MakeMessage(2, 4, 100, 0x11);
  const std::vector<uint8_t> first = both;
  both.insert(both.end(), second.begin(), second.end());
  Write(both);
  EXPECT_EQ(Received(), first);
  EXPECT_EQ(Received(), second);
  EXPECT_TRUE(Received().empty());
}

TEST_F(ConnectionTest, ShortestAndLongestMessagesPass) {
  const std::vector<uint8_t> shortest = {4, 0, 0xAA, 0xBB};
  std::vector<uint8_t> longest(2048, 0x5A);
  // Bytes 00 08 read as 0x0800, or 2048, the largest length accepted.
  longest[0] = 0x00;
  longest[1] = 0x08;
  Write(shortest);
  EXPECT_EQ(Received(), shortest);
  Write(longest);
  std::vector<uint8_t> got;
  // A single receive may not see all 2048 bytes yet, so this one is polled.
  net_testing::PollUntil([&] { got = Received(); }, [&] { return !got.empty(); });
  EXPECT_EQ(got, longest);
}

TEST_F(ConnectionTest, BadLengthFieldsFailTheConnection) {
  // Accepted lengths run from 4 to 2048, so 3 and 2049 sit just outside each end. 2049 goes out as
  // the bytes 01 08.
  for (uint16_t length : {uint16_t{3}, uint16_t{4096}, uint16_t{0}, uint16_t{2049}}) {
    // A failed connection cannot be reused, so each length gets a new socket pair by running the
    // fixture's own steps again.
    TearDown();
    SetUp();
    platform::DebugCapture capture;
    const std::vector<uint8_t> bytes = {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8), 0, 0};
    Write(bytes);
    EXPECT_TRUE(Received().empty()) << length;
    EXPECT_EQ(connection_.GetState(), CConnection::kFailed) << length;
    connection_.Update();
    EXPECT_EQ(connection_.GetState(), CConnection::kClosed);
    EXPECT_EQ(connection_.GetSocket(), kNoSocket);
    EXPECT_TRUE(capture.Contains("Connection 1 TCP "));
  }
}

TEST_F(ConnectionTest, PeerClosingFailsTheConnection) {
  platform::DebugCapture capture;
  pn::CloseSocket(other_);
  // The handle is already closed, so it is reset to keep TearDown from closing the same number
  // again.
  other_ = pn::kInvalidSocket;
  EXPECT_TRUE(Received().empty());
  EXPECT_TRUE(capture.Contains("Connection closed normally\n"));
  EXPECT_EQ(connection_.GetState(), CConnection::kFailed);
}

TEST_F(ConnectionTest, RestrictedPassesOnlyReliableCriticalMessages) {
  connection_.SetRestricted(true);
  const std::vector<uint8_t> m = MakeMessage(5, 6, 3);
  // The two flags are reliable, then critical. The first three calls cover the combinations that
  // must be dropped.
  connection_.Send(ViewOf(m), false, true);
  connection_.Send(ViewOf(m), true, false);
  connection_.Send(ViewOf(m), false, false);
  EXPECT_TRUE(ReadAll().empty());
  connection_.Send(ViewOf(m), true, true);
  EXPECT_EQ(ReadAll(), m);
  EXPECT_EQ(connection_.GetTcpBytesSent(), m.size());
}

TEST_F(ConnectionTest, SendsOnlyTheLengthFieldsBytesAndRefusesBadSizes) {
  platform::DebugCapture capture;
  std::vector<uint8_t> m = MakeMessage(5, 6, 3);
  std::vector<uint8_t> padded = m;
  padded.push_back(0xEE);
  // The buffer has 11 bytes but its length field says 10, so the extra 0xEE must stay behind.
  // Sending it would make the peer read it as the start of the next length.
  connection_.Send(ViewOf(padded), true, false);
  EXPECT_EQ(ReadAll(), m);
  std::vector<uint8_t> lying = m;
  lying[0] = 200;  // claims more than there is
  connection_.Send(ObjectMessage{lying.data(), lying.size()}, true, true);
  // Here the length field agrees with the buffer, so the refusal comes from the 2048 limit and not
  // from a mismatch as with the 200 above.
  std::vector<uint8_t> huge(3000, 0);
  huge[0] = 3000 & 0xFF;
  huge[1] = 3000 >> 8;
  connection_.Send(ObjectMessage{huge.data(), huge.size()}, true, true);
  EXPECT_TRUE(ReadAll().empty());
  EXPECT_TRUE(capture.Contains("CConnection: Dropping message with bad size 200\n"));
  EXPECT_TRUE(capture.Contains("CConnection: Dropping message with bad size 3000\n"));
  EXPECT_EQ(connection_.GetState(), CConnection::kOpen);
}

TEST_F(ConnectionTest, BlockedCriticalMessagesWaitInOrderAndKeepTheStreamFramed) {
  platform::DebugCapture capture;
  // Fill the pair until the socket would block; critical messages then queue.
  std::vector<std::vector<uint8_t>> sent;
  // Nobody reads the far end, so its buffers fill up. The number in each message makes a lost or
  // swapped one visible later, and the upper bound ends the loop if the socket never blocks.
  for (uint32_t i = 0; connection_.GetQueueLength() < 2 && i < 100000; ++i) {
    sent.push_back(MakeMessage(i, 1, 1000, static_cast<uint8_t>(i)));
    connection_.Send(ViewOf(sent.back()), true, true);
  }
  ASSERT_EQ(connection_.GetQueueLength(), 2u);
  EXPECT_TRUE(capture.Contains("CConnection: Adding Blocking Critical Message to queue. MsgSize=1007, QueueSize="));
  // Never added to sent, so if either copy slipped through, the reader's comparison below would
  // fail.
  const std::vector<uint8_t> dropped = MakeMessage(0xDEAD, 1, 10);
  connection_.Send(ViewOf(dropped), true, false);
  connection_.Send(ViewOf(dropped), false, true);
  EXPECT_TRUE(capture.Contains("CConnection: Non-Critical Message Dropped!\n"));
  EXPECT_EQ(connection_.GetQueueLength(), 2u);
  sent.push_back(MakeMessage(0xBEEF, 1, 10));
  connection_.Send(ViewOf(sent.back()), true, true);
  EXPECT_EQ(connection_.GetQueueLength(), 3u);

  // The far side reads everything through a connection of its own.
  CConnection reader;
  reader.Attach(net_testing::Loopback(), other_, 0);
  // The reader has taken over this handle, so TearDown must not close it.
  other_ = pn::kInvalidSocket;
  size_t next = 0;
  net_testing::PollUntil(
      [&] {
        // Reading frees room in the socket and Update uses it to send from the queue, so the two
        // have to alternate. A stream socket may take just part of a message; the comparison of
        // whole messages shows that the remainder follows before anything else.
        connection_.Update();
        for (ObjectMessage m = reader.ReceiveMessage(); m.data; m = reader.ReceiveMessage()) {
          // A failed assertion leaves the lambda only. next then stops short of sent.size() and
          // the check after the polling reports it.
          ASSERT_LT(next, sent.size());
          ASSERT_EQ(std::vector<uint8_t>(m.data, m.data + m.size), sent[next]) << next;
          ++next;
        }
      },
      [&] { return next == sent.size(); });
  EXPECT_EQ(next, sent.size());
  EXPECT_TRUE(connection_.FlushQueue());
  EXPECT_TRUE(capture.Contains("CConnection: Blocked Critical Message Sent! MsgSize: "));
  EXPECT_EQ(reader.GetState(), CConnection::kOpen);
}

// Critical messages that wait may fill the queue to its limit exactly; one
// byte more fails the connection instead of growing the queue.
TEST_F(ConnectionTest, TheQueueHoldsExactlyItsLimitAndNoByteMore) {
  platform::DebugCapture capture;
  struct Case {
    size_t last;
    CConnection::State state;
    size_t queued;
  };
  const std::vector<uint8_t> block(kMaxQueuedBytes - 100, 0x5A);
  const std::vector<uint8_t> tail(101, 0xA5);
  // 100 bytes land exactly on the limit and are queued. 101 go one over, so the block is refused,
  // the queue stays at one entry and the connection fails.
  for (const Case& c : {Case{100, CConnection::kOpen, 2}, Case{101, CConnection::kFailed, 1}}) {
    SCOPED_TRACE(c.last);
    pn::SocketHandle mine = pn::kInvalidSocket, other = pn::kInvalidSocket;
    ASSERT_TRUE(pn::CreateStreamPair(mine, other));
    CConnection connection;
    connection.Attach(net_testing::Loopback(), mine, 0);
    // QueueMessage is called directly, so these blocks need no length field and may be far larger
    // than a message that Send accepts.
    connection.QueueMessage(block.data(), block.size());
    connection.QueueMessage(tail.data(), c.last);
    EXPECT_EQ(connection.GetState(), c.state);
    EXPECT_EQ(connection.GetQueueLength(), c.queued);
    pn::CloseSocket(other);
  }
  EXPECT_TRUE(capture.Contains("CConnection: Critical message queue full (4194204 bytes), dropping the connection\n"));
}

TEST_F(ConnectionTest, AFullSocketDropsNonCriticalReliableMessages) {
  platform::DebugCapture capture;
  const std::vector<uint8_t> m = MakeMessage(1, 1, 1000);
  for (int i = 0; i < 100000 && !capture.Contains("CConnection: Non-Critical Reliable Message Dropped!\n"); ++i) {
    connection_.Send(ViewOf(m), true, false);
  }
  EXPECT_TRUE(capture.Contains("CConnection: Non-Critical Reliable Message Dropped!\n"));
  EXPECT_EQ(connection_.GetState(), CConnection::kOpen);
}

TEST_F(ConnectionTest, CloseWritesTheStatistics) {
  platform::DebugCapture capture;
  const std::vector<uint8_t> m = MakeMessage(5, 6, 3);
  connection_.Send(ViewOf(m), true, true);
  connection_.Close();
  EXPECT_EQ(connection_.GetState(), CConnection::kClosed);
  EXPECT_TRUE(capture.Contains("\tAddress 127.0.0.1, \n"));
  // The one message sent has 10 bytes, all of them over the stream.
  EXPECT_TRUE(capture.Contains("\tOut 10,0 In 0,"));
  capture.Clear();
  // A second Close must not write the statistics again.
  connection_.Close();
  EXPECT_EQ(capture.Text(), "");
}

TEST(DatagramTest, ReceivesWellFormedDatagramsAndDropsOthers) {
  platform::DebugCapture capture;
  // Port 0 lets the system choose a free port, which is then read back.
  OpenDatagramSocket(0);
  const uint16_t port = GetDatagramSocketPort();
  ASSERT_NE(port, 0);
  const pn::SocketHandle peer = net_testing::LoopbackUdp(2);
  const std::vector<uint8_t> m = MakeMessage(7, 8, 5);
  std::vector<uint8_t> lying = m;
  lying[0] = 100;
  const std::vector<uint8_t> tiny = {2, 0};
  // The bad ones go first, so they must be skipped before the good one is returned. The first
  // claims 100 bytes but has 12; the second states its 2 bytes correctly and is refused as too
  // short.
  const std::vector<uint8_t>* datagrams[] = {&lying, &tiny, &m};
  for (const std::vector<uint8_t>* bytes : datagrams) {
    ASSERT_GT(pn::SendTo(peer, bytes->data(), bytes->size(), {net_testing::Loopback(), port}), 0);
  }
  platform::net::SocketAddress sender;
  ObjectMessage got;
  const uint32_t before = GetDatagramsReceived();
  net_testing::PollUntil([&] { got = ReceiveDatagram(sender); }, [&] { return got.data != nullptr; });
  ASSERT_NE(got.data, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(got.data, got.data + got.size), m);
  EXPECT_EQ(sender.ip, net_testing::Loopback(2));
  // The byte counter is compared as a difference because it is shared by the process. Dropped
  // datagrams do not count towards it.
  EXPECT_EQ(GetDatagramsReceived() - before, m.size());
  EXPECT_TRUE(capture.Contains("ReceiveDatagram: dropping a malformed datagram of 12 bytes\n"));
  EXPECT_TRUE(capture.Contains("ReceiveDatagram: dropping a malformed datagram of 2 bytes\n"));
  EXPECT_EQ(ReceiveDatagram(sender).data, nullptr);
  pn::CloseSocket(peer);
  CloseDatagramSocket();
  EXPECT_EQ(GetDatagramSocket(), kNoSocket);
  EXPECT_EQ(ReceiveDatagram(sender).data, nullptr);
}

TEST(DatagramTest, UnreliableSendsGoToThePeersDatagramPort) {
  OpenDatagramSocket(0);
  const uint16_t port = GetDatagramSocketPort();
  pn::SocketHandle a = pn::kInvalidSocket;
  pn::SocketHandle b = pn::kInvalidSocket;
  ASSERT_TRUE(pn::CreateStreamPair(a, b));
  CConnection connection;
  // The peer's datagram port is set to this process's own, so the unreliable send comes back to
  // the socket opened above.
  connection.Attach(net_testing::Loopback(), a, port);
  const std::vector<uint8_t> m = MakeMessage(9, 2, 30);
  connection.Send(ViewOf(m), false, false);
  EXPECT_EQ(connection.GetUdpBytesSent(), m.size());
  platform::net::SocketAddress sender;
  ObjectMessage got;
  net_testing::PollUntil([&] { got = ReceiveDatagram(sender); }, [&] { return got.data != nullptr; });
  ASSERT_NE(got.data, nullptr);
  EXPECT_EQ(got.size, m.size());
  pn::CloseSocket(b);
  CloseDatagramSocket();
}
