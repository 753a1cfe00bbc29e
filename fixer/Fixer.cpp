/*
 * Recovers from a broken-off update, moves the downloaded updater into place and starts the
 * updater, strictly in that order. The swap and the start both take the updater's path from
 * UpdaterPath, so they agree on the file. A missing new copy or a failed rename does not stop the
 * restart: whatever updater lies in the folder is started.
 */
#include "fixer/Fixer.h"

#include <sys/stat.h>

#include <cstdio>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Spawn.h"
#include "starter/UpdateJournal.h"

namespace {

std::string Format(const char* format, const std::string& folder, const char* name) {
  char path[4096];
  std::snprintf(path, sizeof path, format, folder.c_str(), name);
  return platform::ResolvePath(path);
}

// stat follows symbolic links, so a link to a regular file passes; a directory or a missing path
// does not.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string NewUpdaterPath(const std::string& folder) { return Format("%s\\New%s", folder, platform::kUpdaterProgram); }

std::string UpdaterPath(const std::string& folder) { return Format("%s\\%s", folder, platform::kUpdaterProgram); }

bool SwapInNewUpdater(const std::string& folder) {
  const std::string fresh = NewUpdaterPath(folder);
  if (!IsRegularFile(fresh)) return false;
  return std::rename(fresh.c_str(), UpdaterPath(folder).c_str()) == 0;
}

int StartUpdater(const std::string& folder, const std::vector<std::string>& passed) {
  std::vector<std::string> arguments{platform::kFixerRestartArgument1, platform::kFixerRestartArgument2};
  arguments.insert(arguments.end(), passed.begin(), passed.end());
  return platform::StartProcess(UpdaterPath(folder), arguments);
}

void RunFixer(const std::string& folder, const std::vector<std::string>& arguments) {
  RecoverInterruptedUpdate(folder);
  SwapInNewUpdater(folder);
  if (StartUpdater(folder, arguments) < 0) DebugPrintf("zlmfixer: cannot start %s\n", UpdaterPath(folder).c_str());
}

int FixerMain(const std::vector<std::string>& arguments) {
  const std::string folder = platform::ExecutableDirectory();
  // With an empty folder the paths would begin with the bare separator, so nothing is renamed or
  // started.
  if (folder.empty()) {
    DebugPrintf("zlmfixer: cannot tell which folder it lies in\n");
    return 0;
  }
  RunFixer(folder, arguments);
  return 0;
}
