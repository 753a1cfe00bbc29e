#pragma once
// What a draw of the device reads besides its buffers and textures, and a
// clear or draw of the frame with those inputs: the frame's reuse puts such
// commands off and runs them later, each with the inputs it was given.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/PassTable.h"

namespace platform::gfx {

// Every field is made of 4-byte values, so that equal bytes mean equal
// inputs and there is no padding to tell them apart.
struct DrawInputs {
  std::array<uint32_t, static_cast<size_t>(RenderState::Count)> renderStates{};
  std::array<std::array<uint32_t, static_cast<size_t>(StageState::Count)>, kMaxTextureStages> stageStates{};
  std::array<TextureHandle, kMaxTextureStages> stageTextures{};
  std::array<Matrix, static_cast<size_t>(TransformKind::Count)> transforms{};
  std::array<Light, kMaxDeviceLights> lights{};
  std::array<uint32_t, kMaxDeviceLights> lightEnabled{};  // 0 or 1
  Material material;
  uint32_t vertexFormat = kFvfUnset;
  Viewport viewport;
  VertexBufferHandle stream = 0;
  uint32_t streamStride = 0;
  IndexBufferHandle indices = 0;
  uint32_t baseVertex = 0;
  // Last: only vertex programs read them, so a fixed-function draw's
  // signature stops before them.
  std::array<float, kVertexShaderConstantRegisters * 4> shaderConstants{};
};

// The bytes of the inputs a fixed-function draw reads.
inline constexpr size_t kFixedFunctionInputBytes = offsetof(DrawInputs, shaderConstants);

struct FrameCommand {
  enum class Kind : uint32_t { Clear, Draw, DrawIndexed, DrawIndexedFromMemory };

  static FrameCommand Clearing(uint32_t flags, uint32_t colour, float z, uint32_t stencil);
  // A draw from the stream (and the index buffer) set.
  static FrameCommand Drawing(Kind kind, PrimitiveType type, uint32_t first, uint32_t primitives);
  static FrameCommand FromMemory(PrimitiveType type, uint32_t primitives, uint32_t vertexCount, uint32_t stride,
                                 const void* vertices, const uint16_t* indices);

  Kind kind = Kind::Draw;
  PrimitiveType type = PrimitiveType::TriangleList;
  uint32_t first = 0;  // the first vertex, or the first index
  uint32_t primitives = 0;
  // A clear.
  uint32_t clearFlags = 0, clearColour = 0, clearStencil = 0;
  float clearZ = 0;
  // A draw from memory: the caller's vertices and indices, until the
  // command keeps copies of its own (when it is put off).
  uint32_t vertexCount = 0, stride = 0;
  const void* vertices = nullptr;
  const uint16_t* indexData = nullptr;

  const void* Vertices() const { return ownVertices.empty() ? vertices : ownVertices.data(); }
  const uint16_t* Indices() const { return ownIndices.empty() ? indexData : ownIndices.data(); }

  // The signature of the command's own fields and the vertices and indices
  // it draws from memory.
  uint64_t Hash(uint64_t seed) const;
  // Copies what it draws from memory, which the caller may reuse at once.
  void OwnMemory();

 private:
  std::vector<uint8_t> ownVertices;
  std::vector<uint16_t> ownIndices;
};

// A command of the frame with the inputs it was given, hashes of what its
// buffers held then, and the pass it was drawn in (whose cost it adds to when
// it runs later).
struct FrameRecord {
  DrawInputs inputs;
  FrameCommand command;
  uint64_t streamHash = 0, indexHash = 0;
  RenderPass pass = RenderPass::kLayers2D;
};

}  // namespace platform::gfx
