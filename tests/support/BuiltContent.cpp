#include "support/BuiltContent.h"

#include <sstream>

#include "platform/Process.h"
#include "support/ProgramRun.h"

namespace testing_support {

std::filesystem::path BuiltGameFolder() {
  return std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game";
}

std::vector<std::string> BuiltDataFiles() {
  std::vector<std::string> written;
  std::istringstream list(ReadText(BuiltGameFolder() / "data.list"));
  for (std::string name; std::getline(list, name);) {
    if (!name.empty()) written.push_back(name);
  }
  return written;
}

}  // namespace testing_support
