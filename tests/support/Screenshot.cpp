/*
 * Turns an xwd dump into 0x00RRGGBB pixels, measures them, and joins several shots into one BMP.
 * TakeScreenshot waits for xwd to end, then hands the file's bytes to ReadXwd, which checks the
 * header before it reads a pixel. The region measures share ForEachPixel, which clips the region
 * to the shot and passes on an index into pixels.
 */
#include "support/Screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "support/ProgramRun.h"
#include "tools/ImageWriter.h"

namespace testing_support {
namespace {

// The header's fields are 32-bit big-endian words.
uint32_t HeaderWord(const std::string& bytes, size_t index) {
  const size_t at = index * 4;
  // A word past the end reads as 0, so a dump under 48 bytes has a bit depth of 0 and ReadXwd
  // turns it down.
  if (at + 4 > bytes.size()) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Positions in words, not bytes: kWidth is 4, so its word starts at byte 16.
enum XwdField : size_t {
  kHeaderSize = 0,
  kWidth = 4,
  kHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kColourCount = 19,
};
constexpr size_t kColourEntrySize = 12;

// Bytes 11 22 33 give 0x112233 with the most significant first, otherwise 0x332211. The mask drops
// the fourth byte of a 32-bit pixel. The caller must know that the bytes exist.
uint32_t PixelAt(const std::string& bytes, size_t at, int bytesPerPixel, bool mostSignificantFirst) {
  uint32_t value = 0;
  for (int i = 0; i < bytesPerPixel; ++i) {
    const uint32_t byte = static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    value = mostSignificantFirst ? value << 8 | byte : value | byte << (8 * i);
  }
  return value & 0xFFFFFFu;
}

}  // namespace

Screenshot ReadXwd(const std::string& bytes) {
  const uint32_t bits = HeaderWord(bytes, kBitsPerPixel);
  if (bits != 24 && bits != 32) return {};
  const size_t width = HeaderWord(bytes, kWidth);
  const size_t height = HeaderWord(bytes, kHeight);
  const size_t stride = HeaderWord(bytes, kBytesPerLine);
  // A header of 107 bytes and 256 colours put the first pixel at 107 + 256 * 12 = 3179.
  const size_t start = static_cast<size_t>(HeaderWord(bytes, kHeaderSize)) +
                       static_cast<size_t>(HeaderWord(bytes, kColourCount)) * kColourEntrySize;
  const int bytesPerPixel = static_cast<int>(bits / 8);
  // The order matters: a nonzero width and a stride that holds it rule out a division by zero, and
  // start is compared before the unsigned subtraction, which would otherwise wrap.
  if (width == 0 || height == 0 || stride < width * static_cast<size_t>(bytesPerPixel) ||
      start > bytes.size() || (bytes.size() - start) / stride < height) {
    return {};
  }
  const bool mostSignificantFirst = HeaderWord(bytes, kByteOrder) != 0;
  Screenshot shot{static_cast<int>(width), static_cast<int>(height), {}};
  shot.pixels.reserve(width * height);
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      shot.pixels.push_back(PixelAt(bytes, start + y * stride + x * static_cast<size_t>(bytesPerPixel), bytesPerPixel,
                                    mostSignificantFirst));
    }
  }
  return shot;
}

Screenshot TakeScreenshot(const std::string& display, const std::filesystem::path& path) {
  const pid_t xwd = Spawn("/usr/bin/xwd", {"-root", "-silent", "-out", path.string()}, {"DISPLAY=" + display});
  // WaitForExit gives -1 for an xwd that hangs, so that case also ends here, before an incomplete
  // file is read.
  if (xwd <= 0 || WaitForExit(xwd) != 0) return {};
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadXwd(bytes);
}

size_t DistinctColours(const Screenshot& shot) {
  constexpr size_t kEnough = 64;
  constexpr size_t kStep = 97;  // a prime, so the sample does not follow the rows
  std::set<uint32_t> seen;
  // A 1024 x 768 shot has 8108 samples; the loop ends early once 64 colours are found.
  for (size_t i = 0; i < shot.pixels.size() && seen.size() < kEnough; i += kStep) seen.insert(shot.pixels[i]);
  return seen.size();
}

