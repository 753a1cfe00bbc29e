#pragma once
// Where a draw's primitives land in the frame: its vertex stage runs with the
// rasterizer off, and the clip-space positions it writes come back.
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gfx/FrameReuse.h"
#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

// The pixels of the viewport that primitives with these clip-space
// positions (x, y, z, w each) may touch, with a margin for the rasterizer's
// rounding; none when a position lies on or behind the eye's plane (its
// clipped primitive may reach anywhere) or is not a number.
std::optional<FrameReuse::Area> AreaOfPositions(const float* positions, size_t count, const Viewport& viewport);

class GlPositionCapture {
 public:
  // Makes room for the positions of a draw of `primitives` primitives of the
  // type; false when the type cannot be caught.
  bool Begin(PrimitiveType type, uint32_t primitives);
  // With the draw's program bound, just before its draw call.
  void Start();
  // After the draw: the area its positions fall in; none when the draw
  // never started.
  std::optional<FrameReuse::Area> End(const Viewport& viewport);
  void Release();

 private:
  GLuint buffer_ = 0;
  GLenum mode_ = GL_TRIANGLES;
  size_t vertices_ = 0;
  bool started_ = false;
};

}  // namespace platform::gfx
