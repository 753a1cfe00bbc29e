/*
 * Keeps a vertex or index buffer twice: as a CPU copy that callers write through Lock, and as a GL
 * buffer that Unlock brings up to date from it. Reads never go back to GL: index checks and the
 * content hash use the CPU copy. For index buffers, each block's largest index is recorded at
 * Unlock, so LargestIndex need not scan long ranges.
 */
#include "platform/gfx/GlBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/ContentHash.h"
#include "platform/gfx/GlState.h"

namespace platform::gfx {

GlBuffer::GlBuffer(GLenum target, uint32_t bytes, bool indices, GlState& state)
    : target_(target), bytes_(bytes, 0), indices_(indices) {
  glGenBuffers(1, &name_);
  Bind(state);
  glBufferData(target_, bytes, nullptr, GL_DYNAMIC_DRAW);
  state.CountBufferUpload(0);
  state.CountCalls(1);
  // Rounded up so a partial last block has a record too; 0 is already right, as the copy starts
  // zeroed.
  if (indices_) blockLargest_.assign((bytes / 2 + kBlockIndices - 1) / kBlockIndices, 0);
}

void GlBuffer::Bind(GlState& state) const {
  if (target_ == GL_ELEMENT_ARRAY_BUFFER) {
    state.BindElementBuffer(name_);
  } else {
    state.BindArrayBuffer(name_);
  }
}

void* GlBuffer::Lock(uint32_t offset, uint32_t bytes, LockMode mode) {
  // Added in 64 bits: offset 0xFFFFFFFF plus 2 bytes would wrap to 1 in 32 bits and pass.
  if (locked_ || static_cast<uint64_t>(offset) + bytes > bytes_.size()) return nullptr;
  locked_ = true;
  hashed_ = false;
  lockOffset_ = offset;
  lockBytes_ = bytes;
  lockMode_ = mode;
  return bytes_.data() + offset;
}

bool GlBuffer::Unlock(GlState& state) {
  if (!locked_) return false;
  locked_ = false;
  if (indices_) NoteIndices(lockOffset_, lockBytes_);
  // An empty lock still unlocks successfully, but GL refuses to map a zero-length range.
  if (lockBytes_ == 0) return true;
  Bind(state);
  const uint8_t* range = bytes_.data() + lockOffset_;
  switch (lockMode_) {
    case LockMode::Discard:
      // New storage with the whole copy: what lies outside the range stays
      // what the CPU copy (and so the index check) says it is.
      glBufferData(target_, static_cast<GLsizeiptr>(bytes_.size()), bytes_.data(), GL_DYNAMIC_DRAW);
      state.CountBufferUpload(bytes_.size());
      return true;
    // Unsynchronised mapping does not wait for the GPU, so the caller must leave alone bytes that
    // pending draws read. If mapping fails, the plain upload below takes over.
    case LockMode::NoOverwrite: {
      void* mapped = glMapBufferRange(target_, lockOffset_, lockBytes_,
                                      GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
      state.CountCalls(1);
      if (mapped) {
        std::memcpy(mapped, range, lockBytes_);
        glUnmapBuffer(target_);
        state.CountBufferUpload(lockBytes_);
        return true;
      }
      break;
    }
    case LockMode::Plain: break;
  }
  glBufferSubData(target_, lockOffset_, lockBytes_, range);
  state.CountBufferUpload(lockBytes_);
  return true;
}

void GlBuffer::Release(GlState& state) {
  // Forgotten before deletion, since GL may give the same name to a later buffer.
  state.ForgetBuffer(name_);
  glDeleteBuffers(1, &name_);
  state.CountCalls(1);
  name_ = 0;
}

uint16_t GlBuffer::IndexAt(uint32_t index) const {
  uint16_t value;
  std::memcpy(&value, bytes_.data() + static_cast<size_t>(index) * 2, 2);
  return value;
}

// Rescans every touched block in full, because overwriting a block's largest index can lower its
// maximum.
void GlBuffer::NoteIndices(uint32_t offset, uint32_t bytes) {
  const uint32_t total = Size() / 2;
  if (bytes == 0 || total == 0) return;
  const uint32_t firstBlock = offset / 2 / kBlockIndices;
  // Counts a partly covered index as touched: offset 2 with 3 bytes reaches index 2. The clamp
  // ignores an odd trailing byte.
  const uint32_t lastBlock = std::min((offset + bytes - 1) / 2, total - 1) / kBlockIndices;
  for (uint32_t block = firstBlock; block <= lastBlock; ++block) {
    const uint32_t end = std::min((block + 1) * kBlockIndices, total);
    uint16_t largest = 0;
    for (uint32_t i = block * kBlockIndices; i < end; ++i) largest = std::max(largest, IndexAt(i));
    blockLargest_[block] = largest;
  }
}

// The range must lie inside the buffer; an empty one gives 0. With blocks of 4, first 3 and count
// 10 would read index 3, use the records of blocks 1 and 2, then read index 12.
uint16_t GlBuffer::LargestIndex(uint32_t first, uint32_t count) const {
  uint16_t largest = 0;
  uint32_t i = first;
  const uint32_t end = first + count;
  // Whole blocks answer from their record; the ends are read.
  while (i < end && (i % kBlockIndices != 0 || end - i < kBlockIndices)) largest = std::max(largest, IndexAt(i++));
  for (; end - i >= kBlockIndices; i += kBlockIndices) largest = std::max(largest, blockLargest_[i / kBlockIndices]);
  while (i < end) largest = std::max(largest, IndexAt(i++));
  return largest;
}

uint64_t GlBuffer::ContentHash() const {
  // Hashed only when asked for, then reused until the next Lock clears the flag.
  if (!hashed_) contentHash_ = HashBytes(bytes_.data(), bytes_.size());
  hashed_ = true;
  return contentHash_;
}

}  // namespace platform::gfx
