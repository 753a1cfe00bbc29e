// Host and client in one process over loopback, on ports the system picks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/NetClient.h"
#include "net/NetServer.h"
#include "platform/DebugSink.h"

namespace pn = platform::net;
using net_testing::Loopback;
using net_testing::MakeMessage;
using net_testing::PollUntil;
using net_testing::RecordingReceiver;

namespace {

// Gives each test a started host and the ports a client needs to reach it. Host and clients in
// this process share one datagram socket, so the order in which it is opened and closed matters.
class NetSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The shared datagram socket first, so both sides learn its port.
    OpenDatagramSocket(0);
    ports_.datagram = GetDatagramSocketPort();
    // Zero lets the system choose the port. The real number exists only after Start, which is why
    // clientPorts_ is filled in later.
    ports_.tcp = 0;
    ports_.announcement = 0;
    ports_.announceTo = Loopback();
    server_ = std::make_unique<CNetServer>(ports_);
    server_->SetWorld(&hostSide_);
    ASSERT_TRUE(server_->Start("Test Session", nullptr, 0));
    // ports_ keeps its zero TCP port, so a further server built from it gets a free port of its
    // own; only the clients' copy carries the real listening port.
    clientPorts_ = ports_;
    clientPorts_.tcp = server_->GetListenPort();
    ASSERT_NE(clientPorts_.tcp, 0);
  }
  // The host goes before the datagram socket it uses. Clients are locals of the test bodies and
  // are already destroyed by now.
  void TearDown() override {
    server_.reset();
    CloseDatagramSocket();
  }

  // Polls both ends in turn until the client reports a connection and the host counts one more
  // peer. Both conditions are needed, because TCP can complete the connect before the host has
  // accepted it. The client is given the receiver's address, so callers declare the receiver first
  // and it outlives the client.
  std::unique_ptr<CNetClient> ConnectClient(RecordingReceiver& receiver) {
    auto client = std::make_unique<CNetClient>(clientPorts_);
    client->SetWorld(&receiver);
    client->Connect(Loopback());
    const size_t peers = server_->GetPeerCount();
    EXPECT_TRUE(PollUntil(
        [&] {
          server_->Poll(10);
          client->Poll(10);
        },
        [&] { return client->IsConnected() && server_->GetPeerCount() == peers + 1; }));
    // The client's Close would take the shared datagram socket with it; make sure it is open.
    OpenDatagramSocket(ports_.datagram);
    return client;
  }

  // A timeout is recorded as a failure but does not stop the test, so callers check the message
  // count again before they index into the messages.
  void PollBoth(CNetClient& client, const std::function<bool()>& done) {
    EXPECT_TRUE(PollUntil(
        [&] {
          server_->Poll(10);
          client.Poll(10);
        },
        done));
  }

  NetSessionPorts ports_;
  NetSessionPorts clientPorts_;
  // Declared before server_, which holds its address, so it is destroyed after it.
  RecordingReceiver hostSide_;
  std::unique_ptr<CNetServer> server_;
};

}  // namespace

TEST(NetAnnouncementTest, LayoutOfTheAnnouncement) {
  CNetServer server(NetSessionPorts{0, 0, 0, Loopback()});
  const uint8_t payload[4] = {1, 2, 3, 4};
  ASSERT_TRUE(server.Start("TenLetters", payload, 4));
  const std::vector<uint8_t>& a = server.GetAnnouncement();
  // The name starts at byte 8 and the payload at byte 72, which leaves 64 bytes for the name; the
  // four payload bytes bring the total to 76.
  ASSERT_EQ(a.size(), 76u);
  const std::vector<uint8_t> head = {0x4C, 0x00, 0x4D, 0x0A, 0xAF, 0x5E, 0x64, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 8), head);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[8])), "TenLetters");
  // The last byte of the name field stays zero, so the name is terminated.
  EXPECT_EQ(a[71], 0);
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 72, a.end()), std::vector<uint8_t>(payload, payload + 4));
  server.Close();
  // There is no fixture here to close the shared socket, so the test does it itself.
  CloseDatagramSocket();
}

