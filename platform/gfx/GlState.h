#pragma once
// The OpenGL state the device last set: a draw calls GL only for what changed
// since the draw before, and every call made through here is counted.
#include <epoxy/gl.h>

#include <array>
#include <optional>

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

class GlState {
 public:
  static constexpr uint32_t kUnits = 4;

  // The counters of the frame in progress; EndFrame starts the next one.
  const DeviceCounters& Frame() const { return frame_; }
  const DeviceCounters& Presented() const { return presented_; }
  void EndFrame();

  // Calls made outside the cache are counted by their callers.
  void CountCalls(uint64_t calls) { frame_.apiCalls += calls; }
  void CountDraw();
  void CountUniform();
  void CountBufferUpload(uint64_t bytes);
  void CountTextureUpload(uint64_t bytes);
  void CountReadBack(uint64_t bytes);

  // GL unbinds deleted objects; so does the cache.
  void ForgetTexture(GLuint name);
  void ForgetBuffer(GLuint name);
  void ForgetProgram(GLuint name);
  void ForgetFramebuffer(GLuint name);

  void BindFramebuffer(GLuint framebuffer);  // for drawing and reading
  void BindReadFramebuffer(GLuint framebuffer);
  void BindDrawFramebuffer(GLuint framebuffer);
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
  void DepthRange(float nearZ, float farZ);
  void Enable(GLenum capability, bool on);  // depth test, blending, culling, scissor
  void DepthFunc(GLenum func);
  void DepthMask(bool on);
  void BlendFunc(GLenum source, GLenum destination);
  void CullFace(GLenum face);
  void PolygonMode(GLenum mode);
  void ColorMaskAll();
  void UseProgram(GLuint program);
  void BindArrayBuffer(GLuint buffer);
  void BindElementBuffer(GLuint buffer);  // of the device's one vertex array
  // Binds on `unit` (which becomes the active unit).
  void BindTexture(uint32_t unit, GLenum target, GLuint texture);
  void BindSampler(uint32_t unit, GLuint sampler);
  void PixelStore(GLenum parameter, GLint value);

 private:
  enum Capability { kDepthTest, kBlend, kCullFace, kScissorTest, kCapabilities };
  struct Unit {
    std::optional<GLuint> texture2d, textureCube, sampler;
  };
  void Changed();
  void ActiveTexture(uint32_t unit);

  DeviceCounters frame_, presented_;
  std::optional<GLuint> drawFramebuffer_, readFramebuffer_, program_, arrayBuffer_, elementBuffer_;
  std::optional<std::array<GLint, 4>> viewport_;
  std::optional<std::array<float, 2>> depthRange_;
  std::array<std::optional<bool>, kCapabilities> enabled_{};
  std::optional<GLenum> depthFunc_, cullFace_, polygonMode_;
  std::optional<bool> depthMask_, colorMaskAll_;
  std::optional<std::array<GLenum, 2>> blendFunc_;
  std::optional<uint32_t> activeUnit_;
  std::array<Unit, kUnits> units_{};
  std::optional<GLint> packAlignment_, packRowLength_, unpackAlignment_, unpackRowLength_;
};

}  // namespace platform::gfx
