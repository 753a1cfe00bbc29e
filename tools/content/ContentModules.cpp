#include "tools/content/ContentModules.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>
#include <utility>

#include "tools/content/audio/AudioContent.h"
#include "tools/content/audio/EffectContent.h"
#include "tools/content/audio/FontContent.h"
#include "tools/content/challenge/ChallengeContent.h"
#include "tools/content/cutscenes/CutSceneContent.h"
#include "tools/content/doors/DoorContent.h"
#include "tools/content/editor/EditorContent.h"
#include "tools/content/frontend/FrontEndContent.h"
#include "tools/content/interface/IngameInterfaceContent.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/shellsounds/ShellSoundContent.h"
#include "tools/content/voyage/VoyageContent.h"
#include "tools/content/windows/WindowArt.h"

namespace {

// The audio library reads its recipes from its own folder of the repository.
template <ContentWriterFunction Write>
bool FromAudioSources(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                      std::vector<std::string>& written) {
  return Write(sourceRoot / "tools/content/audio/sources", dataRoot, written);
}

bool FromShellSoundSources(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                           std::vector<std::string>& written) {
  return WriteShellSoundContent(sourceRoot / "tools/content/shellsounds/sources", dataRoot, written);
}

// The challenge games are started on the finished tree, so they run last.
bool FromChallengeSources(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                          std::vector<std::string>& written) {
  return WriteChallengeContent(sourceRoot / "tools/content/challenge", dataRoot, written);
}

}  // namespace

const std::vector<ContentModule>& ContentModules() {
  // One line per module, under the owner word its files carry in manifest.txt.
  static const std::vector<ContentModule> modules = {
      {"text data", WriteTextData},
      {"interface art", WriteInterfaceArt},
      {"models", WriteModelContent},
      {"level", WriteLevelContent},
      {"doors", WriteDoorContent},
      {"cutscenes", WriteCutSceneContent},
      {"structures", WriteStructureContent},
      {"people", WritePeopleContent},
      {"walk grids", WriteWalkGrids},
      {"audio", FromAudioSources<WriteAudioContent>},
      {"fonts", FromAudioSources<WriteFontContent>},
      {"effects", FromAudioSources<WriteEffectContent>},
      {"frontend", WriteFrontEndContent},
      {"shellsounds", FromShellSoundSources},
      {"interface", WriteIngameInterfaceContent},
      {"voyage", WriteVoyageContent},
      {"editor", WriteEditorContent},
      {"windows", WriteWindowArt},
      {"challenge", FromChallengeSources},
  };
  return modules;
}

namespace {

// The tree's files as they were before the modules ran. The engine's own
// writers, which some modules drive (walk grids, light maps, challenge saves),
// write in place, and a later module may overwrite an earlier one's file: a
// file that comes out with its old bytes gets its old time back, so a rebuild
// leaves what did not change looking unchanged.
class HeldFiles {
 public:
  explicit HeldFiles(const std::filesystem::path& root) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file()) continue;
      std::string bytes;
      if (ReadSourceText(it->path(), bytes)) held_[it->path()] = {std::move(bytes), it->last_write_time()};
    }
  }

  void RestoreUnchangedTimes() const {
    for (const auto& [path, was] : held_) {
      std::string bytes;
      std::error_code error;
      if (std::filesystem::exists(path, error) && ReadSourceText(path, bytes) && bytes == was.first)
        std::filesystem::last_write_time(path, was.second, error);
    }
  }

 private:
  std::map<std::filesystem::path, std::pair<std::string, std::filesystem::file_time_type>> held_;
};

}  // namespace

bool GenerateContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                     std::vector<std::string>& written) {
  const HeldFiles before(dataRoot);
  bool ok = true;
  for (const ContentModule& module : ContentModules()) {
    if (!module.write(sourceRoot, dataRoot, written)) {
      std::fprintf(stderr, "content: module '%s' failed\n", module.name);
      ok = false;
    }
  }
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  before.RestoreUnchangedTimes();
  return ok;
}
