#pragma once
// The CPU image of the back buffer that locks hand out. It is kept between
// locks with a record of what the GPU's frame holds, so that a lock reads the
// frame back only when something was drawn into it since, and an unlock sends
// back only the rectangle the caller changed.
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

  // Whether a lock must read the frame back into Bits(); when it need not,
  // ImageForLock makes the image the frame's.
  bool NeedsReadback() const { return gpu_ == Gpu::Unknown; }
  void ImageForLock();
  // The image now holds what was read back.
  void ReadBack();

  // At the unlock: the smallest rectangle holding every pixel that differs
  // from the GPU's frame. Uploaded then records it as the frame's.
  Rect ChangedRect();
  void Uploaded(Rect rect);

 private:
  enum class Gpu : uint8_t { Unknown, Cleared, Image };
  const uint8_t* Reference(uint32_t y) const;
  bool RowChanged(uint32_t y) const;
  // The rows last uploaded become the reference's only when a later lock
  // hands the same image out again; a clear or a draw first makes it moot.
  void KeepUploaded();

  uint32_t format_ = 0, width_ = 0, height_ = 0;
  size_t pitch_ = 0;
  Gpu gpu_ = Gpu::Unknown;
  std::vector<uint8_t> image_;
  // What each row of the GPU's frame holds: its copy in `shadow_`, or the
  // clear colour (`clearRow_`).
  std::vector<uint8_t> shadow_;
  std::vector<uint8_t> rowInShadow_;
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
