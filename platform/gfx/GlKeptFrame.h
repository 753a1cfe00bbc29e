#pragma once
// A copy of the frame's colour and depth that the frame's reuse keeps and
// puts back. It is made in the frame's own formats on first use.
#include <epoxy/gl.h>

#include <cstdint>
#include <optional>

#include "platform/gfx/FrameReuse.h"

namespace platform::gfx {

class GlState;

class GlKeptFrame {
 public:
  struct Layout {
    uint32_t width = 0, height = 0;
    GLenum depthFormat = 0;  // 0: the frame has no depth
  };
  // A frame's framebuffer and the textures attached to it (depth 0: none).
  struct Images {
    GLuint framebuffer = 0, colour = 0, depth = 0;
  };

  // Copies the frame, or only the area of it (into a copy already made in
  // this layout); false when no copy could be made in the frame's formats
  // (nothing is kept then).
  bool Keep(const Images& frame, const Layout& layout, const std::optional<FrameReuse::Area>& area, GlState& state);
  void PutBack(const Images& frame, GlState& state);
  void Release(GlState& state);

 private:
  bool Make(const Layout& layout, GlState& state);
  void Copy(const Images& from, const Images& to, const FrameReuse::Area& area, GlState& state) const;
  FrameReuse::Area Whole() const { return FrameReuse::Area{0, 0, layout_.width, layout_.height}; }

  Images own_;
  Layout layout_;
  // Texture to texture copies where GL has them: a plain copy of the pixels,
  // where a blit goes through the renderer's pipeline.
  bool copyImage_ = false;
};

}  // namespace platform::gfx
