/*
 * Finds the generated game tree from platform::ExecutableDirectory(), not from the working
 * directory, and copies it by the generator's own list instead of walking the folder.
 */
#include "support/BuiltContent.h"

#include <sstream>

#include "platform/Process.h"
#include "support/ProgramRun.h"

namespace testing_support {

std::filesystem::path BuiltGameFolder() {
  return std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
}

std::filesystem::path BuiltDataList(const std::filesystem::path& gameFolder) {
  return gameFolder.parent_path() / "game.list";
}

std::vector<std::string> BuiltDataFiles(const std::filesystem::path& gameFolder) {
  std::vector<std::string> written;
  std::istringstream list(ReadText(BuiltDataList(gameFolder)));
  for (std::string name; std::getline(list, name);) {
    if (!name.empty()) written.push_back(name);
  }
  return written;
}

bool CopyBuiltData(const std::filesystem::path& data) {
  const std::vector<std::string> files = BuiltDataFiles();
  const std::filesystem::path from = BuiltGameFolder() / "data";
  std::error_code error;
  // The first failure ends the copy, and files copied before it stay in the target.
  for (const std::string& name : files) {
    const std::filesystem::path target = data / name;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error || !std::filesystem::copy_file(from / name, target, std::filesystem::copy_options::overwrite_existing,
                                             error)) {
      return false;
    }
  }
  // An empty list leaves the loop with nothing to fail on, so it has to be told apart here from a
  // successful copy.
  return !files.empty();
}

}  // namespace testing_support
