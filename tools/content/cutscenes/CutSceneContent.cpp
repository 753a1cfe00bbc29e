#include "tools/content/cutscenes/CutSceneContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "framework/ByteWriter.h"
#include "framework/Orientation.h"
#include "level/CutScene.h"
#include "mesh/AnimSequence.h"
#include "tools/content/Model.h"
#include "tools/content/output/ContentOutput.h"

namespace {

constexpr const char* kSource = "tools/content/cutscenes/bonvoyage.txt";
// The camera is sampled at every frame of the track, and the scene snaps its
// tracks to whole frames: 30 a second keep the flight smooth.
constexpr float kKeysPerSecond = 30.0f;
// The first word of a camera node's data that marks a cut scene's camera.
constexpr uint32_t kSceneCameraKind = 1;

struct CameraKey {
  float time;
  TVector position;
  TVector target;
};

std::vector<CameraKey> ReadKeys(const SourceSection& scene) {
  std::vector<CameraKey> keys;
  for (const std::string& line : scene.All("Key")) {
    const std::vector<float> n = SourceNumbers(line, 7);
    keys.push_back({n[0], TVector(n[1], n[2], n[3]), TVector(n[4], n[5], n[6])});
  }
  return keys;
}

// Catmull-Rom through the points, the end points standing in for their
// missing neighbours, so the camera passes every key without a kink.
TVector Spline(const TVector& p0, const TVector& p1, const TVector& p2, const TVector& p3, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

// Position and looked-at point at time t (keys in time order, at least two).
CameraKey KeyAt(const std::vector<CameraKey>& keys, float t) {
  size_t i = 0;
  while (i + 2 < keys.size() && t >= keys[i + 1].time) ++i;
  const CameraKey& a = keys[i];
  const CameraKey& b = keys[i + 1];
  const CameraKey& before = keys[i > 0 ? i - 1 : i];
  const CameraKey& after = keys[std::min(i + 2, keys.size() - 1)];
  const float u = std::clamp((t - a.time) / (b.time - a.time), 0.0f, 1.0f);
  return {t, Spline(before.position, a.position, b.position, after.position, u),
          Spline(before.target, a.target, b.target, after.target, u)};
}

// The scene turns a camera node's frame into its camera's: the camera looks
// along minus the node's second axis, its left is the node's first axis.
COrientation NodeFrameLookingAt(const CameraKey& key) {
  COrientation camera;
  camera.SetIdentity();
  camera.position = key.position;
  camera.TurnTowards(key.target, true);
  COrientation node = camera;
  node.matrix.SetRow(0, camera.GetAxis(1));
  node.matrix.SetRow(1, camera.GetAxis(0) * -1.0f);
  return node;
}

// The rig's track: a position and a matrix key at every frame.
KeyTrackList RigTrack(const std::vector<CameraKey>& keys, uint32_t frames) {
  KeyTrackList list;
  KeyTrack& track = list.Tracks().emplace_back();
  track.SetName("camera");
  track.SetFramesPerSecond(kKeysPerSecond);
  for (uint32_t f = 0; f <= frames; ++f) {
    const float time = static_cast<float>(f) / kKeysPerSecond;
    const float inverseInterval = f < frames ? kKeysPerSecond : 0.0f;
    const COrientation frame = NodeFrameLookingAt(KeyAt(keys, time));
    MatrixKey key{time, inverseInterval, {}};
    std::copy(std::begin(frame.matrix.m), std::end(frame.matrix.m), key.m);
    track.MatrixKeys().push_back(key);
    track.PositionKeys().push_back({time, inverseInterval, frame.position.x, frame.position.y, frame.position.z});
  }
  return list;
}

// The camera node at the rig's origin: its kind, view angle, near and far planes.
MeshWriterNode SceneCameraNode(const std::vector<float>& lens) {
  ByteWriter w;
  w.U32(kSceneCameraKind);
  for (float v : lens) w.F32(v);
  MeshWriterNode node;
  node.type = kCameraNodeType;
  node.data = w.Take();
  return node;
}

bool WriteScene(const std::vector<SourceSection>& sections, ContentOutput& out) {
  const SourceSection& scene = sections.front();
  const std::vector<CameraKey> keys = ReadKeys(scene);
  Model model(scene.Get("File"));
  if (keys.size() < 2 || !model.Read(sections)) return false;
  const auto frames = static_cast<uint32_t>(std::lround(keys.back().time * kKeysPerSecond));
  ModelPart& rig = model.Part("camera");
  rig.nodes.push_back(SceneCameraNode(SourceNumbers(scene.Get("Lens"), 3)));
  rig.keyTracks = RigTrack(keys, frames);
  model.Parts().front().nodes.push_back(
      SequenceTableNode({MeshWriterSequence{"idle", AnimSequence::kOnce, 0, frames, kKeysPerSecond}}));
  return out.Files(model.Write());
}

}  // namespace

bool WriteCutSceneContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                          std::vector<std::string>& written) {
  ContentOutput out(dataRoot, written);
  const std::vector<SourceSection> sections = ParseSourceText(ReadSourceText(sourceRoot / kSource));
  if (sections.empty() || sections.front().name.rfind("scene", 0) != 0) {
    std::fprintf(stderr, "content: %s does not start with a [scene] section\n", kSource);
    return false;
  }
  return WriteScene(sections, out);
}
