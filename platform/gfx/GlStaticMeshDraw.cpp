/*
 * Create uploads one mesh into static buffers and records their layout in a vertex array of its
 * own; Draw then binds that array and the program and issues one indexed draw per world matrix, in
 * plain white. Both ask GL for the bindings they are about to replace and restore them before a
 * normal return. Every call, the destructor included, needs the OpenGL context current.
 */
#include "platform/gfx/GlStaticMeshDraw.h"

#include <epoxy/gl.h>

#include "platform/gfx/GlPrograms.h"

namespace platform::gfx {
namespace {

// The device's own clip-space convention: the frame is stored top row first
// and depth runs 0..1.
const char* const kVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "uniform mat4 uWorld;\n"
    "uniform mat4 uViewProj;\n"
    "void main() {\n"
    "  vec4 clip = uViewProj * (uWorld * vec4(aPosition, 1.0));\n"
    "  gl_Position = vec4(clip.x, -clip.y, clip.z * 2.0 - clip.w, clip.w);\n"
    "}\n";
const char* const kFragment =
    "#version 330 core\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1.0); }\n";

}  // namespace

std::unique_ptr<GlStaticMeshDraw> GlStaticMeshDraw::Create(const std::vector<float>& positions,
                                                           const std::vector<uint16_t>& indices) {
  std::unique_ptr<GlStaticMeshDraw> draw(new GlStaticMeshDraw);
  draw->program_ = LinkProgram(kVertex, kFragment);
  // The half-built object is destroyed on this return; its buffer and array names are still 0,
  // which GL ignores when deleting.
  if (draw->program_ == 0) return nullptr;
  draw->world_ = glGetUniformLocation(draw->program_, "uWorld");
  draw->viewProjection_ = glGetUniformLocation(draw->program_, "uViewProj");
  GLint vertexArray = 0, arrayBuffer = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  glGenVertexArrays(1, &draw->vertexArray_);
  glBindVertexArray(draw->vertexArray_);
  glGenBuffers(1, &draw->vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, draw->vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), positions.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The attribute remembers the buffer bound at this moment, so restoring GL_ARRAY_BUFFER later
  // does not disturb it. Vertices are 12 bytes apart.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glGenBuffers(1, &draw->elements_);
  // The element binding is stored in the bound vertex array, so it must happen before the caller's
  // array comes back, and the caller's own element buffer needs no saving.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, draw->elements_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  draw->indexCount_ = static_cast<int32_t>(indices.size());
  glBindVertexArray(static_cast<GLuint>(vertexArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
  return draw;
}

GlStaticMeshDraw::~GlStaticMeshDraw() {
  glDeleteBuffers(1, &vertices_);
  glDeleteBuffers(1, &elements_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteProgram(program_);
}

void GlStaticMeshDraw::Draw(const std::vector<Matrix>& worlds, const Matrix& viewProjection) {
  GLint program = 0, vertexArray = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  glUseProgram(program_);
  glBindVertexArray(vertexArray_);
  // Uniforms go to the program in use, hence after glUseProgram. GL_FALSE passes the floats as
  // stored.
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m.data());
  for (const Matrix& world : worlds) {
    glUniformMatrix4fv(world_, 1, GL_FALSE, world.m.data());
    // The null pointer is an offset of 0 into the element buffer held by the vertex array.
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  }
  glBindVertexArray(static_cast<GLuint>(vertexArray));
  glUseProgram(static_cast<GLuint>(program));
}

}  // namespace platform::gfx