TEST(NetAnnouncementTest, LongNamesAreCutAndHugePayloadsRefused) {
  platform::DebugCapture capture;
  CNetServer server(NetSessionPorts{0, 0, 0, Loopback()});
  const std::string name(70, 'n');
  ASSERT_TRUE(server.Start(name.c_str(), nullptr, 0));
  const std::vector<uint8_t>& a = server.GetAnnouncement();
  ASSERT_EQ(a.size(), 72u);
  // The 64-byte name field keeps one byte for the terminator, so 70 letters are cut to 63 and the
  // size stays at 72.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&a[8])), std::string(63, 'n'));
  server.Close();
  CloseDatagramSocket();

  CNetServer refused(NetSessionPorts{0, 0, 0, Loopback()});
  // With the 72 bytes in front of it, this payload would make an announcement of 1001 bytes.
  const std::vector<uint8_t> payload(929, 0);
  EXPECT_FALSE(refused.Start("x", payload.data(), 929));
  EXPECT_TRUE(capture.Contains("CNetServer: session payload of 929 bytes does not fit an announcement\n"));
}

TEST_F(NetSessionTest, MessagesTravelBothWays) {
  // The capture must exist before the client connects, or the log line checked below would be
  // missed.
  platform::DebugCapture capture;
  RecordingReceiver clientSide;
  auto client = ConnectClient(clientSide);
  EXPECT_TRUE(capture.Contains("Connected to by 127.0.0.1\n"));
  // The lookup uses the datagram port, not the port of the client's TCP connection. A peer matches
  // only when both address and port agree, as the two failing lookups show.
  EXPECT_TRUE(server_->HasPeer({Loopback(), ports_.datagram}));
  EXPECT_FALSE(server_->HasPeer({Loopback(), static_cast<uint16_t>(ports_.datagram + 1)})) << "keyed by the port too";
  EXPECT_FALSE(server_->HasPeer({Loopback(2), ports_.datagram}));

  const std::vector<uint8_t> up = MakeMessage(100, 9, 12);
  client->Send(ViewOf(up), true, true);
  PollBoth(*client, [&] { return !hostSide_.messages.empty(); });
  ASSERT_EQ(hostSide_.messages.size(), 1u);
  // The host hands out the id, so the test learns it from the first message instead of assuming a
  // value.
  const int32_t peerId = hostSide_.messages[0].sender;
  EXPECT_GT(peerId, 0);
  EXPECT_EQ(hostSide_.messages[0].bytes, up);

  const std::vector<uint8_t> down = MakeMessage(200, 4, 40);
  // The client is the only peer, so the broadcast and the addressed send each deliver one copy,
  // two in all.
  server_->Send(kSendRemotePeers, ViewOf(down), true, false);
  server_->Send(peerId, ViewOf(down), true, false);
  server_->Send(peerId + 1, ViewOf(down), true, false);  // nobody: dropped
  PollBoth(*client, [&] { return clientSide.messages.size() >= 2; });
  ASSERT_EQ(clientSide.messages.size(), 2u);
  EXPECT_EQ(clientSide.messages[0].sender, kServerPeerId);
  EXPECT_EQ(clientSide.messages[1].bytes, down);

  uint32_t counters[4];
  server_->GetByteCounters(counters);
  // Slot 0 counts bytes sent and slot 1 bytes received, so the two sides mirror each other. The
  // message for the unknown id adds nothing, hence twice the size and not three times.
  EXPECT_EQ(counters[0], 2 * down.size());
  EXPECT_EQ(counters[1], up.size());
  client->GetByteCounters(counters);
  EXPECT_EQ(counters[0], up.size());
  EXPECT_EQ(counters[1], 2 * down.size());
}