namespace {

// Calls visit(x, y) for each pixel of the region that lies inside the shot.
template <class Visit>
void ForEachPixel(const Screenshot& shot, const Region& region, Visit visit) {
  // A region at x = -5, 10 wide, covers columns 0 to 4; one wholly outside leaves the loops empty.
  const int left = std::max(region.x, 0), top = std::max(region.y, 0);
  const int right = std::min(region.x + region.width, shot.width);
  const int bottom = std::min(region.y + region.height, shot.height);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) visit(static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x));
  }
}

int Channel(uint32_t colour, int shift) { return static_cast<int>(colour >> shift & 0xFF); }

}  // namespace

bool ColoursNear(uint32_t a, uint32_t b, int distance) {
  for (int shift : {16, 8, 0}) {
    // The limit is inclusive: 0x102030 and 0x122030 are near at distance 2, not at 1.
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > distance) return false;
  }
  return true;
}

size_t PixelsNear(const Screenshot& shot, const Region& region, uint32_t colour, int distance) {
  size_t count = 0;
  ForEachPixel(shot, region, [&](size_t at) { count += ColoursNear(shot.pixels[at], colour, distance) ? 1 : 0; });
  return count;
}

uint32_t MeanColour(const Screenshot& shot, const Region& region) {
  uint64_t sums[3] = {0, 0, 0};
  uint64_t count = 0;
  ForEachPixel(shot, region, [&](size_t at) {
    for (int i = 0; i < 3; ++i) sums[i] += static_cast<uint64_t>(Channel(shot.pixels[at], 16 - 8 * i));
    ++count;
  });
  if (count == 0) return 0;
  // Each mean is rounded down: one pixel of 0xFF0000 and one of black give 0x7F0000.
  return static_cast<uint32_t>(sums[0] / count << 16 | sums[1] / count << 8 | sums[2] / count);
}

size_t PixelsChanged(const Screenshot& before, const Screenshot& after, const Region& region) {
  // The index is used in both shots, so their sizes must agree. Shots of two sizes give 0, just as
  // equal ones do.
  if (before.width != after.width || before.height != after.height) return 0;
  size_t count = 0;
  ForEachPixel(after, region, [&](size_t at) { count += before.pixels[at] != after.pixels[at] ? 1 : 0; });
  return count;
}

bool WriteContactSheet(const std::vector<Screenshot>& shots, const std::filesystem::path& path, int columns,
                       int tileWidth) {
  if (shots.empty() || columns <= 0 || tileWidth <= 0) return false;
  int tileHeight = 1;
  for (const Screenshot& shot : shots) {
    if (shot.width > 0) tileHeight = std::max(tileHeight, shot.height * tileWidth / shot.width);
  }
  // Rounds up, so 5 shots in 4 columns take (5 + 3) / 4 = 2 rows.
  const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
  const int sheetWidth = columns * tileWidth;
  const int sheetHeight = rows * tileHeight;
  std::vector<uint8_t> bgr(static_cast<size_t>(sheetWidth) * static_cast<size_t>(sheetHeight) * 3, 0x20);
  for (size_t n = 0; n < shots.size(); ++n) {
    const Screenshot& shot = shots[n];
    // An empty shot keeps its place as a plain 0x20 grey tile, so the later ones do not move up.
    if (shot.width <= 0 || shot.height <= 0) continue;
    const int left = static_cast<int>(n % static_cast<size_t>(columns)) * tileWidth;
    const int top = static_cast<int>(n / static_cast<size_t>(columns)) * tileHeight;
    const int height = std::min(tileHeight, shot.height * tileWidth / shot.width);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < tileWidth; ++x) {
        // Takes the nearest source pixel: from 1024 to 256 across, x = 255 reads column 1020.
        const size_t source = static_cast<size_t>(y * shot.height / height) * static_cast<size_t>(shot.width) +
                              static_cast<size_t>(x * shot.width / tileWidth);
        const uint32_t pixel = shot.pixels[source];
        uint8_t* out = &bgr[(static_cast<size_t>(top + y) * static_cast<size_t>(sheetWidth) + static_cast<size_t>(left + x)) * 3];
        out[0] = static_cast<uint8_t>(pixel);
        out[1] = static_cast<uint8_t>(pixel >> 8);
        out[2] = static_cast<uint8_t>(pixel >> 16);
      }
    }
  }
  const std::vector<uint8_t> file = WriteBmp(sheetWidth, sheetHeight, 24, bgr, true);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

}  // namespace testing_support
