#include "tools/content/cutscenes/CutSceneContent.h"

#include <cstdio>

#include "framework/ByteWriter.h"
#include "framework/Orientation.h"
#include "level/CutScene.h"
#include "mesh/AnimSequence.h"
#include "tools/content/CameraFlight.h"
#include "tools/content/Model.h"
#include "tools/content/output/ContentOutput.h"

namespace {

constexpr const char* kSource = "tools/content/cutscenes/bonvoyage.txt";
// The camera is sampled at every frame of the track, and the scene snaps its
// tracks to whole frames: 30 a second keep the flight smooth.
constexpr float kKeysPerSecond = 30.0f;
// The first word of a camera node's data that marks a cut scene's camera.
constexpr uint32_t kSceneCameraKind = 1;

// The scene turns a camera node's frame into its camera's: the camera looks
// along minus the node's second axis, its left is the node's first axis.
COrientation NodeFrameLookingAt(const CameraKey& key) {
  const COrientation camera = ViewFrameLookingAt(key);
  COrientation node = camera;
  node.matrix.SetRow(0, camera.GetAxis(1));
  node.matrix.SetRow(1, camera.GetAxis(0) * -1.0f);
  return node;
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
  const std::vector<CameraKey> keys = ReadCameraKeys(scene.All("Key"));
  Model model(scene.Get("File"));
  if (keys.size() < 2 || !model.Read(sections)) return false;
  const uint32_t frames = CameraFlightFrames(keys, kKeysPerSecond);
  ModelPart& rig = model.Part("camera");
  rig.nodes.push_back(SceneCameraNode(SourceNumbers(scene.Get("Lens"), 3)));
  rig.keyTracks = CameraFlightTrack(keys, kKeysPerSecond, NodeFrameLookingAt, "camera");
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
