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
  rows_.assign(height, kRowUnknown);
  lockFirst_ = 0;
  lockEnd_ = height;
  clearRow_.assign(pitch_, 0);
  clearRowReady_ = false;
  imageIsClear_ = false;
  gpu_ = Gpu::Unknown;
}

void FrameImage::FrameCleared(uint32_t colour) {
  gpu_ = Gpu::Cleared;
  uploaded_ = Rect{};
  if (clearRowReady_ && colour == clearColour_) return;
  clearColour_ = colour;
  clearRowReady_ = true;
  imageIsClear_ = false;
  uint8_t bgra[4];
  std::memcpy(bgra, &colour, 4);
  const size_t bytes = ColourBytes(format_);
  for (uint32_t x = 0; x < width_; ++x) PackPixels(format_, bgra, clearRow_.data() + x * bytes, 1);
}

void FrameImage::FrameDrawn() {
  gpu_ = Gpu::Unknown;
  uploaded_ = Rect{};
}

bool FrameImage::NeedsReadback(uint32_t first, uint32_t end) const {
  if (gpu_ != Gpu::Rows) return gpu_ == Gpu::Unknown;
  return UnknownRows(first, end).count != 0;
}

void FrameImage::TrackRows() {
  if (gpu_ == Gpu::Rows) return;
  if (gpu_ == Gpu::Cleared) {
    // The image becomes the clear colour wherever it may differ from it.
    const uint32_t first = imageIsClear_ ? dirtyFirst_ : 0;
    const uint32_t end = imageIsClear_ ? dirtyEnd_ : height_;
    for (uint32_t y = first; y < end; ++y) std::memcpy(Row(y), clearRow_.data(), pitch_);
    imageIsClear_ = true;
    dirtyFirst_ = dirtyEnd_ = 0;
  }
  std::fill(rows_.begin(), rows_.end(), gpu_ == Gpu::Cleared ? kRowClear : kRowUnknown);
  gpu_ = Gpu::Rows;
}

void FrameImage::ImageForLock(uint32_t first, uint32_t end) {
  KeepUploaded();
  TrackRows();
  lockFirst_ = std::min(first, height_);
  lockEnd_ = std::max(lockFirst_, EndRow(end));
}

FrameImage::Rect FrameImage::UnknownRows(uint32_t first, uint32_t end) const {
  end = EndRow(end);
  first = std::min(first, end);
  if (gpu_ == Gpu::Cleared) return Rect{};
  if (gpu_ == Gpu::Unknown) return Rect{first, end - first, 0, width_};
  while (first < end && rows_[first] != kRowUnknown) ++first;
  uint32_t last = first;
  while (last < end && rows_[last] == kRowUnknown) ++last;
  return Rect{first, last - first, 0, width_};
}

void FrameImage::ReadBack(uint32_t first, uint32_t count) {
  TrackRows();
  first = std::min(first, height_);
  const uint32_t end = count < height_ - first ? first + count : height_;
  if (end == first) return;
  MarkDirty(first, end);
  std::memcpy(shadow_.data() + first * pitch_, image_.data() + first * pitch_, (end - first) * pitch_);
  std::fill(rows_.begin() + first, rows_.begin() + end, kRowShadow);
}

void FrameImage::MarkDirty(uint32_t first, uint32_t end) {
  if (dirtyFirst_ == dirtyEnd_) dirtyFirst_ = first;
  dirtyFirst_ = std::min(dirtyFirst_, first);
  dirtyEnd_ = std::max(dirtyEnd_, end);
}

const uint8_t* FrameImage::Reference(uint32_t y) const {
  return rows_[y] == kRowShadow ? shadow_.data() + y * pitch_ : clearRow_.data();
}

// A row nobody knows the frame's pixels of is not the lock's to send.
bool FrameImage::RowChanged(uint32_t y) const {
  return rows_[y] != kRowUnknown && std::memcmp(image_.data() + y * pitch_, Reference(y), pitch_) != 0;
}

namespace {

// Byte offsets of the first and the last byte in which two rows differ;
// `bytes` when they do not.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t bytes) {
  size_t i = 0;
  for (uint64_t x, y; i + 8 <= bytes; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < bytes && a[i] == b[i]) ++i;
  return i;
}

size_t LastDifference(const uint8_t* a, const uint8_t* b, size_t bytes) {
  size_t end = bytes;
  for (uint64_t x, y; end >= 8; end -= 8) {
    std::memcpy(&x, a + end - 8, 8);
    std::memcpy(&y, b + end - 8, 8);
    if (x != y) break;
  }
  while (end > 0 && a[end - 1] == b[end - 1]) --end;
  return end == 0 ? bytes : end - 1;
}

}  // namespace

FrameImage::Rect FrameImage::ChangedRect() {
  KeepUploaded();
  if (gpu_ != Gpu::Rows) return Rect{};
  uint32_t first = lockFirst_;
  while (first < lockEnd_ && !RowChanged(first)) ++first;
  if (first == lockEnd_) return Rect{};
  uint32_t last = lockEnd_ - 1;
  while (last > first && !RowChanged(last)) --last;
  size_t left = pitch_, right = 0;
  for (uint32_t y = first; y <= last; ++y) {
    if (rows_[y] == kRowUnknown) continue;
    const uint8_t* row = image_.data() + y * pitch_;
    const size_t from = FirstDifference(row, Reference(y), pitch_);
    if (from == pitch_) continue;
    left = std::min(left, from);
    right = std::max(right, LastDifference(row, Reference(y), pitch_));
  }
  MarkDirty(first, last + 1);
  const size_t bytes = ColourBytes(format_);
  const auto leftPixel = static_cast<uint32_t>(left / bytes);
  return Rect{first, last - first + 1, leftPixel, static_cast<uint32_t>(right / bytes) + 1 - leftPixel};
}

namespace {

// Sets `bits` in the last (most significant) byte of every pixel of a
// rectangle: one byte per pixel touched, in a loop the compiler widens.
void SetTopBits(uint8_t* first, size_t pitch, FrameImage::Rect rect, size_t pixelBytes, uint8_t bits) {
  for (uint32_t y = 0; y < rect.count; ++y) {
    uint8_t* top = first + y * pitch + pixelBytes - 1;
    for (uint32_t x = 0; x < rect.width; ++x) top[x * pixelBytes] |= bits;
  }
}

}  // namespace

void FrameImage::Uploaded(Rect rect) {
  uploaded_ = rect;
  // The frame keeps no unused bits: X8R8G8B8 holds full alpha and
  // X1R5G5B5 its top bit set, so the image shows what a read back would.
  if (rect.count == 0) return;
  uint8_t* first = Row(rect.first) + rect.left * ColourBytes(format_);
  if (format_ == kFormatX8R8G8B8) SetTopBits(first, pitch_, rect, 4, 0xFF);
  if (format_ == kFormatX1R5G5B5) SetTopBits(first, pitch_, rect, 2, 0x80);
}

void FrameImage::KeepUploaded() {
  if (uploaded_.count == 0) return;
  // Outside the rectangle the rows were the reference's already, so whole
  // rows of the image are what the GPU holds.
  const size_t start = uploaded_.first * pitch_;
  std::memcpy(shadow_.data() + start, image_.data() + start, uploaded_.count * pitch_);
  std::fill_n(rows_.begin() + uploaded_.first, uploaded_.count, kRowShadow);
  uploaded_ = Rect{};
}

}  // namespace platform::gfx
