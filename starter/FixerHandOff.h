#pragma once
// The starter's hand-over to the fixer: while the fixer lies in the program
// folder, a start hands over to it (which puts a downloaded new copy of the
// starter in place and starts the starter again), except for the start that
// the fixer itself made, so the two never hand over to each other in a loop.
#include <string>
#include <vector>

// True for the arguments (after the program name) the fixer starts us with:
// its two words, then the words of the start it took over.
bool WasStartedByFixer(const std::vector<std::string>& arguments);

// Starts the folder's fixer, with this start's arguments for it to hand back
// ("-update" among them), when it is there and this start did not come from
// it. True when the fixer was started and the starter should end (exit code
// -1); a fixer that cannot be started leaves the starter running.
bool HandOffToFixer(const std::string& programFolder, const std::vector<std::string>& arguments);
