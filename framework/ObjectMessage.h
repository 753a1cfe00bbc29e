#pragma once
// Object messages: a little-endian buffer headed by the u16 total length, the
// u32 target object id and the u8 message type; the body follows at offset 7.
// A received message is only ever looked at through an ObjectMessage, whose
// size is the smaller of the header's length and the bytes that arrived.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

inline constexpr size_t kMessageHeaderSize = 7;
inline constexpr size_t kMaxMessageSize = 0xFFFF;

// The world's own message types.
inline constexpr uint8_t kMessageCreate = 2;
inline constexpr uint8_t kMessageState = 3;
inline constexpr uint8_t kMessageDestroy = 8;

// Offsets of the state message body (types 2 and 3).
inline constexpr size_t kStateTickOffset = 7;
inline constexpr size_t kStateClassOffset = 11;
inline constexpr size_t kStateHeaderSize = 12;

struct ObjectMessage {
  const uint8_t* data = nullptr;
  size_t size = 0;

  bool Valid() const { return data != nullptr && size >= kMessageHeaderSize; }
  uint16_t Length() const;
  uint32_t Target() const;
  uint8_t Type() const;
  // A reader over the whole message, placed just after the header.
  ByteReader Body() const;
};

// The message held in a buffer of `available` bytes: false for a buffer shorter
// than the header or a length field below the header size or above the buffer.
bool ViewObjectMessage(const void* data, size_t available, ObjectMessage& out);
// A view of a message we built ourselves.
ObjectMessage ViewOf(const std::vector<uint8_t>& bytes);

// Whether a received message holds at least `length` bytes; when it does not,
// "<owner>: Dropping message type ..." goes to the debug output.
bool HasMessageLength(const ObjectMessage& message, size_t length, const char* owner);

void WriteMessageHeader(uint8_t* buffer, uint16_t length, uint32_t target, uint8_t type);

// Starts a message with a placeholder length; FinishMessage fills it in.
ByteWriter BeginMessage(uint32_t target, uint8_t type);
// The finished bytes; empty (with a debug line) when the message would not fit
// its u16 length.
std::vector<uint8_t> FinishMessage(ByteWriter& writer);
// A message with only its header.
std::vector<uint8_t> HeaderOnlyMessage(uint32_t target, uint8_t type);
