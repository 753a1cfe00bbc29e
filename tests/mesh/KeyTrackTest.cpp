/*
 * Checks key tracks, which animate a position, a rotation, a matrix and a weight through four
 * independent key arrays, and the lists that hold such tracks. The small helpers build keys with a
 * stored inverse interval, which sampling multiplies by the elapsed time instead of dividing. One
 * group of tests pins the byte layout and the refusal of damaged data, another samples tracks at,
 * between and outside their keys. The list tests cover round trips, queries over several tracks
 * and bad counts.
 */
#include "mesh/KeyTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/Quaternion.h"
#include "platform/DebugSink.h"

namespace {

constexpr float kPi = 3.14159265f;

// The inverse is one over the time to the next key, for example 0.5 for keys at 0 and 2. The tests
// give 0 where no next key follows.
PositionKey Position(float time, float inverse, float x, float y, float z) { return {time, inverse, x, y, z}; }

RotationKey RotationAboutZ(float time, float inverse, float angle) {
  TQuaternion q;
  q.FromAxisAngle(TVector(0, 0, 1), angle);
  return {time, inverse, q.x, q.y, q.z, q.w};
}

MatrixKey Diagonal(float time, float inverse, float a, float b, float c) {
  // The nine floats are a 3 x 3 matrix with a, b and c on its diagonal, which stretch x, y and z.
  return {time, inverse, {a, 0, 0, 0, b, 0, 0, 0, c}};
}

void ExpectVector(const TVector& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

KeyTrack FullTrack() {
  KeyTrack track;
  track.SetName("Bip01 Spine");
  track.SetFramesPerSecond(30.0f);
  // Each array ends at a different time, 2, 1, 0.5 and 3.5, so the length of the track has to be
  // taken from the weight keys, the last array.
  track.PositionKeys() = {Position(0, 0.5f, 0, 0, 0), Position(2, 0, 2, 0, 0)};
  track.RotationKeys() = {RotationAboutZ(0, 1, 0), RotationAboutZ(1, 0, kPi / 2)};
  track.MatrixKeys() = {Diagonal(0.5f, 0, 1, 1, 1)};
  track.WeightKeys() = {{0, 1 / 3.5f, 1, 0}, {3.5f, 0, 0.5f, 0.5f}};
  return track;
}

std::vector<uint8_t> Serialize(KeyTrack& track) {
  ByteWriter writer;
  track.Write(writer);
  return writer.Take();
}

TEST(KeyTrackTest, SerializedLayoutAndRoundTrip) {
  KeyTrack track = FullTrack();
  const std::vector<uint8_t> bytes = Serialize(track);
  ASSERT_EQ(bytes.size(), track.GetSerializedSize());
  // After the head each array is a 32-bit count followed by its keys: two of 20 bytes, two of 24,
  // one of 44 and two of 16. Adding a field to a key changes these figures and the file format
  // with them.
  ASSERT_EQ(bytes.size(), 76u + (4 + 40) + (4 + 48) + (4 + 44) + (4 + 32));

  // The 76-byte head: name, the recomputed length (the latest last key over
  // the four arrays), frames per second and its inverse.
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data()), "Bip01 Spine");
  // The name field takes 64 bytes, so the three floats start there and the first count follows at
  // 76.
  ByteReader head(bytes.data() + 64, bytes.size() - 64);
  EXPECT_FLOAT_EQ(head.F32(), 3.5f);
  EXPECT_FLOAT_EQ(head.F32(), 30.0f);
  EXPECT_FLOAT_EQ(head.F32(), 1.0f / 30.0f);
  EXPECT_EQ(head.U32(), 2u);  // position key count at offset 76
  EXPECT_FLOAT_EQ(track.GetLength(), 3.5f);

  ByteReader reader(bytes.data(), bytes.size());
  KeyTrack read;
  // Set before reading so that the check below proves Read resets the flag and does not just leave
  // the default.
  read.SetSnapToFrame(1);
  ASSERT_TRUE(read.Read(reader));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_STREQ(read.GetName(), "Bip01 Spine");
  EXPECT_FALSE(read.GetSnapToFrame());  // not stored
  EXPECT_FLOAT_EQ(read.GetSecondsPerFrame(), 1.0f / 30.0f);
  ASSERT_EQ(read.PositionKeys().size(), 2u);
  ASSERT_EQ(read.RotationKeys().size(), 2u);
  ASSERT_EQ(read.MatrixKeys().size(), 1u);
  ASSERT_EQ(read.WeightKeys().size(), 2u);
  EXPECT_EQ(std::memcmp(read.RotationKeys().data(), track.RotationKeys().data(), 2 * sizeof(RotationKey)), 0);
  EXPECT_EQ(std::memcmp(read.MatrixKeys().data(), track.MatrixKeys().data(), sizeof(MatrixKey)), 0);
  // Writing the track that was read must give the same bytes, which covers the fields not compared
  // one by one.
  EXPECT_EQ(Serialize(read), bytes);
}

