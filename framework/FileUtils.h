#pragma once
// The diagnostic print, the working-directory query and the whole-file loader.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Formats into 1024 bytes (longer output is cut to 1023 characters) and sends
// the text to the debug output. Texts carry their own line break.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void GetWorkingDirectory(std::string& out);

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
// A loaded file: the data followed by one NUL byte, so text can be used in place.
using FileBuffer = std::unique_ptr<char[], FreeDeleter>;

inline constexpr uint32_t kWholeFile = 0xFFFFFFFFu;

// Reads at most maxSize bytes from byte `offset` of the file. On success the
// data size (without the NUL) goes to sizeOut when given; on failure the result
// is null and sizeOut is left alone.
FileBuffer LoadFile(const char* path, uint32_t* sizeOut, uint32_t offset = 0, uint32_t maxSize = kWholeFile);
