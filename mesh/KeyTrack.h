#pragma once
// Keyframe animation of one transform: position, rotation, matrix and weight
// keys sampled at a time in seconds. Mesh files carry their tracks in a
// KeyTrackList; texture files carry single tracks for animated textures.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/Orientation.h"

// Every key starts with its time and 1 / (next key's time - its time), so the
// sampler multiplies instead of dividing.
struct PositionKey {
  float time;
  float inverseInterval;
  float x, y, z;
};
struct RotationKey {
  float time;
  float inverseInterval;
  float x, y, z, w;
};
struct MatrixKey {
  float time;
  float inverseInterval;
  float m[9];
};
struct WeightKey {
  float time;
  float inverseInterval;
  float start;  // weight at the start of the key's interval
  float end;    // weight at its end
};
static_assert(sizeof(PositionKey) == 20 && sizeof(RotationKey) == 24 && sizeof(MatrixKey) == 44 &&
              sizeof(WeightKey) == 16);

class KeyTrack {
 public:
  static constexpr size_t kNameSize = 64;
  static constexpr size_t kHeadSize = 76;
  // The head and four empty key counts.
  static constexpr size_t kMinSerializedSize = kHeadSize + 16;

  // Where a time falls in a key array. A single key (before the first, after
  // the last) has before == after and fraction 0.
  struct KeySpan {
    bool found = false;
    uint32_t before = 0;
    uint32_t after = 0;
    float fraction = 0.0f;
  };

  KeyTrack();

  // Reads one serialized track; on failure the track is left empty.
  bool Read(ByteReader& reader);
  // Recomputes the length, then writes the serialized form.
  void Write(ByteWriter& writer);
  size_t GetSerializedSize() const;

  void Sample(float time, COrientation& out) const;
  float SampleWeight(float time) const;
  // The search of the matrix keys.
  KeySpan FindKeys(float time) const;
  bool HasFadeKeys() const;
  float GetMaxMatrixElement() const;

  const char* GetName() const { return name_; }
  void SetName(const char* name);
  float GetLength() const { return length_; }
  float GetFramesPerSecond() const { return framesPerSecond_; }
  float GetSecondsPerFrame() const { return secondsPerFrame_; }
  // Sets frames per second and its inverse together.
  void SetFramesPerSecond(float framesPerSecond);
  bool GetSnapToFrame() const { return snapToFrame_ != 0; }
  void SetSnapToFrame(uint8_t snap) { snapToFrame_ = snap; }

  std::vector<PositionKey>& PositionKeys() { return positionKeys_; }
  std::vector<RotationKey>& RotationKeys() { return rotationKeys_; }
  std::vector<MatrixKey>& MatrixKeys() { return matrixKeys_; }
  std::vector<WeightKey>& WeightKeys() { return weightKeys_; }
  const std::vector<PositionKey>& PositionKeys() const { return positionKeys_; }
  const std::vector<RotationKey>& RotationKeys() const { return rotationKeys_; }
  const std::vector<MatrixKey>& MatrixKeys() const { return matrixKeys_; }
  const std::vector<WeightKey>& WeightKeys() const { return weightKeys_; }

 private:
  float SnapTime(float time) const;

  char name_[kNameSize];
  float length_ = 0.0f;
  float framesPerSecond_ = 0.0f;
  float secondsPerFrame_ = 0.0f;
  uint8_t snapToFrame_ = 0;
  std::vector<PositionKey> positionKeys_;
  std::vector<RotationKey> rotationKeys_;
  std::vector<MatrixKey> matrixKeys_;
  std::vector<WeightKey> weightKeys_;
};

class KeyTrackList {
 public:
  static constexpr uint32_t kVersion = 1;

  // Reads version, count and the tracks back to back; on failure the list is
  // left empty.
  bool Read(ByteReader& reader);
  void Write(ByteWriter& writer);
  size_t GetSerializedSize() const;

  float GetMaxScale() const;
  bool HasFadeKeys() const;
  void Free();

  uint32_t GetVersion() const { return version_; }
  std::vector<KeyTrack>& Tracks() { return tracks_; }
  const std::vector<KeyTrack>& Tracks() const { return tracks_; }

 private:
  uint32_t version_ = kVersion;
  std::vector<KeyTrack> tracks_;
};