TEST(KeyTrackTest, SerializedSizeFormula) {
  KeyTrack track;
  track.PositionKeys().resize(2);
  track.WeightKeys().resize(1);
  // The head is 76 bytes and the four counts take 16 even when arrays are empty. Two position keys
  // add 40 and one weight key 16, which makes 148.
  EXPECT_EQ(track.GetSerializedSize(), 148u);
}

TEST(KeyTrackTest, TruncatedOrCorruptTracksAreRefused) {
  KeyTrack source = FullTrack();
  const std::vector<uint8_t> bytes = Serialize(source);
  // The cuts fall at nothing at all, one byte short of the head, one short of the first count, one
  // short of the position keys and one short of the whole track.
  for (size_t size : {size_t{0}, size_t{75}, size_t{79}, size_t{80 + 39}, bytes.size() - 1}) {
    platform::DebugCapture capture;
    ByteReader reader(bytes.data(), size);
    // The track starts full, so the empty arrays below show that a failed read drops the old keys
    // too.
    KeyTrack track = FullTrack();
    EXPECT_FALSE(track.Read(reader)) << size;
    EXPECT_TRUE(capture.Contains("KeyTrack: track")) << size;
    EXPECT_FALSE(reader.Ok());
    EXPECT_TRUE(track.PositionKeys().empty());  // never half-filled
    EXPECT_TRUE(track.WeightKeys().empty());
  }

  std::vector<uint8_t> huge = bytes;
  // The product is 0x140000000, which 32-bit arithmetic would cut to 0x40000000. The size check
  // must therefore work on the full value or on the bytes left.
  const uint32_t count = 0x10000000u;  // 20 x count overflows 32 bits
  std::memcpy(huge.data() + 76, &count, 4);
  ByteReader hugeReader(huge.data(), huge.size());
  KeyTrack track;
  platform::DebugCapture capture;
  EXPECT_FALSE(track.Read(hugeReader));
  EXPECT_TRUE(capture.Contains("runs past the end of its data\n"));
  capture.Clear();

  std::vector<uint8_t> unterminated = bytes;
  // Fills the whole name field, so there is no NUL within its 64 bytes.
  std::memset(unterminated.data(), 'A', 64);
  ByteReader nameReader(unterminated.data(), unterminated.size());
  EXPECT_FALSE(track.Read(nameReader));
  EXPECT_EQ(capture.Text(), "KeyTrack: track name is not terminated\n");
}

TEST(KeyTrackTest, EmptyTrackSamplesIdentityAndFullWeight) {
  KeyTrack track;
  COrientation out;
  // A value other than the default, so that Sample has to overwrite it to give the identity.
  out.position.Set(5, 5, 5);
  track.Sample(1.0f, out);
  EXPECT_TRUE(out.IsIdentity());
  EXPECT_FLOAT_EQ(track.SampleWeight(1.0f), 1.0f);
  EXPECT_FALSE(track.FindKeys(1.0f).found);
}

TEST(KeyTrackTest, PositionSamplingTable) {
  KeyTrack track;
  track.PositionKeys() = {Position(0, 0.5f, 0, 0, 0), Position(2, 0, 2, 0, 0)};
  const struct {
    float time;
    // Times before the first key and after the last hold the nearest key: -1 gives 0 and 3 gives
    // 2. Between them 0.5 x the stored inverse 0.5 is a fraction of 0.25, and a quarter of the way
    // to x = 2 is 0.5.
    float x;
  } cases[] = {{-1, 0}, {0, 0}, {0.5f, 0.5f}, {1.5f, 1.5f}, {2, 2}, {3, 2}};
  for (const auto& c : cases) {
    COrientation out;
    track.Sample(c.time, out);
    EXPECT_NEAR(out.position.x, c.x, 1e-6f) << c.time;
    // Arrays without keys contribute nothing: the rotation stays the identity.
    EXPECT_EQ(std::memcmp(out.matrix.m, TMatrix().m, sizeof(out.matrix.m)), 0);
  }

  KeyTrack single;
  // With one key there is no pair to blend, and the key holds at every time.
  single.PositionKeys() = {Position(2, 0, 1, 2, 3)};
  for (float time : {-5.0f, 2.0f, 9.0f}) {
    COrientation out;
    single.Sample(time, out);
    ExpectVector(out.position, 1, 2, 3);
  }
}

