/*
 * Installs a factory for each of the three network services; every call makes a new object that
 * the caller owns, and the host and client look up the world at that call, not at installation.
 */
#include "net/NetServices.h"

#include "framework/GameWorld.h"
#include "net/Matchmaker.h"
#include "net/NetClient.h"
#include "net/NetServer.h"

void InstallNetServices(WorldServiceFactories& factories) {
  factories.makeNetHost = []() -> std::unique_ptr<NetHostService> {
    auto host = std::make_unique<CNetServer>();
    host->SetWorld(GetGameWorld());
    return host;
  };
  factories.makeNetClient = []() -> std::unique_ptr<NetClientService> {
    auto client = std::make_unique<CNetClient>();
    client->SetWorld(GetGameWorld());
    return client;
  };
  factories.makeMatchmaker = []() -> std::unique_ptr<MatchmakerService> { return std::make_unique<CMatchmaker>(); };
}
