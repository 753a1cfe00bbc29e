/*
 * Samples a smooth camera path through timed keys and records it as a key track. The curve is
 * evaluated separately for the camera's position and for the point it looks at, and a function
 * chosen by the caller turns each sample into a node frame. Times count from zero, so the track
 * begins there whatever the first key's time.
 */
#include "tools/content/CameraFlight.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/content/SourceText.h"

namespace {

// Catmull-Rom through the points, the end points standing in for their
// missing neighbours.
TVector Spline(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& p3, float u) {
  // At u = 0 the terms reduce to p1 and at u = 1 to p2, so the curve passes through both; p0 and
  // p3 only shape the slopes.
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

}  // namespace

std::vector<CameraKey> ReadCameraKeys(const std::vector<std::string>& lines) {
  std::vector<CameraKey> keys;
  for (const std::string& line : lines) {
    const std::vector<float> n = SourceNumbers(line, 7);
    keys.push_back({n[0], TVector(n[1], n[2], n[3]), TVector(n[4], n[5], n[6])});
  }
  return keys;
}

CameraKey CameraKeyAt(const std::vector<CameraKey>& keys, float t) {
  // Stops with i + 1 still a valid key. With keys at 0, 2 and 5 seconds, t = 2 selects the second
  // segment at u = 0, and t = 6 stays there with u held at 1.
  size_t i = 0;
  while (i + 2 < keys.size() && t >= keys[i + 1].time) ++i;
  const CameraKey& a = keys[i];
  const CameraKey& b = keys[i + 1];
  const CameraKey& before = keys[i > 0 ? i - 1 : i];
  const CameraKey& after = keys[std::min(i + 2, keys.size() - 1)];
  // Neighbouring keys need different times, as their distance is the divisor.
  const float u = std::clamp((t - a.time) / (b.time - a.time), 0.0f, 1.0f);
  return {t, Spline(before.position, a.position, b.position, after.position, u),
          Spline(before.target, a.target, b.target, after.target, u)};
}

COrientation ViewFrameLookingAt(const CameraKey& key) {
  COrientation frame;
  frame.SetIdentity();
  frame.position = key.position;
  frame.TurnTowards(key.target, true);
  return frame;
}

uint32_t CameraFlightFrames(const std::vector<CameraKey>& keys, float framesPerSecond) {
  // Rounds to the nearest frame: a last key at 3.5 seconds and 30 frames a second give 105.
  return keys.empty() ? 0u : static_cast<uint32_t>(std::lround(keys.back().time * framesPerSecond));
}

KeyTrackList CameraFlightTrack(const std::vector<CameraKey>& keys, float framesPerSecond, CameraNodeFrame frameOf,
                               const std::string& name) {
  const uint32_t frames = CameraFlightFrames(keys, framesPerSecond);
  KeyTrackList list;
  KeyTrack& track = list.Tracks().emplace_back();
  track.SetName(name.c_str());
  track.SetFramesPerSecond(framesPerSecond);
  // Both ends are included, so 105 frames produce 106 keys.
  for (uint32_t f = 0; f <= frames; ++f) {
    const float time = static_cast<float>(f) / framesPerSecond;
    // The last key has no successor and so no interval to invert; it gets 0.
    const float inverseInterval = f < frames ? framesPerSecond : 0.0f;
    const COrientation frame = frameOf(CameraKeyAt(keys, time));
    MatrixKey key{time, inverseInterval, {}};
    std::copy(std::begin(frame.matrix.m), std::end(frame.matrix.m), key.m);
    track.MatrixKeys().push_back(key);
    track.PositionKeys().push_back({time, inverseInterval, frame.position.x, frame.position.y, frame.position.z});
  }
  return list;
}