TEST(KeyTrackTest, BisectionFindsTheRightPairInLongArrays) {
  KeyTrack track;
  // Nine keys one second apart make the expected index simply the whole part of the time. 3.0
  // falls exactly on a key and must pick it as the first of the pair, with fraction 0.
  for (int i = 0; i < 9; ++i) {
    track.MatrixKeys().push_back(Diagonal(static_cast<float>(i), 1.0f, static_cast<float>(i), 1, 1));
  }
  for (float time : {0.25f, 1.5f, 3.0f, 4.75f, 6.5f, 7.999f}) {
    const KeyTrack::KeySpan span = track.FindKeys(time);
    ASSERT_TRUE(span.found);
    EXPECT_EQ(span.before, static_cast<uint32_t>(std::floor(time))) << time;
    EXPECT_EQ(span.after, span.before + 1);
    EXPECT_NEAR(span.fraction, time - std::floor(time), 1e-5f);
  }
  // Past the last key both ends of the span are that key, so a caller can blend without a special
  // case.
  const KeyTrack::KeySpan last = track.FindKeys(8.5f);
  EXPECT_TRUE(last.found);
  EXPECT_EQ(last.before, 8u);
  EXPECT_EQ(last.after, 8u);
  // A stored inverse interval that overshoots is clamped to the second key.
  track.MatrixKeys()[2].inverseInterval = 10.0f;
  // Half a second times the altered inverse is 5, which would extrapolate far past the second key
  // without the clamp.
  EXPECT_FLOAT_EQ(track.FindKeys(2.5f).fraction, 1.0f);
}

TEST(KeyTrackTest, SnapToFrameRoundsToWholeFrames) {
  KeyTrack track;
  track.SetFramesPerSecond(10.0f);
  track.PositionKeys() = {Position(0, 10, 0, 0, 0), Position(0.1f, 0, 1, 0, 0)};
  // At 10 frames a second, 0.04 is frame 0.4 and rounds to 0, while 0.06 is frame 0.6 and rounds
  // to 1, the second key. With snapping off, 0.06 x 10 gives the plain fraction 0.6.
  track.SetSnapToFrame(1);
  COrientation out;
  track.Sample(0.04f, out);
  EXPECT_NEAR(out.position.x, 0.0f, 1e-6f);
  track.Sample(0.06f, out);
  EXPECT_NEAR(out.position.x, 1.0f, 1e-6f);
  track.SetSnapToFrame(0);
  track.Sample(0.06f, out);
  EXPECT_NEAR(out.position.x, 0.6f, 1e-5f);
}

TEST(KeyTrackTest, RotationKeysSlerp) {
  KeyTrack track;
  // A quarter turn over one second. Blending the quaternions along the arc keeps the speed even,
  // so half the time is half the angle.
  track.RotationKeys() = {RotationAboutZ(0, 1, 0), RotationAboutZ(1, 0, kPi / 2)};
  COrientation out;
  track.Sample(0.5f, out);
  // Halfway is a 45 degree turn: the first axis points between x and y.
  const float h = std::sqrt(0.5f);
  ExpectVector(out.GetAxis(0), h, h, 0);
  ExpectVector(out.GetAxis(2), 0, 0, 1);
  track.Sample(1.0f, out);
  ExpectVector(out.GetAxis(0), 0, 1, 0);
  ExpectVector(out.position, 0, 0, 0);
}

TEST(KeyTrackTest, MatrixKeysApplyAfterTheRotation) {
  KeyTrack track;
  track.RotationKeys() = {RotationAboutZ(0, 0, kPi / 2)};
  track.MatrixKeys() = {Diagonal(0, 1, 2, 1, 1), Diagonal(1, 0, 4, 1, 1)};
  COrientation out;
  track.Sample(0.0f, out);
  // (1, 0, 0) turns onto y first, so the x stretch of the key leaves it alone.
  ExpectVector(out.TransformPoint(TVector(1, 0, 0)), 0, 1, 0);
  // The rotation takes y to -x, and the key then stretches that by 2. In the other order the
  // stretch would miss the point and the result would be -1.
  ExpectVector(out.TransformPoint(TVector(0, 1, 0)), -2, 0, 0);
  track.Sample(0.5f, out);  // element-wise halfway: stretch 3
  ExpectVector(out.TransformPoint(TVector(0, 1, 0)), -3, 0, 0);
  EXPECT_FLOAT_EQ(track.GetMaxMatrixElement(), 4.0f);
}

