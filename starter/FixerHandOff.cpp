/*
 * Starts the fixer with this start's arguments unchanged, provided it is a regular file in the
 * program folder.
 */
#include "starter/FixerHandOff.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/Path.h"
#include "platform/Spawn.h"

bool WasStartedByFixer(const std::vector<std::string>& arguments) {
  // The size test guards both index reads, so an empty list or a single word gives false.
  return arguments.size() >= 2 && arguments[0] == platform::kFixerRestartArgument1 &&
         arguments[1] == platform::kFixerRestartArgument2;
}

bool HandOffToFixer(const std::string& programFolder, const std::vector<std::string>& arguments) {
  if (WasStartedByFixer(arguments)) return false;
  char path[4096];
  std::snprintf(path, sizeof path, "%s\\%s", programFolder.c_str(), platform::kFixerProgram);
  const std::string fixer = platform::ResolvePath(path);
  struct stat info {};
  if (stat(fixer.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return platform::StartProcess(fixer, arguments) > 0;
}
