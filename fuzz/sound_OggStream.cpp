// Decodes fuzz input as an Ogg Vorbis stream through the memory callbacks the
// streamed sounds use, with a seek back to the start as a looping stream does.
// The callbacks must never read outside the input.
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

#include "sound/VorbisActiveSound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  StreamContext context;
  context.data = data;
  context.dataSize = static_cast<uint32_t>(size);
  OggVorbis_File decoder;
  if (ov_open_callbacks(&context, &decoder, nullptr, 0, VorbisMemoryCallbacks()) != 0) return 0;
  char pcm[4096];
  for (int pass = 0; pass < 2; ++pass) {
    for (int reads = 0; reads < 256; ++reads) {
      int section = 0;
      const long n = ov_read(&decoder, pcm, sizeof pcm, 0, 2, 1, &section);
      if (n == 0) break;
    }
    if (ov_pcm_seek(&decoder, 0) != 0) break;
  }
  ov_clear(&decoder);
  return 0;
}