TEST(KeyTrackTest, WeightSampling) {
  KeyTrack track;
  // The fields are time, inverse, start weight and end weight. The first key fades from 1 to 0
  // over its second, and at exactly 1.0 the next key takes over with its own start of 1.
  track.WeightKeys() = {{0, 1, 1, 0}, {1, 0, 1, 1}};
  const struct {
    float time;
    float weight;
  } cases[] = {{-1, 1}, {0, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(track.SampleWeight(c.time), c.weight, 1e-6f) << c.time;

  // The weight runs to a key's own end weight, then jumps to the next start.
  KeyTrack jump;
  jump.WeightKeys() = {{0, 1, 0, 0.5f}, {1, 0, 1, 1}};
  // 0.999 of the way from 0 to 0.5 is 0.4995. The next key's start weight of 1 has no influence
  // until its time is reached.
  EXPECT_NEAR(jump.SampleWeight(0.999f), 0.4995f, 1e-4f);
  EXPECT_FLOAT_EQ(jump.SampleWeight(1.0f), 1.0f);
}

TEST(KeyTrackTest, FadeKeyDetection) {
  const struct {
    float start;
    float end;
    // A key counts as a fade when its weight changes or rests at a partial value such as 0.5.
    // Constant 0, constant 1 and constant 2 do not count. A difference of 0.005 from 1 is
    // tolerated, one of 0.02 is not.
    bool fade;
  } cases[] = {{0, 1, true}, {0, 0, false}, {1, 1, false}, {2, 2, false}, {0.5f, 0.5f, true},
               {1.005f, 1.005f, false}, {0.995f, 0.995f, false}, {1, 1.02f, true}};
  for (const auto& c : cases) {
    KeyTrack track;
    track.WeightKeys() = {{0, 0, c.start, c.end}};
    EXPECT_EQ(track.HasFadeKeys(), c.fade) << c.start << " " << c.end;
  }
  KeyTrack switching;
  switching.WeightKeys() = {{0, 1, 0, 0}, {1, 0, 1, 1}};
  // Jumping from 0 to 1 between keys is switching on, not fading, as neither key has a partial or
  // changing weight.
  EXPECT_FALSE(switching.HasFadeKeys());
}

TEST(KeyTrackListTest, RoundTripAndQueries) {
  KeyTrackList list;
  EXPECT_EQ(list.GetVersion(), 1u);
  EXPECT_EQ(list.GetSerializedSize(), 8u);
  list.Tracks().push_back(FullTrack());
  KeyTrack scaled;
  scaled.SetName("scaled");
  // The negative element shows that the largest scale is taken by magnitude: -3 is reported as 3.
  scaled.MatrixKeys() = {Diagonal(0, 0, -3, 1, 1)};
  list.Tracks().push_back(scaled);

  ByteWriter writer;
  list.Write(writer);
  const std::vector<uint8_t> bytes = writer.Take();
  ASSERT_EQ(bytes.size(), list.GetSerializedSize());

  KeyTrackList read;
  ByteReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(read.Read(reader));
  ASSERT_EQ(read.Tracks().size(), 2u);
  EXPECT_STREQ(read.Tracks()[1].GetName(), "scaled");
  EXPECT_FLOAT_EQ(read.GetMaxScale(), 3.0f);
  EXPECT_TRUE(read.HasFadeKeys());
  // The fade came from the first track alone; the second has no weight keys, which counts as full
  // weight.
  read.Tracks()[0].WeightKeys().clear();
  EXPECT_FALSE(read.HasFadeKeys());
  read.Free();
  EXPECT_TRUE(read.Tracks().empty());
  // With no tracks left the scale falls back to 1, so callers can multiply by it without checking.
  EXPECT_FLOAT_EQ(read.GetMaxScale(), 1.0f);
}

TEST(KeyTrackListTest, RefusesCountsBeyondTheData) {
  KeyTrackList list;
  list.Tracks().resize(2);
  ByteWriter writer;
  list.Write(writer);
  std::vector<uint8_t> bytes = writer.Take();

  KeyTrackList read;
  // One track is put in first, so the empty list after the refusal shows that old contents are
  // cleared as well.
  read.Tracks().resize(1);
  {
    platform::DebugCapture capture;
    ByteReader reader(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(read.Read(reader));
    EXPECT_TRUE(capture.Contains("runs past the end of its data\n"));
    EXPECT_TRUE(read.Tracks().empty());
  }
  const uint32_t count = 0xFFFFFFFFu;
  // The count follows the 4-byte version. The exact text expected below shows that the list
  // refuses the count itself, before any track is read or room is made for it.
  std::memcpy(bytes.data() + 4, &count, 4);
  platform::DebugCapture capture;
  ByteReader reader(bytes.data(), bytes.size());
  EXPECT_FALSE(read.Read(reader));
  EXPECT_EQ(capture.Text(), "KeyTrackList: track list runs past the end of its data\n");
}

}  // namespace
