#include "platform/gfx/FrameImage.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/GlPixels.h"

namespace platform::gfx {

void FrameImage::Reset(uint32_t format, uint32_t width, uint32_t height) {
  format_ = format;
  width_ = width;
  height_ = height;
  pitch_ = static_cast<size_t>(ColourBytes(format)) * width;
  image_.assign(pitch_ * height, 0);
  gpuPixels_.assign(ColourBytes(format) < 4 ? image_.size() : 0, 0);
  rows_.assign(height, kRowUnknown);
  known_.assign(height, Span{});
  notClear_.assign(height, Span{0, width});
  lockFirst_ = 0;
  lockEnd_ = height;
  lockColumns_ = Span{0, width};
  clearRow_.assign(pitch_, 0);
  clearRowReady_ = false;
  gpu_ = Gpu::Unknown;
}

void FrameImage::FrameCleared(uint32_t colour) {
  gpu_ = Gpu::Cleared;
  if (clearRowReady_ && colour == clearColour_) return;
  clearColour_ = colour;
  clearRowReady_ = true;
  std::fill(notClear_.begin(), notClear_.end(), Span{0, width_});
  uint8_t bgra[4];
  std::memcpy(bgra, &colour, 4);
  const size_t bytes = ColourBytes(format_);
  for (uint32_t x = 0; x < width_; ++x) PackPixels(format_, bgra, clearRow_.data() + x * bytes, 1);
}

void FrameImage::FrameDrawn() { gpu_ = Gpu::Unknown; }

bool FrameImage::NeedsReadback(uint32_t first, uint32_t end, uint32_t left, uint32_t right) const {
  if (gpu_ != Gpu::Rows) return gpu_ == Gpu::Unknown;
  return Unread(first, end, left, right).count != 0;
}

void FrameImage::TrackRows() {
  if (gpu_ == Gpu::Rows) return;
  std::fill(rows_.begin(), rows_.end(), gpu_ == Gpu::Cleared ? kRowClear : kRowUnknown);
  std::fill(known_.begin(), known_.end(), Span{});
  gpu_ = Gpu::Rows;
}

FrameImage::Span FrameImage::Overlap(Span a, Span b) {
  const uint32_t left = std::max(a.left, b.left);
  return Span{left, std::max(left, std::min(a.right, b.right))};
}

FrameImage::Span FrameImage::Columns(uint32_t left, uint32_t right) const {
  left = std::min(left, width_);
  return Span{left, std::max(left, std::min(right, width_))};
}

void FrameImage::ImageForLock(uint32_t first, uint32_t end, uint32_t left, uint32_t right) {
  TrackRows();
  lockFirst_ = std::min(first, height_);
  lockEnd_ = std::max(lockFirst_, EndRow(end));
  lockColumns_ = Columns(left, right);
  for (uint32_t y = lockFirst_; y < lockEnd_; ++y) {
    if (rows_[y] == kRowClear) FillClear(y);
    // What the lock may change is compared at the unlock with what the GPU
    // holds, which the image holds until then.
    if (rows_[y] == kRowKnown) KeepGpuPixels(y, Overlap(known_[y], lockColumns_));
  }
}

void FrameImage::FillClear(uint32_t y) {
  const Span dirty = notClear_[y];
  if (dirty.left == dirty.right) return;
  const size_t bytes = ColourBytes(format_);
  std::memcpy(Row(y) + dirty.left * bytes, clearRow_.data() + dirty.left * bytes, (dirty.right - dirty.left) * bytes);
  notClear_[y] = Span{};
}

void FrameImage::MayDifferFromClear(uint32_t y, Span columns) {
  Span& dirty = notClear_[y];
  dirty = dirty.left == dirty.right ? columns
                                    : Span{std::min(dirty.left, columns.left), std::max(dirty.right, columns.right)};
}

FrameImage::Rows FrameImage::UnknownRows(uint32_t first, uint32_t end) const {
  const Rect unread = Unread(first, end, 0, UINT32_MAX);
  return Rows{unread.first, unread.count};
}

FrameImage::Span FrameImage::Missing(uint32_t y, Span wanted) const {
  if (wanted.left == wanted.right || rows_[y] == kRowClear) return Span{};
  if (rows_[y] == kRowUnknown) return wanted;
  const Span known = known_[y];
  if (wanted.left < known.left) return Span{wanted.left, known.left};
  if (wanted.right > known.right) return Span{known.right, wanted.right};
  return Span{};
}

FrameImage::Rect FrameImage::Unread(uint32_t first, uint32_t end, uint32_t left, uint32_t right) const {
  end = EndRow(end);
  first = std::min(first, end);
  const Span wanted = Columns(left, right);
  if (gpu_ == Gpu::Cleared || wanted.left == wanted.right) return Rect{first, 0, wanted.left, 0};
  if (gpu_ == Gpu::Unknown) return Rect{first, end - first, wanted.left, wanted.right - wanted.left};
  while (first < end && Missing(first, wanted) == Span{}) ++first;
  if (first == end) return Rect{first, 0, wanted.left, 0};
  const Span missing = Missing(first, wanted);
  uint32_t last = first + 1;
  while (last < end && Missing(last, wanted) == missing) ++last;
  return Rect{first, last - first, missing.left, missing.right - missing.left};
}

void FrameImage::ReadBack(uint32_t first, uint32_t count, uint32_t left, uint32_t width) {
  TrackRows();
  first = std::min(first, height_);
  const uint32_t end = count < height_ - first ? first + count : height_;
  const Span read = Columns(left, width < width_ - std::min(left, width_) ? left + width : width_);
  for (uint32_t y = first; y < end; ++y) {
    // What was read lies next to what the row knew (Missing): together one run.
    const Span known = known_[y];
    const bool joins = rows_[y] == kRowKnown && known.left != known.right;
    known_[y] = joins ? Span{std::min(known.left, read.left), std::max(known.right, read.right)} : read;
    rows_[y] = kRowKnown;
    // A clear refills the whole of a row read back, so that nothing a lock
    // of a drawn frame left in it outlives the clear.
    notClear_[y] = Span{0, width_};
    KeepGpuPixels(y, read);
  }
}

void FrameImage::KeepGpuPixels(uint32_t y, Span columns) {
  if (!KeepsGpuPixels() || columns.left == columns.right) return;
  const size_t bytes = ColourBytes(format_);
  const size_t offset = y * pitch_ + columns.left * bytes;
  std::memcpy(gpuPixels_.data() + offset, image_.data() + offset, (columns.right - columns.left) * bytes);
}

namespace {

#if defined(__SSE2__)
__m128i EqualLanes(const uint8_t* a, const uint8_t* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return _mm_cmpeq_epi8(x, y);
}
// Per byte of sixteen, bit set where the two runs hold the same byte.
int EqualBytes(const uint8_t* a, const uint8_t* b) { return _mm_movemask_epi8(EqualLanes(a, b)); }
constexpr int kAllEqual = 0xFFFF;
// Whether sixty-four bytes are the same in both runs: one test for four
// comparisons, so that long equal stretches cost little more than reading.
bool Equal64(const uint8_t* a, const uint8_t* b) {
  __m128i equal = EqualLanes(a, b);
  for (size_t k = 16; k < 64; k += 16) equal = _mm_and_si128(equal, EqualLanes(a + k, b + k));
  return _mm_movemask_epi8(equal) == kAllEqual;
}
#endif

// The length of the longest equal start of two runs: sixty-four bytes a
// test, then sixteen, then a byte at a time.
size_t EqualHead(const uint8_t* a, const uint8_t* b, size_t bytes) {
  size_t i = 0;
#if defined(__SSE2__)
  while (i + 64 <= bytes && Equal64(a + i, b + i)) i += 64;
  for (; i + 16 <= bytes; i += 16) {
    const int equal = EqualBytes(a + i, b + i);
    if (equal != kAllEqual) return i + static_cast<size_t>(__builtin_ctz(~equal));
  }
#endif
  while (i < bytes && a[i] == b[i]) ++i;
  return i;
}

// The length of the longest equal end of two runs.
size_t EqualTail(const uint8_t* a, const uint8_t* b, size_t bytes) {
  size_t i = 0;
#if defined(__SSE2__)
  while (i + 64 <= bytes && Equal64(a + bytes - i - 64, b + bytes - i - 64)) i += 64;
  for (; i + 16 <= bytes; i += 16) {
    const int equal = EqualBytes(a + bytes - i - 16, b + bytes - i - 16);
    // The differing byte nearest the end is the highest clear bit.
    if (equal != kAllEqual) return i + static_cast<size_t>(__builtin_clz(static_cast<unsigned>(~equal) << 16));
  }
#endif
  while (i < bytes && a[bytes - 1 - i] == b[bytes - 1 - i]) ++i;
  return i;
}

// Offsets of the first byte in which two rows differ and of the byte after
// the last; {bytes, bytes} when they do not.
std::pair<size_t, size_t> DifferingBytes(const uint8_t* a, const uint8_t* b, size_t bytes) {
  // Most rows are unchanged: the library's comparison tells those fastest.
  if (std::memcmp(a, b, bytes) == 0) return {bytes, bytes};
  const size_t left = EqualHead(a, b, bytes);
  return {left, bytes - EqualTail(a + left, b + left, bytes - left)};
}

}  // namespace

std::pair<size_t, size_t> FrameImage::ChangedBytes(uint32_t y, Span lock) const {
  const size_t bytes = ColourBytes(format_);
  const size_t left = lock.left * bytes, right = lock.right * bytes;
  if (rows_[y] == kRowKnown && !KeepsGpuPixels()) return {left, right};
  const size_t offset = y * pitch_ + left;
  const uint8_t* gpu = rows_[y] == kRowKnown ? gpuPixels_.data() + offset : clearRow_.data() + left;
  const auto [from, to] = DifferingBytes(image_.data() + offset, gpu, right - left);
  return {left + from, left + to};
}

FrameImage::Rect FrameImage::Unlocked() {
  uint32_t first = lockEnd_, end = lockFirst_;
  size_t left = pitch_, right = 0;
  for (uint32_t y = lockFirst_; y < lockEnd_; ++y) {
    const auto [from, to] = ChangedBytes(y, lockColumns_);
    if (from == to) continue;
    first = std::min(first, y);
    end = y + 1;
    left = std::min(left, from);
    right = std::max(right, to);
  }
  if (first >= end) return Rect{};
  const size_t bytes = ColourBytes(format_);
  const auto leftPixel = static_cast<uint32_t>(left / bytes);
  const Rect rect{first, end - first, leftPixel, static_cast<uint32_t>((right + bytes - 1) / bytes) - leftPixel};
  SetTopBits(rect);
  // The rows sent are the frame's now, whatever they held: a row read back
  // in part still knows only what it read, which holds what was sent; a
  // cleared row is the clear colour where nothing was sent.
  const Span sent{rect.left, rect.left + rect.width};
  for (uint32_t y = first; y < end; ++y) {
    if (rows_[y] != kRowKnown) known_[y] = Span{0, width_};
    rows_[y] = kRowKnown;
    MayDifferFromClear(y, sent);
  }
  return rect;
}

namespace {

// Sixty-four bytes as one value: even an unoptimised, sanitised build ORs it
// with one checked access and a few vector instructions, where smaller steps
// pay that overhead for each. Any byte address will do, and it may stand for
// bytes of any type.
typedef uint64_t Block __attribute__((vector_size(64), aligned(1), may_alias));
typedef uint64_t Quarter __attribute__((vector_size(16), aligned(1), may_alias));

// ORs `mask` into every 8 bytes of a run of pixels that starts on a pixel
// and whose pixels divide 8 bytes.
void OrEveryWord(uint8_t* bytes, size_t count, uint64_t mask) {
  const Block masks = {mask, mask, mask, mask, mask, mask, mask, mask};
  const Quarter quarter = {mask, mask};
  size_t i = 0;
  for (; i + sizeof(Block) <= count; i += sizeof(Block)) *reinterpret_cast<Block*>(bytes + i) |= masks;
  for (; i + sizeof(Quarter) <= count; i += sizeof(Quarter)) *reinterpret_cast<Quarter*>(bytes + i) |= quarter;
  for (; i < count; ++i) bytes[i] |= static_cast<uint8_t>(mask >> (8 * (i % 8)));
}

}  // namespace

void FrameImage::SetTopBits(Rect rect) {
  uint64_t mask = 0;
  if (format_ == kFormatX8R8G8B8) mask = 0xFF000000FF000000ull;
  if (format_ == kFormatX1R5G5B5) mask = 0x8000800080008000ull;
  if (mask == 0) return;
  const size_t bytes = ColourBytes(format_);
  for (uint32_t y = rect.first; y < rect.first + rect.count; ++y) {
    OrEveryWord(Row(y) + rect.left * bytes, rect.width * bytes, mask);
  }
}

}  // namespace platform::gfx
