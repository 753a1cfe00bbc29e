#pragma once
// The CPU image of the back buffer that locks hand out. It is kept between
// locks with a record of what each row of the GPU's frame holds, so that a
// lock reads back only the rows it needs that were drawn into since, and an
// unlock sends back only the rectangle the caller changed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gfx {

class FrameImage {
 public:
  // Rows from `first` on, pixels from `left` on.
  struct Rect {
    uint32_t first = 0;
    uint32_t count = 0;  // 0: nothing changed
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

  // Whether a lock of rows [first, end) must read some of them back into
  // Bits().
  bool NeedsReadback(uint32_t first = 0, uint32_t end = UINT32_MAX) const;
  // Starts a lock of rows [first, end): every row the frame is known in gets
  // the frame's pixels; UnknownRows then names the rows still to read back.
  void ImageForLock(uint32_t first = 0, uint32_t end = UINT32_MAX);
  // The first run of rows of [first, end) whose pixels are not known
  // (count 0: none).
  Rect UnknownRows(uint32_t first = 0, uint32_t end = UINT32_MAX) const;
  // The image now holds what was read back in these rows (all of them by
  // default).
  void ReadBack(uint32_t first = 0, uint32_t count = UINT32_MAX);

  // At the unlock: the smallest rectangle holding every pixel of the locked
  // rows that differs from the GPU's frame. Uploaded then records it as the
  // frame's.
  Rect ChangedRect();
  void Uploaded(Rect rect);

 private:
  // Unknown: drawn into everywhere; Cleared: the clear colour everywhere;
  // Rows: each row as `rows_` says.
  enum class Gpu : uint8_t { Unknown, Cleared, Rows };
  enum RowState : uint8_t { kRowUnknown, kRowClear, kRowShadow };
  uint32_t EndRow(uint32_t end) const { return end < height_ ? end : height_; }
  // Makes `rows_` tell what the GPU holds.
  void TrackRows();
  void MarkDirty(uint32_t first, uint32_t end);
  const uint8_t* Reference(uint32_t y) const;
  bool RowChanged(uint32_t y) const;
  // The rows last uploaded become the reference's only when a later lock
  // hands the same image out again; a clear or a draw first makes it moot.
  void KeepUploaded();

  uint32_t format_ = 0, width_ = 0, height_ = 0;
  size_t pitch_ = 0;
  Gpu gpu_ = Gpu::Unknown;
  std::vector<uint8_t> image_;
  // What each row of the GPU's frame holds: its copy in `shadow_`, the
  // clear colour (`clearRow_`), or nothing known.
  std::vector<uint8_t> shadow_;
  std::vector<RowState> rows_;
  // The rows of the lock in progress (or the last one).
  uint32_t lockFirst_ = 0, lockEnd_ = 0;
  Rect uploaded_;
  std::vector<uint8_t> clearRow_;
  uint32_t clearColour_ = 0;
  bool clearRowReady_ = false;
  // Whether the image is `clearRow_` in every row outside [dirtyFirst_,
  // dirtyEnd_), so that a lock of a cleared frame refills only those rows.
  bool imageIsClear_ = false;
  uint32_t dirtyFirst_ = 0, dirtyEnd_ = 0;
};

}  // namespace platform::gfx
