/*
 * Builds the updater's path from the folder of the running executable and starts it as a separate
 * process.
 */
#include "screens/frontend/UpdaterLaunch.h"

#include "framework/FileUtils.h"
#include "platform/Process.h"
#include "platform/Spawn.h"

std::string UpdaterPathBeside(const std::string& gameExecutable) {
  const size_t slash = gameExecutable.find_last_of('/');
  // The empty test must precede the look at the first character. "/opt/game/run" keeps
  // "/opt/game/", slash included, and the updater's name is appended; a relative path gives an
  // empty string.
  if (gameExecutable.empty() || gameExecutable[0] != '/' || slash == std::string::npos) return std::string();
  return gameExecutable.substr(0, slash + 1) + platform::kUpdaterProgram;
}

int StartUpdater() {
  const std::string folder = platform::ExecutableDirectory();
  const std::string path = folder.empty() ? std::string() : UpdaterPathBeside(folder + "/" + platform::kGameProgram);
  if (path.empty()) return -1;
  DebugPrintf("%s\n", path.c_str());
  return platform::StartProcess(path, {});
}
