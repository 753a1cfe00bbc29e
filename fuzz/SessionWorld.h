#pragma once
// The world a session target feeds its messages to: one for the whole run,
// never destroyed, so nothing depends on the order of static destruction at
// exit. Each input starts a stand-alone session with the local player joined.
#include <cstdint>

#include "framework/GameWorld.h"
#include "framework/SessionManager.h"
#include "platform/DebugSink.h"

inline constexpr uint32_t kFuzzNetworkModes[4] = {kNetworkStandalone, kNetworkHost, kNetworkClient,
                                                  kNetworkStandalone};

inline CGameWorld& FuzzWorld() {
  static CGameWorld* world = [] {
    platform::DebugCapture quiet;
    return new CGameWorld(nullptr, nullptr, nullptr);
  }();
  return *world;
}

// A fresh session on the world (by default the run's) with "Average Joe"
// joined; `closed` closes it to further joins.
inline CGameWorld& StartFuzzSession(bool closed, CGameWorld& world = FuzzWorld()) {
  world.StartSession(kNetworkStandalone);
  world.GetSessionManager()->BeginSession(4, 4, true, closed, false, nullptr, nullptr, false, false);
  SendPlayerJoin("Average Joe", 0, 1);
  return world;
}
