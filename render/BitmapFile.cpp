/*
 * Turns a surface in memory into a 24-bit bitmap file. The output path is resolved and its folder
 * made first, then headers and converted rows are gathered in one buffer. The file is opened after
 * that, so a rejected path or bad argument creates no file. Rows are converted one at a time
 * through a single reused row buffer, from the last row of the surface to the first.
 */
#include "render/BitmapFile.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "platform/Path.h"
#include "render/PixelLayout.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;

// Empty result when the path is null or cannot be resolved. An error from creating the folder is
// not checked here; it shows up when the file fails to open.
std::optional<std::string> PrepareOutputPath(const char* path) {
  if (!path) return std::nullopt;
  std::optional<std::string> resolved = platform::ResolveConfinedPath(path);
  if (!resolved) return std::nullopt;
  const std::filesystem::path folder = std::filesystem::path(*resolved).parent_path();
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  return resolved;
}

void WriteHeaders(ByteWriter& out, uint32_t width, uint32_t height, uint32_t imageBytes) {
  out.U8('B');
  out.U8('M');
  // File size: a 2 by 2 image has rows of 8 bytes, so 54 + 16 = 70.
  out.U32(kFileHeaderBytes + kInfoHeaderBytes + imageBytes);
  out.U32(0);
  // The pixels begin at byte 54, straight after both headers, since there is no palette.
  out.U32(kFileHeaderBytes + kInfoHeaderBytes);
  out.U32(kInfoHeaderBytes);
  out.I32(static_cast<int32_t>(width));
  out.I32(static_cast<int32_t>(height));  // positive: rows bottom up
  out.U16(1);
  out.U16(24);
  out.U32(0);  // uncompressed
  out.U32(imageBytes);
  // The field is in pixels per metre: 72 / 0.0254 is about 2835.
  out.I32(2835);  // 72 dots per inch
  out.I32(2835);
  out.U32(0);
  out.U32(0);
}

}  // namespace

bool SaveSurfaceBitmap(const char* path, const void* bits, uint32_t width, uint32_t height, uint32_t pitch,
                       uint32_t bytesPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  if (!bits || width == 0 || height == 0 || bytesPerPixel < 2 || bytesPerPixel > 4) return false;
  const std::optional<std::string> resolved = PrepareOutputPath(path);
  if (!resolved) return false;
  // Bitmap rows are padded to a multiple of four bytes: width 5 needs 15 and gets 16.
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  ByteWriter out;
  WriteHeaders(out, width, height, rowBytes * height);
  std::vector<uint8_t> row(rowBytes, 0);
  const PixelMasks from{redMask, greenMask, blueMask, 0};
  // Blue in the lowest byte gives the blue, green, red order of 24-bit bitmaps.
  const PixelMasks to{0xFF0000u, 0xFF00u, 0xFFu, 0};
  // The test runs before the decrement, so the body sees height - 1 down to 0 and the unsigned
  // counter does not wrap inside it.
  for (uint32_t y = height; y-- > 0;) {
    ConvertPixels(static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch, row.data(), width, 1, pitch,
                  rowBytes, bytesPerPixel, from, 3, to);
    out.Bytes(row.data(), row.size());
  }
  std::FILE* file = std::fopen(resolved->c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.Buffer().data(), 1, out.Size(), file) == out.Size();
  // Closing comes first so that it happens after a short write too, and a failed flush counts as
  // failure.
  return std::fclose(file) == 0 && written;
}
