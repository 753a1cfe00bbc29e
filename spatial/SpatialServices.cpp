/*
 * Holds the installed service pointers and the debug key hook, each null until its setter is
 * called, so callers of the getters must check for null.
 */
#include "spatial/SpatialServices.h"

namespace {
CMeshInstanceServices* g_meshServices = nullptr;
CSpatialRenderServices* g_renderServices = nullptr;
SpatialDebugKeyHook g_debugKeyHook = nullptr;
}  // namespace

void SetMeshInstanceServices(CMeshInstanceServices* services) { g_meshServices = services; }
CMeshInstanceServices* GetMeshInstanceServices() { return g_meshServices; }
void SetSpatialRenderServices(CSpatialRenderServices* services) { g_renderServices = services; }
CSpatialRenderServices* GetSpatialRenderServices() { return g_renderServices; }
void SetSpatialDebugKeyHook(SpatialDebugKeyHook hook) { g_debugKeyHook = hook; }
// The null test comes first, so without a hook every key reads as up.
bool IsSpatialDebugKeyDown(int virtualKey) { return g_debugKeyHook != nullptr && g_debugKeyHook(virtualKey); }
