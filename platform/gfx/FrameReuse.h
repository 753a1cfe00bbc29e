#pragma once
// Reuses the part of the frame that is drawn as the frame before drew it.
//
// A frame is a run of commands (clears and draws of the back buffer), each
// with a signature of everything it reads. While a frame's commands match,
// one by one, those the kept image was drawn with or the last frame's, they
// are put off. The image is
// kept at the point where a frame first parted from the one before it; when a
// later frame reaches that point with every command the same, the kept image
// stands in for all of them and they are never drawn. At the first command
// that differs (or when the frame must be settled: a lock of it, a switch of
// target, the present) what was put off is drawn after all, and the image at
// that point is kept for the next frame.
//
// A paused scene with moving smoke draws only the smoke and what follows it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gfx {

class FrameReuse {
 public:
  // What the device does for the reuse.
  class Frame {
   public:
    virtual ~Frame() = default;
    virtual void RunDeferred() = 0;   // draws the commands put off, in order
    virtual void DropDeferred() = 0;  // forgets them: the kept image holds what they drew
    // Keeps the frame's colour and depth as they stand; false: nothing kept.
    virtual bool KeepImage() = 0;
    virtual void PutBackImage() = 0;  // puts the kept image back into the frame
  };

  explicit FrameReuse(Frame& frame) : frame_(frame) {}

  // The frame's next command and its signature: true when it is put off (the
  // device keeps it to run later), false when it must run now.
  bool Defer(uint64_t signature);
  // The frame must now hold what its commands so far drew; the rest of it is
  // drawn as it comes.
  void Settle();
  // The frame was presented; the next command starts a new one.
  void EndFrame();
  // The kept image no longer holds (the frame was made anew).
  void Forget();

  bool AtFrameStart() const { return current_.empty() && deferring_; }
  // How many commands the kept image stands for (0: none kept).
  size_t KeptCommands() const { return kept_.size(); }

 private:
  // The fewest commands an image is kept for: a clear and one draw.
  static constexpr size_t kFewestKept = 2;

  void PutBackIfReached();
  void StopDeferring();

  Frame& frame_;
  std::vector<uint64_t> kept_;      // the commands the kept image holds
  std::vector<uint64_t> previous_;  // the last frame's commands
  std::vector<uint64_t> current_;   // this frame's so far
  bool deferring_ = true;
  bool onKept_ = false;   // this frame's commands so far are the kept ones
  bool putBack_ = false;  // this frame holds the kept image
};

}  // namespace platform::gfx
