// The writer's sequence-table node, read back by the game's own mesh reader
// and played on an instance: names, ranges and loop modes survive, and a
// looping range wraps instead of standing on its first frame.
#include <gtest/gtest.h>

#include <string>

#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "tools/MeshWriter.h"

namespace {

constexpr float kFramesPerSecond = 10.0f;

// A square whose one track moves it along x by one unit per frame, for
// frames 0 to 29; "Slide" plays frames 0-9 once, "Drift" loops 10-29.
MeshFileSpec SlidingSquare() {
  MeshFileSpec s;
  s.name = "slider";
  s.vertexCount = 4;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  s.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  s.uvs = {{0, 0}};
  KeyTrackList tracks;
  KeyTrack& track = tracks.Tracks().emplace_back();
  track.SetName("slider");
  track.SetFramesPerSecond(kFramesPerSecond);
  for (int f = 0; f < 30; ++f) {
    const float time = static_cast<float>(f) / kFramesPerSecond;
    track.PositionKeys().push_back({time, f < 29 ? kFramesPerSecond : 0.0f, static_cast<float>(f), 0, 0});
  }
  s.keyTracks = tracks;
  s.nodes.push_back(SequenceTableNode({{"Slide", AnimSequence::kOnce, 0, 10, kFramesPerSecond},
                                       {"Drift", AnimSequence::kLoop, 10, 20, kFramesPerSecond}}));
  return s;
}

std::unique_ptr<MeshData> ReadBack(const MeshFileSpec& meshSpec) {
  auto mesh = std::make_unique<MeshData>();
  const std::vector<uint8_t> image = WriteMeshFile(meshSpec);
  if (!mesh->Parse(image.data(), image.size(), false)) return nullptr;
  return mesh;
}

TEST(MeshWriterSequenceTest, TheTableNodeReadsBackWithEveryField) {
  const std::unique_ptr<MeshData> mesh = ReadBack(SlidingSquare());
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->NodeCount(), 1u);
  EXPECT_EQ(mesh->nodes[0].type, kNodeAnimSequences);
  CMeshInstance instance;
  instance.Init(mesh.get(), nullptr, nullptr);
  const AnimSequenceTable* table = instance.GetSequenceTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->Records().size(), 2u);
  struct Row {
    const char* asked;
    const char* name;
    uint32_t mode, first, count;
    float duration;
  };
  const Row rows[] = {{"slide", "Slide", AnimSequence::kOnce, 0, 10, 1.0f},
                      {"DRIFT", "Drift", AnimSequence::kLoop, 10, 20, 2.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.asked);
    const AnimSequence* sequence = table->Find(row.asked);
    ASSERT_NE(sequence, nullptr);
    EXPECT_STREQ(sequence->name, row.name);
    EXPECT_EQ(sequence->type, AnimSequence::kKeyRange);
    EXPECT_EQ(sequence->loopMode, row.mode);
    EXPECT_EQ(sequence->startFrame, row.first);
    EXPECT_EQ(sequence->frameCount, row.count);
    EXPECT_FLOAT_EQ(sequence->framesPerSecond, kFramesPerSecond);
    EXPECT_FLOAT_EQ(sequence->duration, row.duration);
    EXPECT_FLOAT_EQ(sequence->cyclesPerSecond, 1.0f / row.duration);
  }
  EXPECT_EQ(table->Find("Spin"), nullptr);
}

TEST(MeshWriterSequenceTest, PlayedRangesMoveTheInstanceByTheirLoopMode) {
  const std::unique_ptr<MeshData> mesh = ReadBack(SlidingSquare());
  ASSERT_NE(mesh, nullptr);
  struct Row {
    const char* sequence;
    float playTime;
    float x;  // the track's frame at that moment
  };
  const Row rows[] = {
      {"Slide", 0.0f, 0.0f},  {"Slide", 0.5f, 5.0f},   {"Slide", 0.9f, 9.0f},
      {"Slide", 5.0f, 9.0f},  // held on its last frame
      {"Drift", 0.0f, 10.0f}, {"Drift", 1.5f, 25.0f},
      {"Drift", 2.5f, 15.0f},  // past one duration it wraps to the start again
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.sequence) + " at " + std::to_string(row.playTime));
    CMeshInstance instance;
    instance.Init(mesh.get(), nullptr, nullptr);
    const AnimSequence* sequence = instance.GetSequenceTable()->Find(row.sequence);
    ASSERT_NE(sequence, nullptr);
    instance.PlayKeySequence(sequence, row.playTime, 0.0f, true, 1.0f);
    EXPECT_NEAR(instance.GetLocal().position.x, row.x, 1e-3f);
  }
}

}  // namespace
