/*
 * Catches the clip-space positions of a draw through transform feedback and turns them into the
 * viewport area the draw may touch. Begin sizes the buffer, Start opens the capture, the caller
 * draws, and End reads the positions back and hands them to AreaOfPositions. The buffer must stay
 * bound to the feedback target from Begin to End.
 */
#include "platform/gfx/GlPositionCapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::gfx {

namespace {

// Pixels around the positions' box: the rasterizer's rounding and a line's width.
constexpr float kMargin = 2.0f;

uint32_t Clamped(float value, uint32_t low, uint32_t high) {
  // The clamp comes before the cast because a negative float has no defined value as an unsigned
  // integer.
  return static_cast<uint32_t>(std::clamp(value, static_cast<float>(low), static_cast<float>(high)));
}

}  // namespace

std::optional<FrameReuse::Area> AreaOfPositions(const float* positions, size_t count, const Viewport& viewport) {
  if (count == 0) return FrameReuse::Area{};
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = 0; i < count; ++i) {
    const float* p = positions + i * 4;
    // Written as a negated test so that a w that is not a number also ends here.
    if (!(p[3] > 1e-6f)) return std::nullopt;
    const float x = p[0] / p[3], y = p[1] / p[3];
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  const auto left = static_cast<float>(viewport.x), width = static_cast<float>(viewport.width);
  const auto top = static_cast<float>(viewport.y), height = static_cast<float>(viewport.height);
  const uint32_t right = viewport.x + viewport.width, bottom = viewport.y + viewport.height;
  FrameReuse::Area area;
  // With x 0 and width 640, positions from -0.5 to 0.5 give 160 - 2 = 158 and 480 + 2 = 482.
  area.left = Clamped(std::floor(left + (x0 + 1.0f) * 0.5f * width - kMargin), viewport.x, right);
  area.right = Clamped(std::ceil(left + (x1 + 1.0f) * 0.5f * width + kMargin), viewport.x, right);
  // No flip of y: the vertex stages already negate it, so -1 is the top row.
  area.top = Clamped(std::floor(top + (y0 + 1.0f) * 0.5f * height - kMargin), viewport.y, bottom);
  area.bottom = Clamped(std::ceil(top + (y1 + 1.0f) * 0.5f * height + kMargin), viewport.y, bottom);
  return area;
}

bool GlPositionCapture::Begin(PrimitiveType type, uint32_t primitives) {
  GLenum mode = GL_TRIANGLES;
  size_t perPrimitive = 3;
  switch (type) {
    case PrimitiveType::PointList: mode = GL_POINTS, perPrimitive = 1; break;
    case PrimitiveType::LineList:
    // Feedback writes strips and fans out as separate lines or triangles, so they need the list's
    // mode and its vertices per primitive.
    case PrimitiveType::LineStrip: mode = GL_LINES, perPrimitive = 2; break;
    case PrimitiveType::TriangleList:
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: break;
    default: return false;
  }
  mode_ = mode;
  vertices_ = static_cast<size_t>(primitives) * perPrimitive;
  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer_);
  glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, static_cast<GLsizeiptr>(vertices_ * 4 * sizeof(float)), nullptr,
               GL_STREAM_READ);
  return true;
}

void GlPositionCapture::Start() {
  glEnable(GL_RASTERIZER_DISCARD);
  glBeginTransformFeedback(mode_);
  started_ = true;
}

std::optional<FrameReuse::Area> GlPositionCapture::End(const Viewport& viewport) {
  if (!started_) return std::nullopt;
  started_ = false;
  glEndTransformFeedback();
  glDisable(GL_RASTERIZER_DISCARD);
  std::vector<float> positions(vertices_ * 4);
  // Waits until the device has written the positions.
  glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, static_cast<GLsizeiptr>(positions.size() * sizeof(float)),
                     positions.data());
  return AreaOfPositions(positions.data(), vertices_, viewport);
}

void GlPositionCapture::Release() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  buffer_ = 0;
}

}  // namespace platform::gfx
