#pragma once
// OpenAL Soft writes its own messages to stderr; the game's debug output is
// one sink (stderr or the file SOLVANTIS_DEBUG_LOG names), so they go there.

namespace platform {

// Before the first OpenAL call: points OpenAL Soft's log at a pseudo-terminal
// whose lines a reader thread hands to the debug sink. Does nothing when the user chose
// OpenAL's log file himself (ALSOFT_LOGFILE), and nothing on a second call.
void RouteOpenAlLogToDebugSink();

}  // namespace platform
