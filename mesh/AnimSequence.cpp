/*
 * Looks up named animation sequences, turns running play time into time within a sequence, and
 * converts the sequence table to and from its serialized form. Groups and events are found by
 * position rather than by index: a group's children are the records right after it, and an event
 * belongs to the nearest non-event record before it. Both walks depend on table pointers that a
 * successful read puts into each record, so a record outside such a table finds neither children
 * nor a reference.
 */
#include "mesh/AnimSequence.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/FileUtils.h"

namespace {

float ClampTime(float t, float high) {
  if (t < 0.0f) return 0.0f;
  if (t > high) return high;
  return t;
}

float CycleFraction(float x) { return x - std::floor(x); }

}  // namespace

const AnimSequence* AnimSequence::FindChild(uint32_t t, uint32_t n) const {
  if (type == t && n == 0) return this;
  if (type != kGroup) return nullptr;
  if (tableEnd_ == nullptr) return nullptr;
  // Stops at the table's end even if the child count reaches further.
  const AnimSequence* end = this + 1 + std::min<ptrdiff_t>(argument, tableEnd_ - (this + 1));
  uint32_t seen = 0;
  for (const AnimSequence* child = this + 1; child != end; ++child) {
    if (child->type != t) continue;
    if (seen == n) return child;
    ++seen;
  }
  return nullptr;
}

float AnimSequence::WrapTimeByMode(float t, uint32_t mode) const {
  switch (mode) {
    case kOnce: {
      // Holds on the last frame instead of the end time: 30 frames at 30 fps with a duration of
      // 1.0 stop at 0.9667, which is frame 29, not 30.
      const float last = framesPerSecond != 0.0f ? duration - 1.0f / framesPerSecond : duration;
      return ClampTime(t, last);
    }
    case kLoop:
      return CycleFraction(t * cyclesPerSecond) * duration;
    // With 0.5 cycles per second and a duration of 2, time 3 gives x = 1.5: cycle 1 is odd, so it
    // runs backwards and yields 1.0.
    case kPingPong: {
      const float x = t * cyclesPerSecond;
      const float cycle = std::floor(x);
      const float f = x - cycle;
      // The parity of the cycle decides the direction, for negative cycles too.
      return std::fmod(cycle, 2.0f) == 0.0f ? f * duration : (1.0f - f) * duration;
    }
    case kLoopBackwards:
      return (1.0f - CycleFraction(t * cyclesPerSecond)) * duration;
    case kOnceBackwards:
      return ClampTime(duration - t, duration);
    default:
      return ClampTime(t, duration);
  }
}

const AnimSequence* AnimSequence::FindEventReference() const {
  if (tableBegin_ == nullptr) return nullptr;
  for (const AnimSequence* record = this; record != tableBegin_;) {
    --record;
    if (record->type != kEvent) return record;
  }
  return nullptr;
}

bool AnimSequenceTable::Read(ByteReader& reader) {
  records_.clear();
  const uint32_t count = reader.U32();
  // Dividing the remaining bytes avoids the overflow that count times record size could cause, and
  // rejects a damaged count before anything is allocated.
  if (!reader.Ok() || count > reader.Remaining() / AnimSequence::kRecordSize) {
    DebugPrintf("AnimSequenceTable: sequence table runs past the end of its data\n");
    reader.Fail();
    return false;
  }
  std::vector<AnimSequence> records(count);
  for (uint32_t i = 0; i < count; ++i) {
    AnimSequence& record = records[i];
    reader.Read(record.name, AnimSequence::kNameSize);
    reader.Skip(4);  // reserved
    record.type = reader.U32();
    record.loopMode = reader.U32();
    record.startFrame = reader.U32();
    record.frameCount = reader.U32();
    record.framesPerSecond = reader.F32();
    record.duration = reader.F32();
    record.cyclesPerSecond = reader.F32();
    record.argument = reader.U32();
    if (std::memchr(record.name, 0, AnimSequence::kNameSize) == nullptr) {
      DebugPrintf("AnimSequenceTable: sequence %u has an unterminated name\n", i);
      reader.Fail();
      return false;
    }
    // Record i has count - 1 - i records after it, so a group in the last place may have no
    // children.
    if (record.type == AnimSequence::kGroup && record.argument > count - 1 - i) {
      DebugPrintf("AnimSequenceTable: group \"%s\" runs past the end of the table\n", record.name);
      reader.Fail();
      return false;
    }
  }
  // Set once the vector has its final size; moving the vector afterwards keeps its storage, so the
  // pointers stay valid.
  for (AnimSequence& record : records) {
    record.tableBegin_ = records.data();
    record.tableEnd_ = records.data() + records.size();
  }
  records_ = std::move(records);
  return true;
}

void AnimSequenceTable::Write(ByteWriter& writer, const std::vector<AnimSequence>& records) {
  writer.U32(static_cast<uint32_t>(records.size()));
  for (const AnimSequence& record : records) {
    writer.Bytes(record.name, AnimSequence::kNameSize);
    writer.U32(0);  // reserved
    writer.U32(record.type);
    writer.U32(record.loopMode);
    writer.U32(record.startFrame);
    writer.U32(record.frameCount);
    writer.F32(record.framesPerSecond);
    writer.F32(record.duration);
    writer.F32(record.cyclesPerSecond);
    writer.U32(record.argument);
  }
}

const AnimSequence* AnimSequenceTable::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const AnimSequence& record : records_) {
    if (strcasecmp(record.name, name) == 0) return &record;
  }
  return nullptr;
}
