#pragma once
// A vertex or index buffer of the OpenGL device: the CPU copy that locks hand
// out and the GL buffer that draws read. Index buffers also keep the largest
// index of every block of indices, so that a draw is checked against its
// stream without reading each of its indices.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

class GlState;

class GlBuffer {
 public:
  static constexpr uint32_t kBlockIndices = 64;

  GlBuffer(GLenum target, uint32_t bytes, bool indices, GlState& state);
  GLuint Name() const { return name_; }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  bool Locked() const { return locked_; }

  // Null when already locked or the range lies outside the buffer.
  void* Lock(uint32_t offset, uint32_t bytes, LockMode mode);
  // Sends what the lock could have changed: a discard lock gives the buffer
  // fresh storage (so draws still reading the old never wait), a
  // no-overwrite lock writes its range without waiting, a plain lock writes
  // its range. False when not locked.
  bool Unlock(GlState& state);
  void Release(GlState& state);

  // The largest of `count` indices from index `first` (in range).
  uint16_t LargestIndex(uint32_t first, uint32_t count) const;
  // A hash of what the buffer holds, worked out again after a lock.
  uint64_t ContentHash() const;

 private:
  void Bind(GlState& state) const;
  void NoteIndices(uint32_t offset, uint32_t bytes);
  uint16_t IndexAt(uint32_t index) const;

  GLenum target_;
  GLuint name_ = 0;
  std::vector<uint8_t> bytes_;
  bool indices_;
  bool locked_ = false;
  uint32_t lockOffset_ = 0, lockBytes_ = 0;
  LockMode lockMode_ = LockMode::Plain;
  std::vector<uint16_t> blockLargest_;
  mutable uint64_t contentHash_ = 0;
  mutable bool hashed_ = false;
};

}  // namespace platform::gfx
