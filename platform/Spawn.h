#pragma once
// Starting the installation's programs: always an argument vector handed
// straight to the new process, never a command line for a shell to parse.
#include <string>
#include <vector>

namespace platform {

// The three programs of an installation, as they lie in the game folder.
inline constexpr char kGameProgram[] = "solvantis";
inline constexpr char kUpdaterProgram[] = "runzlm";
inline constexpr char kFixerProgram[] = "zlmfixer";
// The fixer restarts the updater with these two arguments, by which the
// updater knows that the hand-over to the fixer has been done.
inline constexpr char kFixerRestartArgument1[] = "_execl";
inline constexpr char kFixerRestartArgument2[] = "two";

// Starts `program` (a path, not looked up on PATH) with `arguments` after the
// program name, which the new process sees as its argv[0]. The new process
// keeps running on its own. Returns its process id, or -1 when it could not be
// started.
int StartProcess(const std::string& program, const std::vector<std::string>& arguments);

// Waits for a process started above to end; its exit status, or -1 when it did
// not exit normally or cannot be waited for.
int WaitForProcess(int processId);

// Asks a process started above to end, forces it after a few seconds, and
// collects it.
void StopProcess(int processId);

}  // namespace platform
