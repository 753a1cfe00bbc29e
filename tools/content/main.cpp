// The content generator: writes the game folder's data tree from the text
// sources of the repository.
//   solvantis_content <repository root> <data tree> [list file]
// The list file, when given, receives every written path, one per line.
#include <cstdio>
#include <fstream>

#include "tools/content/ContentModules.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <repository root> <data tree> [list file]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> written;
  const bool ok = GenerateContent(argv[1], argv[2], written);
  if (argc > 3) {
    std::ofstream list(argv[3], std::ios::trunc);
    for (const std::string& name : written) list << name << '\n';
  }
  std::printf("content: %zu files written to %s\n", written.size(), argv[2]);
  return ok ? 0 : 1;
}
