/*
 * Runs the host, client and matchmaker objects inside a world whose factories InstallNetServices
 * filled in, then checks the match list port on a real socket. The first test moves one world from
 * host to client to standalone sessions and casts each connection object back to its concrete
 * type. The second opens a loopback listener, finds it in the kernel's socket table and lets a
 * CMatchList connect to it.
 */
#include "net/NetServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "framework/GameWorld.h"
#include "net/Matchmaker.h"
#include "net/NetClient.h"
#include "net/NetServer.h"
#include "platform/DebugSink.h"

TEST(NetServicesTest, TheWorldDrivesTheRealConnectionObjects) {
  platform::DebugCapture capture;
  WorldServiceFactories services;
  InstallNetServices(services);
  CGameWorld world(nullptr, nullptr, nullptr, services);
  world.StartSession(kNetworkHost);
  auto* host = dynamic_cast<CNetServer*>(world.GetNetHost());
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(capture.Contains("Initialized "));
  world.Tick(0.033f);  // polls the host, which has not started listening
  EXPECT_EQ(host->GetPeerCount(), 0u);

  // The switch drops the host from the world, so the host pointer taken above is not used past
  // this point.
  world.StartSession(kNetworkClient);
  EXPECT_EQ(world.GetNetHost(), nullptr);
  auto* client = dynamic_cast<CNetClient*>(world.GetNetClient());
  ASSERT_NE(client, nullptr);
  world.Tick(0.033f);
  EXPECT_FALSE(client->IsConnected());

  ASSERT_TRUE(world.ConnectToMatchmaker());
  auto* matchmaker = dynamic_cast<CMatchmaker*>(world.GetMatchmaker());
  ASSERT_NE(matchmaker, nullptr);
  ASSERT_NE(matchmaker->GetList(), nullptr);
  EXPECT_EQ(matchmaker->GetPort(), kDefaultMatchListPort) << "the match list server's port, as a number";
  // The world never hosts through the matchmaker, so no command is started.
  for (int i = 0; i < 3; ++i) world.Tick(0.033f);
  EXPECT_EQ(matchmaker->GetList()->GetState(), CMatchList::kIdle);
  world.StartSession(kNetworkStandalone);
  EXPECT_EQ(world.GetNetClient(), nullptr);
}

// The match list server's port reaches the wire as 9763: the kernel's table
// of listening sockets shows the port a connection arrives at, in hexadecimal.
TEST(NetServicesTest, TheMatchmakerPortIsOnTheWireAs9763) {
  namespace pn = platform::net;
  const pn::SocketHandle listener = pn::OpenTcpSocket();
  ASSERT_NE(listener, pn::kInvalidSocket);
  pn::SetReuseAddress(listener);
  // A busy port says nothing about the code under test, so the test skips, closing the listener
  // before GTEST_SKIP returns.
  if (pn::Bind(listener, {pn::MakeIpv4(127, 0, 0, 9), kDefaultMatchmakerPort}) != 0) {
    pn::CloseSocket(listener);
    GTEST_SKIP() << "127.0.0.9:9763 is taken";
  }
  ASSERT_EQ(pn::Listen(listener, 1), 0);
  std::ifstream table("/proc/net/tcp");
  const std::string text{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("0900007F:2623 "), std::string::npos) << "port 0x2623 = 9763, not 0x2326 = 8998";
  CMatchList list;
  list.SetServer("Solvantis", pn::MakeIpv4(127, 0, 0, 9), kDefaultMatchmakerPort);
  list.RequestList();
  pn::SocketAddress peer;
  pn::SocketHandle accepted = pn::kInvalidSocket;
  // The cap of 2000 rounds turns a connection that never arrives into a failed check instead of a
  // hang.
  for (int i = 0; i < 2000 && accepted == pn::kInvalidSocket; ++i) {
    list.Update();
    if (pn::Wait(listener, pn::Readiness::kReadable, 1000) == 1) accepted = pn::Accept(listener, peer);
  }
  EXPECT_NE(accepted, pn::kInvalidSocket) << "the match list connects to the listener";
  if (accepted != pn::kInvalidSocket) pn::CloseSocket(accepted);
  pn::CloseSocket(listener);
}
