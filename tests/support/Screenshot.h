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

// A rectangle of a screenshot, in its pixels.
struct Region {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// How many of the region's pixels lie within `distance` of `colour`
// (0xRRGGBB) in each of red, green and blue; the part of the region outside
// the shot counts for nothing.
size_t PixelsNear(const Screenshot& shot, const Region& region, uint32_t colour, int distance);

// The mean colour of the region's pixels inside the shot, 0xRRGGBB; 0 when
// none lies inside.
uint32_t MeanColour(const Screenshot& shot, const Region& region);

// Whether each of red, green and blue of the two colours differ by at most
// `distance`.
bool ColoursNear(uint32_t a, uint32_t b, int distance);

// How many of the region's pixels differ between two shots of one size.
size_t PixelsChanged(const Screenshot& before, const Screenshot& after, const Region& region);

// Each screenshot scaled to a tile of tileWidth pixels across, laid out in
// rows of `columns`, written as a 24-bit BMP. False when nothing was written.
bool WriteContactSheet(const std::vector<Screenshot>& shots, const std::filesystem::path& path, int columns = 4,
                       int tileWidth = 256);

}  // namespace testing_support
