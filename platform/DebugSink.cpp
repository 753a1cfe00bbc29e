/*
 * Text goes to the innermost live capture or, without one, to a stream chosen at the first write
 * that needs it. One mutex covers the choice and the write. Captures form a stack through
 * previous_, so they must be destroyed in the reverse order of their making.
 */
#include "platform/DebugSink.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

DebugCapture*& ActiveCapture() {
  static DebugCapture* capture = nullptr;
  return capture;
}

FILE* OpenSinkFile() {
  const char* path = std::getenv("SOLVANTIS_DEBUG_LOG");
  if (path != nullptr && *path != '\0') {
    if (FILE* file = std::fopen(path, "a")) return file;
  }
  return stderr;
}

FILE* SinkFile() {
  static FILE* file = OpenSinkFile();
  return file;
}

}  // namespace

void DebugSinkWrite(std::string_view text) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (DebugCapture* capture = ActiveCapture()) {
    capture->text_.append(text);
    if (std::getenv("SOLVANTIS_DEBUG_ECHO") == nullptr) return;
  }
  FILE* file = SinkFile();
  std::fwrite(text.data(), 1, text.size(), file);
  // Flushed at once, so lines written before a crash are not lost in the buffer.
  std::fflush(file);
}

DebugCapture::DebugCapture() {
  std::lock_guard<std::mutex> lock(SinkMutex());
  previous_ = ActiveCapture();
  ActiveCapture() = this;
}

DebugCapture::~DebugCapture() {
  std::lock_guard<std::mutex> lock(SinkMutex());
  ActiveCapture() = previous_;
}

}  // namespace platform
