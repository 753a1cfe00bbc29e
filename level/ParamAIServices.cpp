/*
 * Holds the one installed services pointer, null until one is set.
 */
#include "level/ParamAIServices.h"

namespace {
CParamAIServices* g_services = nullptr;
}  // namespace

void SetParamAIServices(CParamAIServices* services) { g_services = services; }

CParamAIServices* GetParamAIServices() { return g_services; }
