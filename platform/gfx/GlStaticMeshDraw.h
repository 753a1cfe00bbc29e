#pragma once
// A yardstick for the device's mesh drawing: one mesh in static OpenGL
// buffers drawn with a trivial unlit program straight through the graphics
// library, one draw per placement, into whatever frame the device has bound.
// It keeps the bindings it changes as it found them, so the device's own
// record of the library's state stays true.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

class GlStaticMeshDraw {
 public:
  // xyz per vertex, three 16-bit indices per triangle; null when the program
  // or the buffers cannot be made (no current OpenGL context).
  static std::unique_ptr<GlStaticMeshDraw> Create(const std::vector<float>& positions,
                                                  const std::vector<uint16_t>& indices);
  ~GlStaticMeshDraw();
  GlStaticMeshDraw(const GlStaticMeshDraw&) = delete;
  GlStaticMeshDraw& operator=(const GlStaticMeshDraw&) = delete;

  // The mesh at each world matrix, seen through viewProjection (the engine's
  // row-vector matrices, as the device takes them).
  void Draw(const std::vector<Matrix>& worlds, const Matrix& viewProjection);

 private:
  GlStaticMeshDraw() = default;
  uint32_t program_ = 0, vertexArray_ = 0, vertices_ = 0, elements_ = 0;
  int world_ = -1, viewProjection_ = -1;
  int32_t indexCount_ = 0;
};

}  // namespace platform::gfx
