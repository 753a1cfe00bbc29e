#include "tools/content/ContentModules.h"

#include <algorithm>
#include <cstdio>

#include "tools/content/audio/AudioContent.h"
#include "tools/content/audio/EffectContent.h"
#include "tools/content/audio/FontContent.h"
#include "tools/content/challenge/ChallengeContent.h"
#include "tools/content/cutscenes/CutSceneContent.h"
#include "tools/content/doors/DoorContent.h"
#include "tools/content/editor/EditorContent.h"
#include "tools/content/frontend/FrontEndContent.h"
#include "tools/content/interface/IngameInterfaceContent.h"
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

bool GenerateContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                     std::vector<std::string>& written) {
  bool ok = true;
  for (const ContentModule& module : ContentModules()) {
    if (!module.write(sourceRoot, dataRoot, written)) {
      std::fprintf(stderr, "content: module '%s' failed\n", module.name);
      ok = false;
    }
  }
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  return ok;
}
