/*
 * Holds the program-wide mesh services pointer, null until one is installed.
 */
#include "spatial/PhysicsMeshServices.h"

namespace {
CPhysicsMeshServices* g_services = nullptr;
}

void SetPhysicsMeshServices(CPhysicsMeshServices* services) { g_services = services; }
CPhysicsMeshServices* GetPhysicsMeshServices() { return g_services; }
