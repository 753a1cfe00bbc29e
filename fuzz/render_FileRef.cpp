// The packed-file directory entry: the first byte picks the entry (0 the whole
// file, n entry n - 1), the rest is the file, written to a scratch folder the
// target works in. Its bytes are loaded through the entry, and a texture read
// from it; no directory entry may send a read outside the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DebugSink.h"
#include "render/FileRef.h"
#include "render/Texture.h"

namespace {

namespace fs = std::filesystem;

// The file name must stay inside the working folder, so the target works in a
// folder of its own, removed at exit.
const fs::path& ScratchFolder() {
  static const fs::path folder = [] {
    fs::path made = fs::temp_directory_path() / ("fuzz_FileRef." + std::to_string(getpid()));
    fs::create_directories(made);
    fs::current_path(made);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(ScratchFolder(), ignored);
    });
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ScratchFolder();
  {
    std::ofstream file("pack.bin", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  platform::DebugCapture quiet;
  FileRef ref;
  ref.Set("pack.bin", static_cast<int32_t>(data[0] % 8) - 1);
  uint32_t loaded = 0;
  const FileBuffer bytes = ref.Load(&loaded);
  if (bytes != nullptr && loaded > 0) (void)bytes[loaded - 1];
  ref.GetEntryOffset();
  CTexture texture;
  texture.Load(&ref, true);
  return 0;
}
