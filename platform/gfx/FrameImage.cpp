#include "platform/gfx/FrameImage.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/GlPixels.h"

namespace platform::gfx {

void FrameImage::Reset(uint32_t format, uint32_t width, uint32_t height) {
  format_ = format;
  width_ = width;
  height_ = height;
  pitch_ = static_cast<size_t>(ColourBytes(format)) * width;
  image_.assign(pitch_ * height, 0);
  shadow_.assign(pitch_ * height, 0);
  rowInShadow_.assign(height, 0);
  clearRow_.assign(pitch_, 0);
  clearRowReady_ = false;
  gpu_ = Gpu::Unknown;
}

void FrameImage::FrameCleared(uint32_t colour) {
  gpu_ = Gpu::Cleared;
  if (clearRowReady_ && colour == clearColour_) return;
  clearColour_ = colour;
  clearRowReady_ = true;
  uint8_t bgra[4];
  std::memcpy(bgra, &colour, 4);
  const size_t bytes = ColourBytes(format_);
  for (uint32_t x = 0; x < width_; ++x) PackPixels(format_, bgra, clearRow_.data() + x * bytes, 1);
}

void FrameImage::ImageForLock() {
  if (gpu_ != Gpu::Cleared) return;
  for (uint32_t y = 0; y < height_; ++y) std::memcpy(Row(y), clearRow_.data(), pitch_);
  std::fill(rowInShadow_.begin(), rowInShadow_.end(), 0);
  gpu_ = Gpu::Image;
}

void FrameImage::ReadBack() {
  shadow_ = image_;
  std::fill(rowInShadow_.begin(), rowInShadow_.end(), 1);
  gpu_ = Gpu::Image;
}

const uint8_t* FrameImage::Reference(uint32_t y) const {
  return rowInShadow_[y] ? shadow_.data() + y * pitch_ : clearRow_.data();
}

bool FrameImage::RowChanged(uint32_t y) const {
  return std::memcmp(image_.data() + y * pitch_, Reference(y), pitch_) != 0;
}

FrameImage::Rows FrameImage::ChangedRows() const {
  uint32_t first = 0;
  while (first < height_ && !RowChanged(first)) ++first;
  if (first == height_) return Rows{};
  uint32_t last = height_ - 1;
  while (last > first && !RowChanged(last)) --last;
  return Rows{first, last - first + 1};
}

void FrameImage::Uploaded(Rows rows) {
  if (rows.count == 0) return;
  std::memcpy(shadow_.data() + rows.first * pitch_, image_.data() + rows.first * pitch_, rows.count * pitch_);
  std::fill_n(rowInShadow_.begin() + rows.first, rows.count, 1);
}

}  // namespace platform::gfx
