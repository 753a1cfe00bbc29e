// The text data we author (INI files, the music script, pinned binaries) is
// copied as it is from the repository's data/ folder.
#include <algorithm>
#include <system_error>

#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"

bool WriteTextData(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                   std::vector<std::string>& written) {
  const std::filesystem::path from = sourceRoot / "data";
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(from, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (error) return false;
  std::sort(files.begin(), files.end());
  ContentOutput out(dataRoot, written);
  bool ok = true;
  for (const std::filesystem::path& file : files) {
    ok = out.Text(std::filesystem::relative(file, from).generic_string(), ReadSourceText(file)) && ok;
  }
  return ok;
}
