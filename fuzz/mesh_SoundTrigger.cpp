// The sound-trigger companion readers, text and binary, on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mesh/MeshData.h"
#include "mesh/SoundTrigger.h"
#include "platform/DebugSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  MeshData mesh;
  mesh.name = "joint";
  // The first byte chooses the form; the text form reads a NUL-terminated copy.
  if (size > 0 && data[0] == 'T') {
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    SoundTriggerFile::ReadText(text.c_str(), mesh);
  } else {
    SoundTriggerFile::ReadBinary(data, size, mesh);
  }
  return 0;
}
