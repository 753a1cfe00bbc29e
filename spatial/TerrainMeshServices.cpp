/*
 * Holds the one program-wide pointer through which terrain collision reaches the mesh code.
 */
#include "spatial/TerrainMeshServices.h"

namespace {
CTerrainMeshServices* g_services = nullptr;
}

void SetTerrainMeshServices(CTerrainMeshServices* services) { g_services = services; }
CTerrainMeshServices* GetTerrainMeshServices() { return g_services; }
