#include "tools/content/ContentModules.h"

#include <algorithm>
#include <cstdio>

const std::vector<ContentModule>& ContentModules() {
  // One line per module. The modules of the other content libraries plug in
  // the same way, their header included above, under the owner word their
  // files carry in manifest.txt: {"audio", WriteAudioContent},
  // {"fonts", WriteFontContent}, {"effects", WriteEffectContent},
  // {"frontend", WriteFrontEndContent}.
  static const std::vector<ContentModule> modules = {
      {"text data", WriteTextData},
      {"interface art", WriteInterfaceArt},
      {"models", WriteModelContent},
      {"level", WriteLevelContent},
      {"structures", WriteStructureContent},
      {"people", WritePeopleContent},
      {"walk grids", WriteWalkGrids},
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
