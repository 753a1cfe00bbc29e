#pragma once
// What the program knows about its own process.
#include <string>

namespace platform {

// The whole command line, program path included, its words joined by single
// spaces (the form Windows hands a program).
std::string GetCommandLine();

// The folder that holds the running executable, from the executable's own
// path rather than anything on the command line; empty when it cannot be read.
std::string ExecutableDirectory();

}  // namespace platform
