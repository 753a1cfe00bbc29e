// Writes the front end's sample content into a data tree:
//   solvantis_frontend_content --source <repository> --out <data root>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/content/frontend/FrontEndContent.h"

int main(int argc, char** argv) {
  std::string source;
  std::string out;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--source") == 0) source = argv[i + 1];
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (source.empty() || out.empty()) {
    std::fprintf(stderr, "usage: %s --source <repository> --out <data root>\n", argv[0]);
    return 2;
  }
  std::vector<std::string> written;
  const bool ok = WriteFrontEndContent(source, out, written);
  std::printf("frontend content: %zu files\n", written.size());
  return ok ? 0 : 1;
}
