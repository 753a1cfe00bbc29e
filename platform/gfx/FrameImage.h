#pragma once
// The CPU image of the back buffer that locks hand out. It is kept between
// locks with a record of which of its rows (and which columns of them) hold
// what the GPU's frame holds, so that a lock reads back only the pixels it
// needs that were drawn into since, and fills the rows of a cleared frame
// without reading them (and only where written since they were last filled).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::gfx {

class FrameImage {
 public:
  // Rows from `first` on (count 0: none).
  struct Rows {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  // Rows, and in them the pixels from `left` on.
  struct Rect {
    uint32_t first = 0;
    uint32_t count = 0;  // 0: nothing to send
    uint32_t left = 0;
    uint32_t width = 0;
  };

  // A frame of this layout and size whose contents are not known yet.
  void Reset(uint32_t format, uint32_t width, uint32_t height);
  uint32_t Format() const { return format_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  size_t Pitch() const { return pitch_; }
  uint8_t* Bits() { return image_.data(); }
  uint8_t* Row(uint32_t y) { return image_.data() + y * pitch_; }

  // What happened to the GPU's frame: drawn into (contents unknown), or
  // cleared to one 32-bit colour (blue in the low byte) everywhere.
  void FrameDrawn();
  void FrameCleared(uint32_t colour);

  // Whether a lock of rows [first, end) (and in them of columns [left,
  // right)) must read some of them back into Bits().
  bool NeedsReadback(uint32_t first = 0, uint32_t end = UINT32_MAX, uint32_t left = 0,
                     uint32_t right = UINT32_MAX) const;
  // Starts a lock of rows [first, end), columns [left, right): every row of
  // it the frame is known in gets the frame's pixels; Unread then names the
  // pixels still to read back.
  void ImageForLock(uint32_t first = 0, uint32_t end = UINT32_MAX, uint32_t left = 0, uint32_t right = UINT32_MAX);
  // The first run of rows of [first, end) whose pixels are not known.
  Rows UnknownRows(uint32_t first = 0, uint32_t end = UINT32_MAX) const;
  // The first rectangle of rows of [first, end) that must be read back for
  // their columns [left, right) to be known: the rows of it are alike in what
  // they miss. A row knows one run of columns, so columns between two
  // locked rectangles of a row are read with the second.
  Rect Unread(uint32_t first, uint32_t end, uint32_t left, uint32_t right) const;
  // The image now holds what was read back in these rows (all of them by
  // default), in their columns from `left` on.
  void ReadBack(uint32_t first = 0, uint32_t count = UINT32_MAX, uint32_t left = 0, uint32_t width = UINT32_MAX);

  // At the unlock: what of the locked rectangle goes back to the GPU. Pixels
  // read back go whole in the 32-bit layouts (finding what changed in them
  // would cost more than sending them), and in the layouts converted on
  // their way only where the lock changed them; rows of a cleared frame only
  // where they differ from the clear colour. Their unused top bits are set
  // first (X8R8G8B8 full alpha, X1R5G5B5 its top bit), so the image and the
  // frame show what a read back would.
  Rect Unlocked();

 private:
  // Unknown: drawn into everywhere; Cleared: the clear colour everywhere;
  // Rows: each row as `rows_` says.
  enum class Gpu : uint8_t { Unknown, Cleared, Rows };
  // Per row of the GPU's frame: nothing known, the clear colour, or what the
  // image's row holds.
  enum RowState : uint8_t { kRowUnknown, kRowClear, kRowKnown };
  // Columns [left, right) of a row.
  struct Span {
    uint32_t left = 0, right = 0;
    bool operator==(const Span&) const = default;
  };
  uint32_t EndRow(uint32_t end) const { return end < height_ ? end : height_; }
  Span Columns(uint32_t left, uint32_t right) const;
  static Span Overlap(Span a, Span b);
  // The columns of `wanted` row y must read back: none, or one run next to
  // what it knows.
  Span Missing(uint32_t y, Span wanted) const;
  // Makes `rows_` tell what the GPU holds.
  void TrackRows();
  // The bytes [left, right) of row y in the lock's columns that may differ
  // from what the GPU holds; left == right when none do.
  std::pair<size_t, size_t> ChangedBytes(uint32_t y, Span lock) const;
  void SetTopBits(Rect rect);
  bool KeepsGpuPixels() const { return !gpuPixels_.empty(); }
  // The image's columns of row y are what the GPU holds now.
  void KeepGpuPixels(uint32_t y, Span columns);
  // The image's row y gets the clear colour's pixels where it lacks them.
  void FillClear(uint32_t y);
  void MayDifferFromClear(uint32_t y, Span columns);

  uint32_t format_ = 0, width_ = 0, height_ = 0;
  size_t pitch_ = 0;
  Gpu gpu_ = Gpu::Unknown;
  std::vector<uint8_t> image_;
  std::vector<RowState> rows_;
  // Per kRowKnown row: the columns whose pixels the image holds.
  std::vector<Span> known_;
  // In a layout of fewer than 4 bytes a pixel, which an unlock converts on
  // its way to the GPU: per kRowKnown row of the lock in progress, its
  // known columns of the lock as the GPU holds them (kept at the lock, where
  // the image holds them until the lock writes, or read back), so that an
  // unlock converts and sends only the pixels a lock changed, which costs
  // less than converting them all. Empty in the 32-bit layouts.
  std::vector<uint8_t> gpuPixels_;
  // Per row: the columns in which the image's row may not hold the clear
  // colour's pixels, so that a lock of a cleared frame refills only those.
  std::vector<Span> notClear_;
  // The rows of the lock in progress (or the last one).
  uint32_t lockFirst_ = 0, lockEnd_ = 0;
  Span lockColumns_;
  std::vector<uint8_t> clearRow_;
  uint32_t clearColour_ = 0;
  bool clearRowReady_ = false;
};

}  // namespace platform::gfx
