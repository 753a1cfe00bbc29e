/*
 * Forwards display requests through a borrowed pointer, so the installed object must stay alive
 * while registered.
 */
#include "framework/ShellDisplayModes.h"

namespace {
ShellDisplayModes* installed = nullptr;
}

void SetShellDisplayModes(ShellDisplayModes* modes) { installed = modes; }

void InitRenderDevice() {
  if (installed) installed->InitRenderDevice();
}

void ApplyDisplaySettings() {
  if (installed) installed->ApplyDisplaySettings();
}