TEST_F(NetSessionTest, DatagramsReachOnlyTheirPeer) {
  RecordingReceiver clientSide;
  auto client = ConnectClient(clientSide);
  const std::vector<uint8_t> up = MakeMessage(100, 9, 12);
  client->Send(ViewOf(up), false, false);
  EXPECT_EQ(client->GetUdpBytesSent(), up.size());
  // The datagram socket is shared in one process: only the host reads it here.
  EXPECT_TRUE(PollUntil([&] { server_->Poll(10); }, [&] { return !hostSide_.messages.empty(); }));
  ASSERT_EQ(hostSide_.messages.size(), 1u);
  EXPECT_EQ(hostSide_.messages[0].bytes, up);
  EXPECT_EQ(server_->GetUdpBytesReceived(), up.size());

  // A datagram from an address that is no peer is dropped by the host and not delivered by the client.
  const pn::SocketHandle stranger = net_testing::LoopbackUdp(3);
  const std::vector<uint8_t> odd = MakeMessage(1, 1, 1);
  // Host and client read the same socket, and a datagram goes to only one reader, so two are sent
  // for the two of them.
  ASSERT_GT(pn::SendTo(stranger, odd.data(), odd.size(), {Loopback(), ports_.datagram}), 0);
  ASSERT_GT(pn::SendTo(stranger, odd.data(), odd.size(), {Loopback(), ports_.datagram}), 0);
  // Nothing is expected to arrive, so there is no condition to wait for; a fixed number of polls
  // gives a wrong delivery time to show up.
  for (int i = 0; i < 50; ++i) {
    server_->Poll(1);
    client->Poll(1);
  }
  EXPECT_EQ(hostSide_.messages.size(), 1u);
  EXPECT_TRUE(clientSide.messages.empty());
  pn::CloseSocket(stranger);

  // The peer's own address from another port is no peer either.
  const pn::SocketHandle samePlace = net_testing::LoopbackUdp(1);
  ASSERT_GT(pn::SendTo(samePlace, odd.data(), odd.size(), {Loopback(), ports_.datagram}), 0);
  for (int i = 0; i < 50; ++i) server_->Poll(1);
  EXPECT_EQ(hostSide_.messages.size(), 1u);
  pn::CloseSocket(samePlace);

  // From the server's address the client takes it.
  server_->Send(kSendRemotePeers, ViewOf(odd), false, false);
  // Only the client is polled here, since the host would otherwise take the datagram off the
  // shared socket.
  EXPECT_TRUE(PollUntil([&] { client->Poll(10); }, [&] { return !clientSide.messages.empty(); }));
}

TEST_F(NetSessionTest, PeersFromOtherAddressesGetTheirOwnIds) {
  RecordingReceiver clientSide;
  auto client = ConnectClient(clientSide);
  const pn::SocketHandle other = pn::OpenTcpSocket();
  // A different loopback address is needed: a second connection from the client's own address
  // would drop the existing peer instead of adding one.
  ASSERT_EQ(pn::Bind(other, {Loopback(200), 0}), 0);
  ASSERT_EQ(pn::Connect(other, {Loopback(), clientPorts_.tcp}), 0);
  ASSERT_TRUE(PollUntil([&] { server_->Poll(10); }, [&] { return server_->GetPeerCount() == 2; }));
  const std::vector<uint8_t> m = MakeMessage(1, 2, 3);
  ASSERT_EQ(pn::Send(other, m.data(), m.size()), static_cast<long>(m.size()));
  client->Send(ViewOf(m), true, true);
  PollBoth(*client, [&] { return hostSide_.messages.size() == 2; });
  ASSERT_EQ(hostSide_.messages.size(), 2u);
  EXPECT_GT(hostSide_.messages[0].sender, 0);
  EXPECT_GT(hostSide_.messages[1].sender, 0);
  // The two messages come over separate connections and may arrive in either order, so only the
  // difference between the ids is checked.
  EXPECT_NE(hostSide_.messages[0].sender, hostSide_.messages[1].sender);
  pn::CloseSocket(other);
}

TEST_F(NetSessionTest, RestrictionHoldsBackAllButReliableCriticalMessages) {
  RecordingReceiver clientSide;
  auto client = ConnectClient(clientSide);
  // The client speaks first only so that the host side learns its id. The temporary message lives
  // until the end of the statement, so the view into it holds for the whole call.
  client->Send(ViewOf(MakeMessage(1, 2, 0)), true, true);
  PollBoth(*client, [&] { return !hostSide_.messages.empty(); });
  const int32_t peerId = hostSide_.messages.at(0).sender;
  // PeerJoined starts the restriction: message 10 is reliable but not critical and is held back,
  // while 11 is both and passes.
  server_->PeerJoined(peerId);
  server_->Send(peerId, ViewOf(MakeMessage(10, 1, 0)), true, false);
  server_->Send(peerId, ViewOf(MakeMessage(11, 1, 0)), true, true);
  // Lifts the restriction, so the non-critical 12 goes through. FinishPeer below does the same for
  // 13 after a second PeerJoined.
  server_->MarkPeerUnused(peerId);
  server_->Send(peerId, ViewOf(MakeMessage(12, 1, 0)), true, false);
  server_->PeerJoined(peerId);
  server_->FinishPeer(peerId);
  server_->Send(peerId, ViewOf(MakeMessage(13, 1, 0)), true, false);
  PollBoth(*client, [&] { return clientSide.messages.size() == 3; });
  ASSERT_EQ(clientSide.messages.size(), 3u);
  // Message 10 is dropped and not queued: had it been released with the restriction, it would sit
  // between 11 and 12.
  EXPECT_EQ(ViewOf(clientSide.messages[0].bytes).Target(), 11u);
  EXPECT_EQ(ViewOf(clientSide.messages[1].bytes).Target(), 12u);
  EXPECT_EQ(ViewOf(clientSide.messages[2].bytes).Target(), 13u);
}

