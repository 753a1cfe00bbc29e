/*
 * Feeds bitmap frames into a single process-wide AVI writer, whose open state alone tells whether
 * a recording runs. A locked surface is first turned into a 32-bit bitmap and then takes the same
 * path as a bitmap handed over directly. The first frame opens the file and fixes its format;
 * while a recording is open, frames go straight to the writer. Nothing here locks, so calls must
 * not overlap between threads.
 */
#include "render/MovieRecorder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Path.h"
#include "framework/WorldServices.h"
#include "render/AviWriter.h"
#include "render/PixelLayout.h"

namespace {

// 1,000,005 rather than 1,000,000 keeps the stream's rate a hair under the
// asked one, as players of these files expect.
constexpr uint32_t kScaleNumerator = 1000005;
constexpr uint32_t kRate = 1000000;

// The one recording; a recording still open when the process ends is closed
// (index and sizes written) as the writer goes.
CAviWriter& Recorder() {
  static CAviWriter writer;
  return writer;
}

std::optional<std::string> MoviePath(const char* fileName) {
  if (!fileName) return std::nullopt;
  std::optional<std::string> resolved = platform::ResolveConfinedPath(fileName);
  if (!resolved) return std::nullopt;
  const std::filesystem::path folder = std::filesystem::path(*resolved).parent_path();
  // The error_code overload keeps a failed folder creation from throwing; the code is not
  // examined, so the result of Open decides.
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  return resolved;
}

bool StartRecording(const char* fileName, int framesPerSecond, const DibSectionInfo& bitmap) {
  if (framesPerSecond <= 0 || bitmap.width == 0 || bitmap.height == 0) return false;
  const std::optional<std::string> path = MoviePath(fileName);
  if (!path) return false;
  // Top-down bitmaps carry a negative height, but the stream format is unsigned: -480 is stored as
  // 480.
  const uint32_t width = static_cast<uint32_t>(std::abs(bitmap.width));
  const uint32_t height = static_cast<uint32_t>(std::abs(bitmap.height));
  AviStreamFormat format;
  format.width = width;
  format.height = height;
  format.bitCount = bitmap.bitCount;
  format.scale = kScaleNumerator / static_cast<uint32_t>(framesPerSecond);
  format.rate = kRate;
  // The product is formed in 64 bits, since it counts bits before the division: 32 x 640 x 480 / 8
  // gives 1,228,800 bytes.
  format.suggestedBufferSize = static_cast<uint32_t>(uint64_t{bitmap.bitCount} * width * height / 8);
  format.name = fileName;
  format.palette = bitmap.palette;
  return Recorder().Open(*path, format);
}

// The frame's channel masks; false for a depth a movie frame cannot come from.
bool MasksOf(const CpuSurface& frame, PixelMasks& out) {
  switch (frame.bitsPerPixel) {
    case 16:
      // Any green mask other than 0x3E0 is read as 5-6-5. The alpha mask stays 0, which
      // ConvertPixels turns into opaque 0xFF.
      out = frame.greenMask == 0x3E0u ? PixelMasks{0x7C00u, 0x3E0u, 0x1Fu, 0} : PixelMasks{0xF800u, 0x7E0u, 0x1Fu, 0};
      return true;
    case 24:
    case 32: out = PixelMasks{0xFF0000u, 0xFF00u, 0xFFu, 0}; return true;
    default: return false;
  }
}

}  // namespace

bool RecordMovieSurface(const char* fileName, int framesPerSecond, const CpuSurface& frame) {
  PixelMasks masks;
  if (frame.bits == nullptr || frame.width == 0 || frame.height == 0 || !MasksOf(frame, masks)) return false;
  const uint32_t rowBytes = frame.width * 4;
  std::vector<uint8_t> rows(size_t{rowBytes} * frame.height);
  const uint32_t sourceBytes = frame.bitsPerPixel / 8;
  for (uint32_t r = 0; r < frame.height; ++r) {
    // Converting one row per call lets the source be walked backwards: of 480 rows, source row 479
    // becomes output row 0.
    ConvertPixels(frame.bits + size_t{frame.height - 1 - r} * frame.pitch, &rows[size_t{r} * rowBytes], frame.width, 1,
                  frame.pitch, rowBytes, sourceBytes, masks, 4, kArgbMasks);
  }
  DibSectionInfo bitmap;
  bitmap.width = static_cast<int32_t>(frame.width);
  bitmap.height = static_cast<int32_t>(frame.height);
  bitmap.bitCount = 32;
  bitmap.bits = rows.data();
  bitmap.imageSize = static_cast<uint32_t>(rows.size());
  return RecordMovieFrame(fileName, framesPerSecond, bitmap);
}

bool RecordMovieFrame(const char* fileName, int framesPerSecond, const DibSectionInfo& bitmap) {
  // Name, rate and format count only while nothing is open. A failed write still returns true
  // here, and the next call then tries to start a recording again.
  if (!IsMovieRecording() && !StartRecording(fileName, framesPerSecond, bitmap)) return false;
  WriteMovieFrame(bitmap);
  return true;
}

void WriteMovieFrame(const DibSectionInfo& bitmap) {
  CAviWriter& writer = Recorder();
  if (writer.IsOpen() && !writer.WriteFrame(bitmap.bits, bitmap.imageSize)) writer.Close();
}

void CloseMovieRecording() { Recorder().Close(); }

bool IsMovieRecording() { return Recorder().IsOpen(); }
