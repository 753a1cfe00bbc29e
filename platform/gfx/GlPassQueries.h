#pragma once
// The device's pass measurement: a time query and a samples query around each
// marked pass of a frame, read back when the frame is presented, and the wall
// time from the pass's start until the device has finished its draws (a
// renderer on the CPU may time its queries when it shades, not when the draws
// were made).
#include <epoxy/gl.h>

#include <vector>

#include "platform/gfx/GlState.h"
#include "platform/gfx/PassTable.h"

namespace platform::gfx {

class GlPassQueries {
 public:
  void SetMeasuring(bool on, GlState& state);
  bool IsMeasuring() const { return measuring_; }
  RenderPass Current() const { return current_; }
  void Mark(RenderPass pass, GlState& state);
  // Ends the frame's last pass and adds the frame's costs to the table (waits
  // for the device to finish the frame); the next frame starts in the 2D layers.
  void EndFrame(uint32_t screenPixels, GlState& state);
  PassTable Take();
  void Release();

 private:
  struct Pair {
    GLuint time = 0;
    GLuint samples = 0;
    RenderPass pass = RenderPass::kLayers2D;
    double wallMilliseconds = 0;
  };
  void Begin(RenderPass pass, GlState& state);
  void End(GlState& state);

  bool measuring_ = false;
  bool running_ = false;
  RenderPass current_ = RenderPass::kLayers2D;
  std::vector<Pair> pool_;
  size_t used_ = 0;
  int64_t started_ = 0;  // the running pass's start on the performance counter
  PassTable table_;
};

}  // namespace platform::gfx
