/*
 * Hands out the installed services, falling back to a static do-nothing instance while none is
 * installed.
 */
#include "ship/UsePointServices.h"

namespace {
UsePointServices defaultServices;
UsePointServices* installed = nullptr;
}  // namespace

UsePointServices& GetUsePointServices() { return installed != nullptr ? *installed : defaultServices; }

void InstallUsePointServices(UsePointServices* services) { installed = services; }
