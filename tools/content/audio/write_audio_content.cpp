// Writes the sample game's sounds, music, fonts and particle effects into a
// game folder's data tree:
//   solvantis_audio_content --source <recipe folder> --out <data folder>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/content/audio/AudioContent.h"
#include "tools/content/audio/EffectContent.h"
#include "tools/content/audio/FontContent.h"

int main(int argc, char** argv) {
  const char* source = nullptr;
  const char* out = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--source") == 0) source = argv[i + 1];
    else if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  if (source == nullptr || out == nullptr || argc != 5) {
    std::fprintf(stderr, "usage: %s --source <recipe folder> --out <data folder>\n", argv[0]);
    return 2;
  }
  std::vector<std::string> written;
  const bool ok = WriteAudioContent(source, out, written) && WriteFontContent(source, out, written) &&
                  WriteEffectContent(source, out, written);
  std::printf("%zu files written\n", written.size());
  return ok ? 0 : 1;
}
