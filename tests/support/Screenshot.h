#pragma once
// Screenshots of a test's X display, read from xwd's dumps, and the contact
// sheet that joins a run's screenshots into one picture a person can look at.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first

  bool operator==(const Screenshot& other) const = default;
};

// The pixels of an xwd dump of a 24- or 32-bit TrueColor screen; an empty
// screenshot when the dump is short or of another kind.
Screenshot ReadXwd(const std::string& bytes);

// Dumps the display's root window into path (xwd) and reads it back; empty
// when xwd fails.
Screenshot TakeScreenshot(const std::string& display, const std::filesystem::path& path);

// How many different colours a sample of the pixels holds, counted up to 64:
// a blank screen has one.
size_t DistinctColours(const Screenshot& shot);

// Each screenshot scaled to a tile of tileWidth pixels across, laid out in
// rows of `columns`, written as a 24-bit BMP. False when nothing was written.
bool WriteContactSheet(const std::vector<Screenshot>& shots, const std::filesystem::path& path, int columns = 4,
                       int tileWidth = 256);

}  // namespace testing_support
