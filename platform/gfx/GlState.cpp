/*
 * Each setter compares the wanted value with an optional holding what GL was last told, and calls
 * GL and counts a state change when they differ. An empty optional means the value is unknown, so
 * the first set, or the first after a matching Forget call, reaches GL. Counters gather in the
 * frame in progress until EndFrame publishes them and starts again from zero. Code that changes
 * this state without going through here must put it back, or a later set is skipped wrongly.
 */
#include "platform/gfx/GlState.h"

namespace platform::gfx {
namespace {

// Sets `cached` and runs `apply` unless the value is already the known one.
template <typename T, typename Apply>
bool Update(std::optional<T>& cached, const T& value, Apply apply) {
  if (cached && *cached == value) return false;
  cached = value;
  apply();
  return true;
}

// Empties the record only if it holds the deleted name. GL may give that name to a new object, and
// a stale match would then skip its first bind. Empty rather than 0 costs at most one redundant
// bind.
template <typename T>
void ForgetName(std::optional<T>& cached, GLuint name) {
  if (cached && *cached == name) cached.reset();
}

}  // namespace

void GlState::EndFrame() {
  presented_ = frame_;
  frame_ = DeviceCounters{};
}

void GlState::CountDraw() {
  ++frame_.drawCalls;
  ++frame_.apiCalls;
}

void GlState::CountUniform() {
  ++frame_.uniformUploads;
  ++frame_.apiCalls;
}

void GlState::CountBufferUpload(uint64_t bytes) {
  frame_.bufferBytesUploaded += bytes;
  ++frame_.apiCalls;
}

void GlState::CountTextureUpload(uint64_t bytes) {
  frame_.textureBytesUploaded += bytes;
  ++frame_.apiCalls;
}

void GlState::CountReadBack(uint64_t bytes) {
  frame_.bytesReadBack += bytes;
  ++frame_.apiCalls;
}

void GlState::Changed() {
  ++frame_.stateChanges;
  ++frame_.apiCalls;
}

void GlState::ForgetTexture(GLuint name) {
  // One texture can be bound on several units at once, so the search does not stop at the first
  // match.
  for (Unit& unit : units_) {
    ForgetName(unit.texture2d, name);
    ForgetName(unit.textureCube, name);
  }
}

void GlState::ForgetBuffer(GLuint name) {
  ForgetName(arrayBuffer_, name);
  ForgetName(elementBuffer_, name);
}

void GlState::ForgetProgram(GLuint name) { ForgetName(program_, name); }

void GlState::ForgetFramebuffer(GLuint name) {
  ForgetName(drawFramebuffer_, name);
  ForgetName(readFramebuffer_, name);
}

void GlState::BindFramebuffer(GLuint framebuffer) {
  // GL_FRAMEBUFFER sets both targets, so both records must match before the call is skipped. With
  // 5 bound for drawing and 0 for reading, asking for 5 still binds, and counts as one change.
  if (drawFramebuffer_ == framebuffer && readFramebuffer_ == framebuffer) return;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  drawFramebuffer_ = readFramebuffer_ = framebuffer;
  Changed();
}

void GlState::BindReadFramebuffer(GLuint framebuffer) {
  if (Update(readFramebuffer_, framebuffer, [&] { glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer); })) Changed();
}

void GlState::BindDrawFramebuffer(GLuint framebuffer) {
  if (Update(drawFramebuffer_, framebuffer, [&] { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer); })) Changed();
}

void GlState::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (Update(viewport_, {x, y, width, height}, [&] { glViewport(x, y, width, height); })) Changed();
}

void GlState::DepthRange(float nearZ, float farZ) {
  if (Update(depthRange_, {nearZ, farZ}, [&] { glDepthRange(nearZ, farZ); })) Changed();
}

void GlState::Enable(GLenum capability, bool on) {
  // Whatever the switch does not list uses the depth-test slot, so callers may pass only
  // GL_DEPTH_TEST besides the three cases.
  Capability index = kDepthTest;
  switch (capability) {
    case GL_BLEND: index = kBlend; break;
    case GL_CULL_FACE: index = kCullFace; break;
    case GL_SCISSOR_TEST: index = kScissorTest; break;
    default: break;
  }
  if (Update(enabled_[index], on, [&] { on ? glEnable(capability) : glDisable(capability); })) Changed();
}

void GlState::DepthFunc(GLenum func) {
  if (Update(depthFunc_, func, [&] { glDepthFunc(func); })) Changed();
}

void GlState::DepthMask(bool on) {
  if (Update(depthMask_, on, [&] { glDepthMask(on ? GL_TRUE : GL_FALSE); })) Changed();
}

void GlState::BlendFunc(GLenum source, GLenum destination) {
  if (Update(blendFunc_, {source, destination}, [&] { glBlendFunc(source, destination); })) Changed();
}

void GlState::CullFace(GLenum face) {
  if (Update(cullFace_, face, [&] { glCullFace(face); })) Changed();
}

void GlState::PolygonMode(GLenum mode) {
  if (Update(polygonMode_, mode, [&] { glPolygonMode(GL_FRONT_AND_BACK, mode); })) Changed();
}

void GlState::ColorMaskAll() {
  if (Update(colorMaskAll_, true, [] { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); })) Changed();
}

void GlState::UseProgram(GLuint program) {
  if (!Update(program_, program, [&] { glUseProgram(program); })) return;
  // A real switch of program raises programBinds as well as the two counters in Changed; a
  // repeated one raises none.
  ++frame_.programBinds;
  Changed();
}

void GlState::BindArrayBuffer(GLuint buffer) {
  if (Update(arrayBuffer_, buffer, [&] { glBindBuffer(GL_ARRAY_BUFFER, buffer); })) Changed();
}

void GlState::BindElementBuffer(GLuint buffer) {
  // GL keeps this binding inside the vertex array object, so the record holds only while the same
  // vertex array stays bound.
  if (Update(elementBuffer_, buffer, [&] { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer); })) Changed();
}

void GlState::ActiveTexture(uint32_t unit) {
  if (Update(activeUnit_, unit, [&] { glActiveTexture(GL_TEXTURE0 + unit); })) Changed();
}

void GlState::BindTexture(uint32_t unit, GLenum target, GLuint texture) {
  // A unit has separate 2D and cube bindings, so setting one leaves the other's record valid. The
  // unit must be below kUnits, as the index is not checked.
  std::optional<GLuint>& cached = target == GL_TEXTURE_CUBE_MAP ? units_[unit].textureCube : units_[unit].texture2d;
  if (cached == texture) return;
  // glBindTexture acts on the active unit, so the unit is selected first; that can count as a
  // second change. When the texture was already bound, the return above leaves the active unit as
  // it was.
  ActiveTexture(unit);
  glBindTexture(target, texture);
  cached = texture;
  Changed();
}

void GlState::BindSampler(uint32_t unit, GLuint sampler) {
  // glBindSampler takes the unit as an argument, so the active unit plays no part.
  if (Update(units_[unit].sampler, sampler, [&] { glBindSampler(unit, sampler); })) Changed();
}

void GlState::PixelStore(GLenum parameter, GLint value) {
  std::optional<GLint>& cached = parameter == GL_PACK_ALIGNMENT     ? packAlignment_
                                 : parameter == GL_PACK_ROW_LENGTH  ? packRowLength_
                                 : parameter == GL_UNPACK_ALIGNMENT ? unpackAlignment_
                                                                    : unpackRowLength_;
  if (Update(cached, value, [&] { glPixelStorei(parameter, value); })) Changed();
}

}  // namespace platform::gfx
