/*
 * Holds a copy of a frame's colour and optional depth images in textures of its own, so the frame
 * can be written back later. Keeping a frame first makes sure the own images match the requested
 * layout, rebuilding them if not, then copies in; putting back runs the same copy the other way.
 * Both directions use the copy method picked when the images were made.
 */
#include "platform/gfx/GlKeptFrame.h"

#include "platform/gfx/GlState.h"

namespace platform::gfx {

bool GlKeptFrame::Keep(const Images& frame, const Layout& layout, const std::optional<FrameReuse::Area>& area,
                       GlState& state) {
  const bool same = layout.width == layout_.width && layout.height == layout_.height &&
                    layout.depthFormat == layout_.depthFormat;
  // A partial copy is only valid over images that already hold an earlier frame. After a rebuild
  // their contents are undefined, so the area is ignored and Whole() is copied instead.
  const bool made = own_.framebuffer && same;
  if (!made && !Make(layout, state)) return false;
  Copy(frame, own_, made && area ? *area : Whole(), state);
  return true;
}

void GlKeptFrame::PutBack(const Images& frame, GlState& state) { Copy(own_, frame, Whole(), state); }

void GlKeptFrame::Release(GlState& state) {
  if (!own_.framebuffer) return;
  // GL may hand out a deleted name again, so the state tracker must drop it first or a new object
  // could pass for one already bound.
  state.ForgetFramebuffer(own_.framebuffer);
  state.ForgetTexture(own_.colour);
  state.ForgetTexture(own_.depth);
  glDeleteFramebuffers(1, &own_.framebuffer);
  glDeleteTextures(1, &own_.colour);
  if (own_.depth) glDeleteTextures(1, &own_.depth);
  own_ = Images{};
  layout_ = Layout{};
}

bool GlKeptFrame::Make(const Layout& layout, GlState& state) {
  Release(state);
  layout_ = layout;
  copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  const auto width = static_cast<GLsizei>(layout.width);
  const auto height = static_cast<GLsizei>(layout.height);
  glGenFramebuffers(1, &own_.framebuffer);
  state.BindFramebuffer(own_.framebuffer);
  glGenTextures(1, &own_.colour);
  state.BindTexture(0, GL_TEXTURE_2D, own_.colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // With one level only, the default maximum level would leave the texture incomplete, which
  // glCopyImageSubData rejects.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, own_.colour, 0);
  if (layout.depthFormat) {
    const bool stencil = layout.depthFormat == GL_DEPTH24_STENCIL8;
    glGenTextures(1, &own_.depth);
    state.BindTexture(0, GL_TEXTURE_2D, own_.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout.depthFormat), width, height, 0,
                 stencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT, stencil ? GL_UNSIGNED_INT_24_8 : GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                           own_.depth, 0);
  }
  // On failure Release also resets the layout, so the next Keep starts afresh.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  Release(state);
  return false;
}

void GlKeptFrame::Copy(const Images& from, const Images& to, const FrameReuse::Area& area, GlState& state) const {
  if (area.Empty()) return;
  const auto left = static_cast<GLint>(area.left), top = static_cast<GLint>(area.top);
  // Right and bottom are exclusive: left 10 and right 30 give a width of 20, covering columns 10
  // to 29.
  const auto width = static_cast<GLsizei>(area.right - area.left);
  const auto height = static_cast<GLsizei>(area.bottom - area.top);
  if (copyImage_) {
    glCopyImageSubData(from.colour, GL_TEXTURE_2D, 0, left, top, 0, to.colour, GL_TEXTURE_2D, 0, left, top, 0, width,
                       height, 1);
    if (layout_.depthFormat) {
      glCopyImageSubData(from.depth, GL_TEXTURE_2D, 0, left, top, 0, to.depth, GL_TEXTURE_2D, 0, left, top, 0, width,
                         height, 1);
    }
    state.CountCalls(layout_.depthFormat ? 2 : 1);
    return;
  }
  // The scissor would cut a blit short.
  state.BindReadFramebuffer(from.framebuffer);
  state.BindDrawFramebuffer(to.framebuffer);
  state.Enable(GL_SCISSOR_TEST, false);
  const GLbitfield mask = GL_COLOR_BUFFER_BIT | (layout_.depthFormat ? GL_DEPTH_BUFFER_BIT : 0);
  glBlitFramebuffer(left, top, left + width, top + height, left, top, left + width, top + height, mask, GL_NEAREST);
  state.CountCalls(1);
}

}  // namespace platform::gfx
