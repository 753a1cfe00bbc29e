// Feeds fuzz input to the key-track and sequence-table readers and uses what
// they accept: no read, sample or lookup may leave its data.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "mesh/AnimSequence.h"
#include "mesh/KeySequenceXForm.h"
#include "mesh/KeyTrack.h"

namespace {

// Byte 0 modulo 3 picks the reader: 0 a track list, 1 a single track, 2 a sequence table, so a
// first byte of 5 reads a table. The bytes after it go to that reader, and a refusal ends the run.
// These times, from negative to far beyond the short ones, drive both the track sampling and the
// sequence playback.
constexpr float kTimes[] = {-1.0f, 0.0f, 0.04f, 0.5f, 1.0f, 2.5f, 100.0f};

void UseTrack(KeyTrack& track) {
  COrientation out;
  for (uint8_t snap = 0; snap < 2; ++snap) {
    track.SetSnapToFrame(snap);
    for (float time : kTimes) {
      track.Sample(time, out);
      track.SampleWeight(time);
    }
  }
  track.HasFadeKeys();
  track.GetMaxMatrixElement();
}

void FuzzTrackList(ByteReader& reader) {
  KeyTrackList list;
  if (!list.Read(reader)) return;
  for (KeyTrack& track : list.Tracks()) UseTrack(track);
  list.GetMaxScale();
  list.HasFadeKeys();
  ByteWriter writer;
  list.Write(writer);
  // Write and GetSerializedSize must agree on the byte count, here for tracks that UseTrack has
  // left with snap set to 1.
  if (writer.Size() != list.GetSerializedSize()) __builtin_trap();
}

void FuzzTrack(ByteReader& reader) {
  KeyTrack track;
  if (track.Read(reader)) UseTrack(track);
}

void FuzzSequenceTable(ByteReader& reader) {
  AnimSequenceTable table;
  if (!table.Read(reader)) return;
  // Declared after table, so it is destroyed before the records that Start is given pointers to.
  CKeySequenceXForm play;
  for (const AnimSequence& record : table.Records()) {
    table.Find(record.name);
    for (uint32_t type = 1; type <= 4; ++type) {
      for (uint32_t n = 0; n < 3; ++n) record.FindChild(type, n);
    }
    record.FindEventReference();
    for (float time : kTimes) {
      record.WrapTime(time);
      play.Start(&record, time, 1.0f);
      play.GetEventWeight(record.argument);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte, size - 1 would wrap to the largest size_t.
  if (size == 0) return 0;
  ByteReader reader(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: FuzzTrackList(reader); break;
    case 1: FuzzTrack(reader); break;
    default: FuzzSequenceTable(reader); break;
  }
  return 0;
}
