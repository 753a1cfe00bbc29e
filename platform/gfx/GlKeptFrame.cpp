#include "platform/gfx/GlKeptFrame.h"

#include "platform/gfx/GlState.h"

namespace platform::gfx {

bool GlKeptFrame::Keep(GLuint frame, const Layout& layout, const std::optional<FrameReuse::Area>& area,
                       GlState& state) {
  const bool same = layout.width == layout_.width && layout.height == layout_.height &&
                    layout.depthFormat == layout_.depthFormat;
  const bool made = framebuffer_ && same;
  if (!made && !Make(layout, state)) return false;
  Copy(frame, framebuffer_, made && area ? *area : Whole(), state);
  return true;
}

void GlKeptFrame::PutBack(GLuint frame, GlState& state) { Copy(framebuffer_, frame, Whole(), state); }

void GlKeptFrame::Release(GlState& state) {
  if (!framebuffer_) return;
  state.ForgetFramebuffer(framebuffer_);
  state.ForgetTexture(colour_);
  state.ForgetTexture(depth_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &colour_);
  if (depth_) glDeleteTextures(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  layout_ = Layout{};
}

bool GlKeptFrame::Make(const Layout& layout, GlState& state) {
  Release(state);
  layout_ = layout;
  const auto width = static_cast<GLsizei>(layout.width);
  const auto height = static_cast<GLsizei>(layout.height);
  glGenFramebuffers(1, &framebuffer_);
  state.BindFramebuffer(framebuffer_);
  glGenTextures(1, &colour_);
  state.BindTexture(0, GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  if (layout.depthFormat) {
    const bool stencil = layout.depthFormat == GL_DEPTH24_STENCIL8;
    glGenTextures(1, &depth_);
    state.BindTexture(0, GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.depthFormat), width, height, 0,
                 stencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT, stencil ? GL_UNSIGNED_INT_24_8 : GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                           depth_, 0);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  Release(state);
  return false;
}

// The scissor would cut the copy short.
void GlKeptFrame::Copy(GLuint from, GLuint to, const FrameReuse::Area& area, GlState& state) const {
  if (area.Empty()) return;
  state.BindReadFramebuffer(from);
  state.BindDrawFramebuffer(to);
  state.Enable(GL_SCISSOR_TEST, false);
  const auto left = static_cast<GLint>(area.left), top = static_cast<GLint>(area.top);
  const auto right = static_cast<GLint>(area.right), bottom = static_cast<GLint>(area.bottom);
  const GLbitfield mask = GL_COLOR_BUFFER_BIT | (layout_.depthFormat ? GL_DEPTH_BUFFER_BIT : 0);
  glBlitFramebuffer(left, top, right, bottom, left, top, right, bottom, mask, GL_NEAREST);
  state.CountCalls(1);
}

}  // namespace platform::gfx
