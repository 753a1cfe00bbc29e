#pragma once
// The named animation sequences of a mesh (the data of its sequence-table
// node): ranges of key-track frames with a loop mode, texture-swap ranges and
// event ranges. A group record is followed directly by its child records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

struct AnimSequence {
  enum Type : uint32_t { kKeyRange = 1, kTextureSwap = 2, kEvent = 3, kGroup = 4 };
  enum LoopMode : uint32_t { kOnce = 0, kLoop = 1, kPingPong = 2, kLoopBackwards = 3, kOnceBackwards = 4 };
  static constexpr size_t kNameSize = 64;
  static constexpr size_t kRecordSize = 100;

  char name[kNameSize] = {};
  uint32_t type = kKeyRange;
  uint32_t loopMode = kOnce;
  uint32_t startFrame = 0;
  // Frames of the range; for a texture-swap range the variants it steps through.
  uint32_t frameCount = 0;
  float framesPerSecond = 0.0f;
  float duration = 0.0f;
  float cyclesPerSecond = 0.0f;
  // Group: the number of child records; event: its id; texture swap: the
  // instance's slot (all ones: none).
  uint32_t argument = 0;

  // The record itself when its type is t and n is 0; for a group its n-th
  // child of type t; otherwise null.
  const AnimSequence* FindChild(uint32_t t, uint32_t n) const;
  float WrapTime(float t) const { return WrapTimeByMode(t, loopMode); }
  // Play time t wrapped into this record's duration by loop mode `mode`.
  float WrapTimeByMode(float t, uint32_t mode) const;
  // For an event record: the nearest record before it, past the events that
  // directly precede it (the key range or the group it belongs to).
  const AnimSequence* FindEventReference() const;

 private:
  friend class AnimSequenceTable;
  // The table the record was read into, so groups reach their children.
  const AnimSequence* tableBegin_ = nullptr;
  const AnimSequence* tableEnd_ = nullptr;
};

class AnimSequenceTable {
 public:
  AnimSequenceTable() = default;
  // Records point into their own table, so a table is moved, never copied.
  AnimSequenceTable(const AnimSequenceTable&) = delete;
  AnimSequenceTable& operator=(const AnimSequenceTable&) = delete;
  AnimSequenceTable(AnimSequenceTable&&) = default;
  AnimSequenceTable& operator=(AnimSequenceTable&&) = default;

  // u32 count, then count 100-byte records. On failure the table is left empty.
  bool Read(ByteReader& reader);
  static void Write(ByteWriter& writer, const std::vector<AnimSequence>& records);

  // First record whose name equals name, case ignored; null for a null name.
  const AnimSequence* Find(const char* name) const;
  const std::vector<AnimSequence>& Records() const { return records_; }

 private:
  std::vector<AnimSequence> records_;
};
