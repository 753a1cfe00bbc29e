#pragma once
// Fills the world's factories with the real host, client and matchmaker. The
// connection objects hand what arrives to the world that exists when they are
// made (the world creates them from its network-mode switch).
#include "framework/WorldServices.h"

void InstallNetServices(WorldServiceFactories& factories);
