/*
 * Stores keyed position, rotation, matrix and weight channels and samples them at a given time.
 * Each channel is searched separately for the keys around the time, so channels may differ in key
 * count and spacing. A transform starts as identity, takes position and rotation, and is then
 * combined with the matrix keys; weights are sampled on their own. Reading and writing use the
 * same field order, and the size calculation has to agree with it.
 */
#include "mesh/KeyTrack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/Quaternion.h"

namespace {

// Bisection over keys in ascending time order. A time not later than the first
// key takes the first key; otherwise the pair around the time, or the last key.
template <typename Key>
KeyTrack::KeySpan FindSpan(const std::vector<Key>& keys, float t) {
  KeyTrack::KeySpan span;
  const uint32_t n = static_cast<uint32_t>(keys.size());
  if (n == 0) return span;
  if (t <= keys[0].time) {
    span.found = true;
    return span;
  }
  uint32_t lo = 0;
  uint32_t hi = n;
  uint32_t mid = n / 2;
  // On entry to each pass keys[lo] is not later than t, and keys[hi], if it exists, is later. For
  // keys at 0, 1, 2, 3 and t = 2.5, mid starts at 2 and the pair 2, 3 is found at once.
  while (mid < hi) {
    if (keys[mid].time > t) {
      hi = mid;
      mid = (mid + lo) / 2;
      continue;
    }
    // Must come before the next test, which reads keys[mid + 1].
    if (mid == n - 1) {
      span.found = true;
      span.before = span.after = mid;
      return span;
    }
    if (keys[mid + 1].time > t) {
      span.found = true;
      span.before = mid;
      span.after = mid + 1;
      // The inverse interval is stored data, so the clamp keeps a value that doesn't match the key
      // times from extrapolating.
      span.fraction = std::clamp((t - keys[mid].time) * keys[mid].inverseInterval, 0.0f, 1.0f);
      return span;
    }
    lo = mid + 1;
    mid = (hi + lo) / 2;
  }
  return span;
}

// Index of the key whose value stands at the span's fraction when no blend of
// the two is needed, or -1 when the two must be interpolated.
int ExactKey(const KeyTrack::KeySpan& span) {
  if (span.before == span.after || span.fraction == 0.0f) return static_cast<int>(span.before);
  if (span.fraction == 1.0f) return static_cast<int>(span.after);
  return -1;
}

void SamplePosition(const std::vector<PositionKey>& keys, float t, TVector& out) {
  const KeyTrack::KeySpan span = FindSpan(keys, t);
  // Without keys the output is left alone, so the identity set by Sample remains.
  if (!span.found) return;
  const int exact = ExactKey(span);
  if (exact >= 0) {
    out.Set(keys[exact].x, keys[exact].y, keys[exact].z);
    return;
  }
  const PositionKey& a = keys[span.before];
  const PositionKey& b = keys[span.after];
  const float f = span.fraction;
  out.Set(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

TQuaternion ToQuaternion(const RotationKey& key) {
  TQuaternion q;
  q.x = key.x;
  q.y = key.y;
  q.z = key.z;
  q.w = key.w;
  return q;
}

void SampleRotation(const std::vector<RotationKey>& keys, float t, TMatrix& out) {
  const KeyTrack::KeySpan span = FindSpan(keys, t);
  if (!span.found) return;
  const int exact = ExactKey(span);
  TQuaternion q;
  if (exact >= 0) {
    q = ToQuaternion(keys[exact]);
  } else {
    TQuaternion::Slerp(ToQuaternion(keys[span.before]), ToQuaternion(keys[span.after]), span.fraction, q);
  }
  q.ToMatrix(out);
}

template <typename Key>
void ReadKeys(ByteReader& reader, std::vector<Key>& keys) {
  const uint32_t count = reader.U32();
  // Also returns when an earlier read has failed, so KeyTrack::Read can read four channels in a
  // row and check once at the end. The division keeps a damaged count from causing a huge
  // allocation.
  if (!reader.Ok() || count > reader.Remaining() / sizeof(Key)) {
    reader.Fail();
    return;
  }
  keys.resize(count);
  reader.Read(keys.data(), count * sizeof(Key));
}

template <typename Key>
void WriteKeys(ByteWriter& writer, const std::vector<Key>& keys) {
  writer.U32(static_cast<uint32_t>(keys.size()));
  writer.Bytes(keys.data(), keys.size() * sizeof(Key));
}

template <typename Key>
void TakeLastTime(const std::vector<Key>& keys, float& length) {
  // Keys are in ascending time order, so the last one holds the channel's latest time.
  if (!keys.empty()) length = std::max(length, keys.back().time);
}

bool IsFadeWeight(float w) {
  const float fraction = w - std::floor(w);
  return fraction > 0.01f && fraction < 0.99f;
}

}  // namespace

KeyTrack::KeyTrack() { std::memset(name_, 0, sizeof(name_)); }

void KeyTrack::SetName(const char* name) {
  std::memset(name_, 0, sizeof(name_));
  // Longer names are cut to fit; the last byte stays zero from the memset, so the name is
  // terminated.
  std::strncpy(name_, name, kNameSize - 1);
}

void KeyTrack::SetFramesPerSecond(float framesPerSecond) {
  framesPerSecond_ = framesPerSecond;
  // A rate of 0 gives a frame length of 0 instead of dividing by zero.
  secondsPerFrame_ = framesPerSecond != 0.0f ? 1.0f / framesPerSecond : 0.0f;
}

// Resets this track first and fills a local one, which is moved in after everything has been read.
// A failed read therefore leaves a default track, not a half-filled one.
bool KeyTrack::Read(ByteReader& reader) {
  *this = KeyTrack();
  KeyTrack track;
  reader.Read(track.name_, kNameSize);
  track.length_ = reader.F32();
  track.framesPerSecond_ = reader.F32();
  track.secondsPerFrame_ = reader.F32();
  // Checked before the name is used as a string, since the message further down prints it.
  if (reader.Ok() && std::memchr(track.name_, 0, kNameSize) == nullptr) {
    DebugPrintf("KeyTrack: track name is not terminated\n");
    reader.Fail();
    return false;
  }
  ReadKeys(reader, track.positionKeys_);
  ReadKeys(reader, track.rotationKeys_);
  ReadKeys(reader, track.matrixKeys_);
  ReadKeys(reader, track.weightKeys_);
  if (!reader.Ok()) {
    DebugPrintf("KeyTrack: track \"%.63s\" runs past the end of its data\n", track.name_);
    return false;
  }
  *this = std::move(track);
  return true;
}

// Not const: the length is recomputed from the last keys, so edits to the keys reach the written
// header.
void KeyTrack::Write(ByteWriter& writer) {
  length_ = 0.0f;
  TakeLastTime(positionKeys_, length_);
  TakeLastTime(rotationKeys_, length_);
  TakeLastTime(matrixKeys_, length_);
  TakeLastTime(weightKeys_, length_);
  writer.Bytes(name_, kNameSize);
  writer.F32(length_);
  writer.F32(framesPerSecond_);
  writer.F32(secondsPerFrame_);
  WriteKeys(writer, positionKeys_);
  WriteKeys(writer, rotationKeys_);
  WriteKeys(writer, matrixKeys_);
  WriteKeys(writer, weightKeys_);
}

size_t KeyTrack::GetSerializedSize() const {
  return kMinSerializedSize + positionKeys_.size() * sizeof(PositionKey) +
         rotationKeys_.size() * sizeof(RotationKey) + matrixKeys_.size() * sizeof(MatrixKey) +
         weightKeys_.size() * sizeof(WeightKey);
}

float KeyTrack::SnapTime(float time) const {
  if (!snapToFrame_) return time;
  // Rounds to the nearest frame: at 30 fps, 0.06 seconds gives floor(1.8 + 0.5) = 2, which is
  // 0.0667 seconds.
  return std::floor(time * framesPerSecond_ + 0.5f) * secondsPerFrame_;
}

KeyTrack::KeySpan KeyTrack::FindKeys(float time) const { return FindSpan(matrixKeys_, time); }

void KeyTrack::Sample(float time, COrientation& out) const {
  const float t = SnapTime(time);
  // Channels without keys leave their part of out untouched, so this supplies their default and
  // clears what the caller had there.
  out.SetIdentity();
  SamplePosition(positionKeys_, t, out.position);
  SampleRotation(rotationKeys_, t, out.matrix);

  const KeySpan span = FindKeys(t);
  if (!span.found) return;
  TMatrix k;
  const int exact = ExactKey(span);
  if (exact >= 0) {
    std::memcpy(k.m, matrixKeys_[exact].m, sizeof(k.m));
  } else {
    const float* a = matrixKeys_[span.before].m;
    const float* b = matrixKeys_[span.after].m;
    // Blends element by element, which suits matrices holding scale; unlike the slerped rotation,
    // the result is not kept orthonormal.
    for (int i = 0; i < 9; ++i) k.m[i] = a[i] + (b[i] - a[i]) * span.fraction;
  }
  out.matrix.Multiply(k, out.matrix);
}

// Each key carries its own start and end value, and the blend runs between those two, not towards
// the next key. With start 0, end 0.5 and a next key starting at 1, halfway gives 0.25, and the
// weight jumps to 1 when the next key is reached. A track without weight keys has full weight.
float KeyTrack::SampleWeight(float time) const {
  const KeySpan span = FindSpan(weightKeys_, SnapTime(time));
  if (!span.found) return 1.0f;
  const WeightKey& key = weightKeys_[span.before];
  const float f = span.fraction;
  if (f < 0.0f || f == 0.0f) return key.start;
  if (f >= 1.0f) return weightKeys_[span.after].start;
  return key.start + (key.end - key.start) * f;
}

bool KeyTrack::HasFadeKeys() const {
  for (const WeightKey& key : weightKeys_) {
    // The last test catches a change between two whole weights, such as 0 to 1, which passes
    // through partial values although neither end is one.
    if (IsFadeWeight(key.start) || IsFadeWeight(key.end) || std::fabs(key.start - key.end) > 0.01f) return true;
  }
  return false;
}

float KeyTrack::GetMaxMatrixElement() const {
  // Starting at 1 means that tracks without matrix keys, or with smaller elements, report 1.
  float largest = 1.0f;
  for (const MatrixKey& key : matrixKeys_) {
    for (float element : key.m) largest = std::max(largest, std::fabs(element));
  }
  return largest;
}

// The old tracks are freed before anything is read, so the list is empty after a failure. Tracks
// and version are stored once every track has been read.
bool KeyTrackList::Read(ByteReader& reader) {
  Free();
  const uint32_t version = reader.U32();
  const uint32_t count = reader.U32();
  // Even a track without keys takes kMinSerializedSize bytes, which bounds how many can follow.
  if (!reader.Ok() || count > reader.Remaining() / KeyTrack::kMinSerializedSize) {
    DebugPrintf("KeyTrackList: track list runs past the end of its data\n");
    reader.Fail();
    return false;
  }
  std::vector<KeyTrack> tracks(count);
  for (KeyTrack& track : tracks) {
    if (!track.Read(reader)) return false;
  }
  version_ = version;
  tracks_ = std::move(tracks);
  return true;
}

void KeyTrackList::Write(ByteWriter& writer) {
  writer.U32(version_);
  writer.U32(static_cast<uint32_t>(tracks_.size()));
  // Writing updates each track's length, which is why neither the loop variable nor this method is
  // const.
  for (KeyTrack& track : tracks_) track.Write(writer);
}

size_t KeyTrackList::GetSerializedSize() const {
  // The 8 bytes are the version and the track count.
  size_t size = 8;
  for (const KeyTrack& track : tracks_) size += track.GetSerializedSize();
  return size;
}

float KeyTrackList::GetMaxScale() const {
  float largest = 1.0f;
  for (const KeyTrack& track : tracks_) largest = std::max(largest, track.GetMaxMatrixElement());
  return largest;
}

bool KeyTrackList::HasFadeKeys() const {
  return std::any_of(tracks_.begin(), tracks_.end(), [](const KeyTrack& track) { return track.HasFadeKeys(); });
}

void KeyTrackList::Free() {
  tracks_.clear();
}
