// The packed-file directory entry: the first byte picks the entry (0 the whole
// file, n entry n - 1), the rest is the file, written to a scratch folder the
// target works in. Its bytes are loaded through the entry, and a texture read
// from it; no directory entry may send a read outside the file.
#include <cstddef>
#include <cstdint>

#include "ScratchFolder.h"
#include "platform/DebugSink.h"
#include "render/FileRef.h"
#include "render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  EnterScratchFolder("fuzz_FileRef");
  WriteScratchFile("pack.bin", data + 1, size - 1);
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
