// The content generator: writes the game folder's data tree from the text
// sources of the repository.
//   solvantis_content <repository root> <data tree> [list file [sample update folder]]
// The list file, when given, receives every written path, one per line. The
// sample update folder, when given, receives the update server that the
// starter's tests serve (see SampleUpdate.h); it must lie outside the game
// folder.
#include <cstdio>
#include <fstream>

#include "tools/content/ContentModules.h"
#include "tools/content/SampleUpdate.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <repository root> <data tree> [list file [sample update folder]]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> written;
  bool ok = GenerateContent(argv[1], argv[2], written);
  if (argc > 3) {
    std::ofstream list(argv[3], std::ios::trunc);
    for (const std::string& name : written) list << name << '\n';
  }
  std::printf("content: %zu files written to %s\n", written.size(), argv[2]);
  if (argc > 4) ok = WriteSampleUpdate(argv[1], argv[4]) && ok;
  return ok ? 0 : 1;
}
