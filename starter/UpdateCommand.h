#pragma once
// What the starter's Update button does: the whole update into the working
// folder. The status dialog stays with the caller and remains open afterwards
// until its OK button is pressed.
#include <atomic>

#include "starter/StarterConfig.h"
#include "starter/UpdateStatusDialog.h"

// True when the update ran to its end (files fetched and put in place). The
// flag, when given, cancels the run within about a second, even while the
// server says nothing.
bool RunUpdateCommand(const StarterConfig& config, IUpdateStatusDialog* dialog,
                      const std::atomic<bool>* cancel = nullptr);
