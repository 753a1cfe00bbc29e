/*
 * Builds the clears and draws of a frame, hashes them, and lets a put-off draw outlive its
 * caller's memory. The factories set the fields their kind uses and leave the rest at defaults, so
 * unused fields don't tell equal commands apart. FromMemory borrows the caller's pointers until
 * OwnMemory copies what they point to.
 */
#include "platform/gfx/DrawCommand.h"

#include "platform/gfx/ContentHash.h"

namespace platform::gfx {

FrameCommand FrameCommand::Clearing(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  FrameCommand command;
  command.kind = Kind::Clear;
  command.clearFlags = flags;
  command.clearColour = colour;
  command.clearZ = z;
  command.clearStencil = stencil;
  return command;
}

FrameCommand FrameCommand::Drawing(Kind kind, PrimitiveType type, uint32_t first, uint32_t primitives) {
  FrameCommand command;
  command.kind = kind;
  command.type = type;
  command.first = first;
  command.primitives = primitives;
  return command;
}

FrameCommand FrameCommand::FromMemory(PrimitiveType type, uint32_t primitives, uint32_t vertexCount, uint32_t stride,
                                      const void* vertices, const uint16_t* indices) {
  FrameCommand command = Drawing(Kind::DrawIndexedFromMemory, type, 0, primitives);
  command.vertexCount = vertexCount;
  command.stride = stride;
  command.vertices = vertices;
  command.indexData = indices;
  return command;
}

uint64_t FrameCommand::Hash(uint64_t seed) const {
  // The pointers stay out of the hash: the same vertices at another address give the same
  // signature.
  const uint32_t fields[] = {static_cast<uint32_t>(kind), static_cast<uint32_t>(type), first, primitives,
                             clearFlags, clearColour, clearStencil, vertexCount, stride};
  uint64_t hash = HashBytes(fields, sizeof fields, seed);
  hash = HashValue(clearZ, hash);
  if (kind != Kind::DrawIndexedFromMemory) return hash;
  hash = HashBytes(Vertices(), static_cast<size_t>(vertexCount) * stride, hash);
  // Two triangles of a list take 6 indices, so 12 bytes are hashed.
  return HashBytes(Indices(), VertexCountFor(type, primitives) * sizeof(uint16_t), hash);
}

// Must run while the caller's memory is still valid, as it reads the borrowed pointers even on a
// second call.
void FrameCommand::OwnMemory() {
  if (kind != Kind::DrawIndexedFromMemory) return;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  // Vertices() looks up the copy at each call, so a copied or moved command reads its own bytes.
  ownVertices.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
  ownIndices.assign(indexData, indexData + VertexCountFor(type, primitives));
}

}  // namespace platform::gfx
