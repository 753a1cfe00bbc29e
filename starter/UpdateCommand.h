#pragma once
// What the starter's Update button does: the whole update, inside this one
// call, into the working folder. The status dialog stays with the caller and
// remains open afterwards until its OK button is pressed.
#include "starter/StarterConfig.h"
#include "starter/UpdateStatusDialog.h"

// True when the update ran to its end (files fetched and decompressed).
bool RunUpdateCommand(const StarterConfig& config, IUpdateStatusDialog* dialog);
