#include "net/NetServices.h"

#include <gtest/gtest.h>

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
  // The world never hosts through the matchmaker, so no command is started.
  for (int i = 0; i < 3; ++i) world.Tick(0.033f);
  EXPECT_EQ(matchmaker->GetList()->GetState(), CMatchList::kIdle);
  world.StartSession(kNetworkStandalone);
  EXPECT_EQ(world.GetNetClient(), nullptr);
}
