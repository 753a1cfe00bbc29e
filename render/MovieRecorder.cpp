#include "render/MovieRecorder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Path.h"
#include "render/AviWriter.h"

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
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  return resolved;
}

bool StartRecording(const char* fileName, int framesPerSecond, const DibSectionInfo& bitmap) {
  if (framesPerSecond <= 0 || bitmap.width == 0 || bitmap.height == 0) return false;
  const std::optional<std::string> path = MoviePath(fileName);
  if (!path) return false;
  const uint32_t width = static_cast<uint32_t>(std::abs(bitmap.width));
  const uint32_t height = static_cast<uint32_t>(std::abs(bitmap.height));
  AviStreamFormat format;
  format.width = width;
  format.height = height;
  format.bitCount = bitmap.bitCount;
  format.scale = kScaleNumerator / static_cast<uint32_t>(framesPerSecond);
  format.rate = kRate;
  format.suggestedBufferSize = static_cast<uint32_t>(uint64_t{bitmap.bitCount} * width * height / 8);
  format.name = fileName;
  format.palette = bitmap.palette;
  return Recorder().Open(*path, format);
}

}  // namespace

bool RecordMovieFrame(const char* fileName, int framesPerSecond, const DibSectionInfo& bitmap) {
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
