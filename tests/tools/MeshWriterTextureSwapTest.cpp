// The writer's texture-swap nodes and texture-swap sequences, read back by the
// game's own mesh reader and played on an instance: each sequence puts its
// variant's texture in the slot, a range never reaches past its set, and a
// set naming a texture past the table is refused.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "render/Texture.h"
#include "tools/MeshWriter.h"

namespace {

// A square drawn with slot 0 of three textures; the set "picture" shows
// texture 1 or texture 2 in the slot.
MeshFileSpec PictureSquare(const std::vector<uint32_t>& variants) {
  MeshFileSpec s;
  s.name = "picture";
  s.vertexCount = 4;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  s.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  s.uvs = {{0, 0}};
  s.textureNames = {"own.tex", "first.tex", "second.tex"};
  s.textureSlotCount = 1;
  s.nodes.push_back(TextureSwapNode({"picture", 0, 0, variants}));
  MeshWriterSwapSequence first{"ShowFirst", AnimSequence::kOnce, 0, 0, 1};
  MeshWriterSwapSequence second{"ShowSecond", AnimSequence::kOnce, 0, 1, 1};
  // Two variants over 2 s, looping: the first for a second, then the second.
  MeshWriterSwapSequence cycle{"Cycle", AnimSequence::kLoop, 0, 0, 2, 2.0f};
  // Starts at the last variant and asks for one more than the set has.
  MeshWriterSwapSequence past{"PastTheSet", AnimSequence::kLoop, 0, 1, 2, 2.0f};
  s.nodes.push_back(SequenceTableNode({}, {first, second, cycle, past}));
  return s;
}

class MeshWriterTextureSwapTest : public ::testing::Test {
 protected:
  bool Load(const MeshFileSpec& meshSpec) {
    image_ = WriteMeshFile(meshSpec);
    if (!mesh_.Parse(image_.data(), image_.size(), false)) return false;
    // The mesh owns its textures and deletes them with itself.
    for (uint32_t i = 0; i < textures_.size(); ++i) mesh_.SetTexture(i, textures_[i] = new CTexture);
    mesh_.CopySlotTextures();
    instance_.Init(&mesh_, nullptr, nullptr);
    return true;
  }
  // The slot's texture after the sequence has played for `seconds`.
  const CTexture* ShownAfter(const char* sequence, float seconds) {
    EXPECT_NE(instance_.PlayAnimation(sequence, true), nullptr) << sequence;
    instance_.UpdateOps(seconds);
    instance_.GetLocal();
    return instance_.GetTexture(0);
  }

  std::vector<uint8_t> image_;
  MeshData mesh_;
  std::array<CTexture*, 3> textures_ = {};
  CMeshInstance instance_;
};

TEST_F(MeshWriterTextureSwapTest, TheSetReadsBackAsTheInstancesSwapSlot) {
  ASSERT_TRUE(Load(PictureSquare({1, 2})));
  ASSERT_EQ(instance_.GetTextureSwapSlots().size(), 1u);
  EXPECT_EQ(instance_.FindTextureSwap("PICT"), 0);
  const AnimSequence* cycle = instance_.GetSequenceTable()->Find("cycle");
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(cycle->type, AnimSequence::kTextureSwap);
  EXPECT_EQ(cycle->frameCount, 2u);
  EXPECT_FLOAT_EQ(cycle->duration, 2.0f);
  EXPECT_EQ(cycle->argument, 0u) << "the instance's first swap slot";
  EXPECT_EQ(instance_.GetTexture(0), textures_[0]) << "the mesh's own texture until a sequence plays";
}

TEST_F(MeshWriterTextureSwapTest, EachSequenceShowsItsVariantAndNoneReachesPastTheSet) {
  ASSERT_TRUE(Load(PictureSquare({1, 2})));
  struct Row {
    const char* sequence;
    float seconds;
    int texture;
  };
  const Row rows[] = {{"ShowFirst", 0.0f, 1}, {"ShowSecond", 0.0f, 2}, {"ShowFirst", 5.0f, 1},
                      {"Cycle", 0.5f, 1},     {"Cycle", 1.5f, 2},      {"Cycle", 2.5f, 1},
                      {"PastTheSet", 0.5f, 2}, {"PastTheSet", 1.5f, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.sequence) + " at " + std::to_string(row.seconds));
    EXPECT_EQ(ShownAfter(row.sequence, row.seconds), textures_[row.texture]);
  }
}

TEST_F(MeshWriterTextureSwapTest, ASetNamingATexturePastTheTableIsRefused) {
  const std::pair<uint32_t, bool> rows[] = {{2, true}, {3, false}};  // the last texture, one past it
  for (const auto& [texture, read] : rows) {
    SCOPED_TRACE(texture);
    MeshData mesh;
    const std::vector<uint8_t> image = WriteMeshFile(PictureSquare({1, texture}));
    EXPECT_EQ(mesh.Parse(image.data(), image.size(), false), read);
  }
}

}  // namespace
