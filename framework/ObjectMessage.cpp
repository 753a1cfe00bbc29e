/*
 * Reads and builds messages that start with their own length. Incoming bytes go through
 * ViewObjectMessage, which checks the length field, and the accessors then read through a view
 * that does not own the bytes. Outgoing ones go from BeginMessage through the caller's body writes
 * to FinishMessage, which patches in the real length.
 */
#include "framework/ObjectMessage.h"

#include <cstring>

#include "framework/FileUtils.h"

namespace {

template <typename T>
T ReadAt(const uint8_t* data, size_t offset) {
  T value;
  // memcpy works at any offset; the u32 target at offset 2 may not be aligned for a direct read.
  std::memcpy(&value, data + offset, sizeof(T));
  return value;
}

}  // namespace

uint16_t ObjectMessage::Length() const { return Valid() ? ReadAt<uint16_t>(data, 0) : 0; }
uint32_t ObjectMessage::Target() const { return Valid() ? ReadAt<uint32_t>(data, 2) : 0; }
uint8_t ObjectMessage::Type() const { return Valid() ? data[6] : 0; }

ByteReader ObjectMessage::Body() const {
  // The reader covers the header too, so its positions count from the start of the message, as
  // kStateTickOffset does.
  ByteReader reader(data, Valid() ? size : 0);
  reader.Skip(kMessageHeaderSize);
  return reader;
}

bool ViewObjectMessage(const void* data, size_t available, ObjectMessage& out) {
  // Cleared first, so a false result leaves an invalid view.
  out = ObjectMessage{};
  if (data == nullptr || available < kMessageHeaderSize) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const uint16_t length = ReadAt<uint16_t>(bytes, 0);
  // A length of 20 in a 32-byte buffer gives a 20-byte view and ignores the rest; a length of 40
  // is refused.
  if (length < kMessageHeaderSize || length > available) return false;
  out.data = bytes;
  out.size = length;
  return true;
}

// The view points into the vector's storage, so it must not be used once the vector is resized or
// destroyed.
ObjectMessage ViewOf(const std::vector<uint8_t>& bytes) {
  ObjectMessage view;
  ViewObjectMessage(bytes.data(), bytes.size(), view);
  return view;
}

bool HasMessageLength(const ObjectMessage& message, size_t length, const char* owner) {
  if (message.Valid() && message.size >= length) return true;
  DebugPrintf("%s: Dropping message type %d of %zu bytes, %zu expected.\n", owner, message.Type(), message.size,
              length);
  return false;
}

void WriteMessageHeader(uint8_t* buffer, uint16_t length, uint32_t target, uint8_t type) {
  std::memcpy(buffer, &length, sizeof(length));
  std::memcpy(buffer + 2, &target, sizeof(target));
  buffer[6] = type;
}

ByteWriter BeginMessage(uint32_t target, uint8_t type) {
  ByteWriter writer;
  writer.U16(0);
  writer.U32(target);
  writer.U8(type);
  return writer;
}

std::vector<uint8_t> FinishMessage(ByteWriter& writer) {
  // Checked before the cast, which would turn 65536 into a length of 0.
  if (writer.Size() > kMaxMessageSize) {
    DebugPrintf("ObjectMessage: message of %zu bytes does not fit its length field\n", writer.Size());
    return {};
  }
  writer.PatchU16(0, static_cast<uint16_t>(writer.Size()));
  return writer.Take();
}

std::vector<uint8_t> HeaderOnlyMessage(uint32_t target, uint8_t type) {
  ByteWriter writer = BeginMessage(target, type);
  return FinishMessage(writer);
}
