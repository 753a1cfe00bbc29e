/*
 * Clears the sample folder and fills it in a fixed order. The draft version list and the packed
 * files go in first, then SignUpdateFolder runs over the folder that holds them. The ini comes
 * last, so a missing source, a failed pack or a failed signing returns false before it is written.
 */
#include "tools/content/SampleUpdate.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "tools/DlzWriter.h"
#include "tools/UpdateSigning.h"
#include "tools/content/output/ContentOutput.h"

namespace fs = std::filesystem;

namespace {

// Every file of the sources' compressed/ folder, packed, at the same place below `to`.
bool PackEveryFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  // A missing or unreadable folder sets error instead of throwing, so the body never runs and the
  // result is false.
  for (auto it = fs::recursive_directory_iterator(from, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file()) continue;
    // For example, data/a.txt below `from` is packed as data/a.txt.dlz below `to`.
    const fs::path target = to / fs::relative(it->path(), from);
    std::string raw;
    fs::create_directories(target.parent_path(), error);
    if (!ReadSourceText(it->path(), raw) || !WriteDlzFile((target.string() + ".dlz").c_str(), raw)) {
      std::fprintf(stderr, "content: cannot pack %s\n", it->path().c_str());
      return false;
    }
  }
  return !error;
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out << text);
}

}  // namespace

bool WriteSampleUpdate(const fs::path& sourceRoot, const fs::path& folder) {
  const fs::path sources = sourceRoot / "tools/content/update/sources";
  const fs::path updater = folder / kSampleUpdateServerRoot / "Solvantis/Updater";
  std::error_code error;
  fs::remove_all(folder, error);
  // WriteText opens a file but makes no folder, so this one must exist before the draft is
  // written.
  fs::create_directories(updater, error);
  std::string draft;
  const std::optional<platform::SecretKey> key = ReadUpdateSigningKey(sources / "test-signing.key");
  if (!key || !ReadSourceText(sources / kDraftVersionList, draft) || !WriteText(updater / kDraftVersionList, draft) ||
      !PackEveryFile(sources / "compressed", updater / "compressed")) {
    std::fprintf(stderr, "content: the sample update's sources in %s are incomplete\n", sources.c_str());
    return false;
  }
  std::string problem;
  if (!SignUpdateFolder(updater, *key, problem)) {
    std::fprintf(stderr, "content: the sample update is not signed: %s\n", problem.c_str());
    return false;
  }
  return WriteText(folder / "runzlm.ini", "[Starter]\n" + PublicKeyIniLine(platform::PublicKeyOf(*key)) + "\n");
}
