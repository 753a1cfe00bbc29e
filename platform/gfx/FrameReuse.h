#pragma once
// Reuses what a frame draws as a frame before drew it.
//
// A frame is a run of commands (clears and draws of the back buffer), each
// with a signature of everything it reads. Two images are kept:
//  - the whole frame as it was when it was last settled (locked, presented,
//    or left for another target), with its commands. A frame whose commands
//    differ from those only in a few that draw into a small area gets that
//    image back and has only the area drawn again (every command, cut to the
//    area: outside it each pixel is made by the same commands as before);
//  - the image at the point where a frame first parted from the one before
//    it. A later frame that reaches that point with every command the same
//    gets it back and draws only from there on.
// Commands are put off while either may still serve; when neither can, what
// was put off is drawn after all and the rest of the frame as it comes.
//
// A paused scene draws only around the smoke and the flags in the wind; a
// menu whose last draws move draws only from them on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::gfx {

class FrameReuse {
 public:
  // Pixels [left, right) x [top, bottom) of the frame.
  struct Area {
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    uint64_t Pixels() const { return static_cast<uint64_t>(right - left) * (bottom - top); }
    bool Empty() const { return right <= left || bottom <= top; }
    Area Union(const Area& other) const;
  };

  // What the device does for the reuse.
  class Frame {
   public:
    virtual ~Frame() = default;
    // Draws the commands put off and not dropped that come before command
    // `end` of the frame, in order.
    virtual void RunDeferred(size_t end) = 0;
    // Forgets the first `count` commands put off: a kept image holds them.
    virtual void DropDeferred(size_t count) = 0;
    // Keeps the frame's colour and depth as they stand; false: nothing kept.
    virtual bool KeepImage() = 0;
    virtual void PutBackImage() = 0;
    // Keeps the settled frame (or only the area of it that changed, none:
    // all of it) with its commands; false: nothing kept.
    virtual bool KeepWhole(const std::optional<Area>& changed) = 0;
    virtual void PutBackWhole() = 0;
    // Draws every command of the frame so far, only inside `area`.
    virtual void RunAllIn(const Area& area) = 0;
    // Where command `index` of this frame and the kept whole frame's command
    // at that place draw (either may be missing); none: anywhere.
    virtual std::optional<Area> ChangeArea(size_t index) = 0;
    virtual uint64_t FramePixels() = 0;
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
  // The kept images no longer hold (the frame was made anew).
  void Forget();

  bool AtFrameStart() const { return current_.empty() && deferring_; }
  // Whether the frame's commands so far are still to be settled (the device
  // records them till then).
  bool Settled() const { return settled_; }
  // How many commands the kept images stand for (0: none kept).
  size_t KeptCommands() const { return kept_.size(); }
  size_t WholeCommands() const { return whole_.size(); }

 private:
  // The fewest commands an image is kept for: a clear and one draw.
  static constexpr size_t kFewestKept = 2;

  void TrackDamage(size_t index, uint64_t signature);
  void AddChange(size_t index);
  bool FollowsKept(size_t index, uint64_t signature);
  void PutBackIfReached();
  void StopDeferring();
  void SettleWithDamage();
  bool PrefixIsCheaper() const;
  void KeepWhole(const std::optional<Area>& changed);

  Frame& frame_;
  std::vector<uint64_t> kept_;      // the commands the image at the parting point holds
  std::vector<uint64_t> whole_;     // the commands of the kept whole frame
  std::vector<uint64_t> previous_;  // the last frame's commands
  std::vector<uint64_t> current_;   // this frame's so far
  bool deferring_ = true;
  bool settled_ = false;
  // The parting point's image: whether this frame's commands so far are the
  // kept ones, whether it was put back, and whether they still match either
  // those or the last frame's.
  bool onKept_ = false;
  bool putBack_ = false;
  bool following_ = true;
  std::optional<size_t> partedAt_;
  // The whole frame's image: whether it may still serve, and the area the
  // commands that differ so far draw into.
  bool tracking_ = false;
  std::optional<Area> changed_;
};

}  // namespace platform::gfx