TEST_F(NetSessionTest, LostPeersAreReportedOnBothSides) {
  RecordingReceiver clientSide;
  auto client = ConnectClient(clientSide);
  client->Send(ViewOf(MakeMessage(1, 2, 0)), true, true);
  PollBoth(*client, [&] { return !hostSide_.messages.empty(); });
  const int32_t peerId = hostSide_.messages.at(0).sender;

  // The client goes: the host reports the peer as left and forgets it.
  client->Close();
  EXPECT_TRUE(PollUntil([&] { server_->Poll(10); }, [&] { return !hostSide_.events.empty(); }));
  ASSERT_EQ(hostSide_.events.size(), 1u);
  EXPECT_EQ(hostSide_.events[0].kind, 0u);
  // The event's playerId carries the same id that the peer's messages had as their sender.
  EXPECT_EQ(hostSide_.events[0].playerId, static_cast<uint32_t>(peerId));
  EXPECT_EQ(server_->GetPeerCount(), 0u);

  // The host goes: the client tells its receiver once and returns to idle.
  OpenDatagramSocket(ports_.datagram);
  // Closing the first client also closed the shared datagram socket, which is why it is reopened
  // before another client connects.
  RecordingReceiver second;
  auto again = ConnectClient(second);
  server_->Close();
  EXPECT_TRUE(PollUntil([&] { again->Poll(10); }, [&] { return !second.events.empty(); }));
  EXPECT_FALSE(again->IsConnected());
  // Further polls after the loss show that the event is not repeated.
  for (int i = 0; i < 10; ++i) again->Poll(10);
  EXPECT_EQ(second.events.size(), 1u);
  EXPECT_EQ(second.events[0].kind, 0u);
}

TEST_F(NetSessionTest, ASecondConnectionFromTheSameAddressDropsThePeer) {
  platform::DebugCapture capture;
  RecordingReceiver clientSide;
  auto client = ConnectClient(clientSide);
  const pn::SocketHandle again = pn::OpenTcpSocket();
  ASSERT_EQ(pn::Connect(again, {Loopback(), clientPorts_.tcp}), 0);
  EXPECT_TRUE(PollUntil([&] { server_->Poll(10); }, [&] { return !hostSide_.events.empty(); }));
  EXPECT_EQ(server_->GetPeerCount(), 0u);
  EXPECT_EQ(hostSide_.events.size(), 1u);
  pn::CloseSocket(again);
}

TEST_F(NetSessionTest, SendingToEveryPeerWithoutPeersDoesNothing) {
  server_->Send(kSendRemotePeers, ViewOf(MakeMessage(1, 1, 1)), true, true);
  uint32_t counters[4];
  server_->GetByteCounters(counters);
  // A broadcast counts bytes per peer reached, so without peers the counters stay at zero.
  EXPECT_EQ(counters[0] + counters[1] + counters[2], 0u);
}

TEST_F(NetSessionTest, RefusedConnectEndsTheAttempt) {
  platform::DebugCapture capture;
  NetSessionPorts nowhere = clientPorts_;
  {
    // Binding to port 0 and closing again yields a port number on which nobody listens, so the
    // connect is refused.
    const pn::SocketHandle probe = pn::OpenTcpSocket();
    pn::Bind(probe, {Loopback(), 0});
    pn::SocketAddress bound;
    pn::LocalAddress(probe, bound);
    nowhere.tcp = bound.port;
    pn::CloseSocket(probe);
  }
  CNetClient client(nowhere);
  client.Connect(Loopback());
  // Waits for the attempt to end, not for a connection, because a refused attempt never reaches
  // the connected state.
  EXPECT_TRUE(PollUntil([&] { client.Poll(10); }, [&] { return !client.IsConnecting(); }));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(capture.Contains("Error calling connect, The attempt to connect was forcefully rejected. \n"));
}

TEST_F(NetSessionTest, HostsAreHeardFromTheirAnnouncements) {
  CNetClient client(clientPorts_);
  client.SetScanning(true);
  client.Poll(10);  // opens the announcement socket
  const uint16_t port = client.GetAnnouncementPort();
  ASSERT_NE(port, 0);

  // The client's announcement port was picked by the system, so it has to be copied into the
  // host's ports before the host is built.
  NetSessionPorts announcing = ports_;
  announcing.announcement = port;
  CNetServer host(announcing);
  ASSERT_TRUE(host.Start("Loopback Cruise", nullptr, 0));
  host.SetAnnouncing(true);
  host.Poll(1001);  // makes the announcement socket
  host.Poll(1001);  // sends
  EXPECT_TRUE(PollUntil([&] { client.Poll(10); }, [&] { return client.GetHosts().size() == 1; }));
  ASSERT_EQ(client.GetHosts().size(), 1u);
  EXPECT_EQ(client.GetHosts().begin()->second, host.GetAnnouncement());
  host.Close();

  const pn::SocketHandle sender = net_testing::LoopbackUdp(5);
  pn::SocketAddress senderAddress;
  ASSERT_TRUE(pn::LocalAddress(sender, senderAddress));
  // The real host's entry stays in the table, so the checks below look for this sender's key and
  // not at the table's size.
  const uint64_t senderKey = NetAddressKey(senderAddress);
  // A failed ASSERT inside the lambda leaves only the lambda, not the test.
  auto send = [&](const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(pn::SendTo(sender, bytes.data(), bytes.size(), {Loopback(), port}), static_cast<long>(bytes.size()));
  };
  std::vector<uint8_t> valid = host.GetAnnouncement();
  // One byte short of the 72 that an announcement without payload takes.
  const std::vector<uint8_t> tooShort(valid.begin(), valid.begin() + 71);
  std::vector<uint8_t> wrongVersion = valid;
  wrongVersion[6] = 99;
  const std::vector<uint8_t> huge(1200, 0);
  auto pollEnough = [&] {
    for (int i = 0; i < 20; ++i) {
      client.Poll(1);
      platform::SleepMilliseconds(1);
    }
  };
  send(tooShort);
  pollEnough();
  EXPECT_EQ(client.GetHosts().count(senderKey), 0u);
  // The oversized datagram goes out just before a valid one, to show that it does not keep the
  // next from being read.
  send(huge);
  send(valid);
  pollEnough();
  EXPECT_EQ(client.GetHosts().count(senderKey), 1u);
  send(wrongVersion);
  pollEnough();
  // A bad version does more than get ignored: the entry this sender already had is removed, so the
  // count goes from 1 to 0.
  EXPECT_EQ(client.GetHosts().count(senderKey), 0u);
  pn::CloseSocket(sender);
}

// Forged announcements from ever new sources fill the table only to its cap;
// a host already known is still updated.
TEST_F(NetSessionTest, TheHostTableStopsGrowingAtItsCap) {
  CNetClient client(clientPorts_);
  client.SetScanning(true);
  client.Poll(10);
  const uint16_t port = client.GetAnnouncementPort();
  ASSERT_NE(port, 0);
  CNetServer host(ports_);
  ASSERT_TRUE(host.Start("Flood", nullptr, 0));
  // Copied out because only the bytes are needed; the senders below replay them without the host.
  const std::vector<uint8_t> announcement = host.GetAnnouncement();
  host.Close();
  std::vector<pn::SocketHandle> senders;
  // Every sender has the same address but a port of its own, and hosts are keyed by both, so each
  // counts as a new host. The sockets stay open until the end so that no port is handed out twice.
  auto sendFromNew = [&] {
    senders.push_back(net_testing::LoopbackUdp(7));
    pn::SendTo(senders.back(), announcement.data(), announcement.size(), {Loopback(), port});
  };
  auto drain = [&] {
    for (int i = 0; i < 200; ++i) client.Poll(1);
  };
  for (size_t i = 0; i < kMaxHosts; ++i) sendFromNew();
  EXPECT_TRUE(PollUntil([&] { client.Poll(1); }, [&] { return client.GetHosts().size() == kMaxHosts; }));
  sendFromNew();
  drain();
  EXPECT_EQ(client.GetHosts().size(), kMaxHosts) << "one past the cap is not kept";
  std::vector<uint8_t> renamed = announcement;
  // Byte 10 is the third letter of the name, which starts at byte 8, so "Flood" becomes "FlXod".
  renamed[10] = 'X';
  pn::SendTo(senders.front(), renamed.data(), renamed.size(), {Loopback(), port});
  pn::SocketAddress first;
  ASSERT_TRUE(pn::LocalAddress(senders.front(), first));
  // The first sender got its entry before the table was full, so at() finds the key and the new
  // bytes replace the old ones even at the cap.
  EXPECT_TRUE(PollUntil([&] { client.Poll(1); }, [&] { return client.GetHosts().at(NetAddressKey(first)) == renamed; }));
  for (const pn::SocketHandle s : senders) pn::CloseSocket(s);
}
