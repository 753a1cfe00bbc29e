// The sample coaster's deckhouse glass mirrors what lies round it: its
// texture is reflective and the deck mesh holding it carries a reflector
// box round the windows, the node the reflection maps are taken from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoasterParts.h"
#include "PackedTextures.h"
#include "framework/ByteReader.h"
#include "mesh/MeshData.h"
#include "mesh/MeshNode.h"
#include "render/Texture.h"
#include "support/BuiltContent.h"
#include "support/TempDir.h"
#include "tools/content/output/ContentOutput.h"

namespace {

using content_testing::CoasterPart;

constexpr const char* kDeckWithGlass = "coaster_sun_out";

TEST(ShipGlassContentTest, TheDeckhouseWindowsAreReflectiveInsideTheirReflectorBox) {
  ASSERT_FALSE(testing_support::BuiltDataFiles().empty()) << "the build has not generated its data tree";
  testing_support::ScopedWorkingDirectory cwd(testing_support::BuiltGameFolder());
  std::unique_ptr<MeshData> deck = CoasterPart(kDeckWithGlass);
  ASSERT_NE(deck, nullptr);

  std::vector<uint32_t> reflectors;
  deck->FindNodesByText("reflection", reflectors);
  ASSERT_EQ(reflectors.size(), 1u);
  const MeshNode& node = deck->nodes[reflectors[0]];
  EXPECT_EQ(node.type, kNodeBoxVolume);
  ByteReader reader(node.Data(), node.DataSize());
  float box[6];
  for (float& value : box) value = reader.F32();
  ASSERT_TRUE(reader.Ok());

  // Every glass face lies inside the box placed at the node, and no other
  // texture of the ship's materials mirrors anything.
  uint32_t glassFaces = 0;
  const std::string packed = "data/ships/coaster/" + deck->textureFileName;
  const std::vector<std::string> names = content_testing::PackedTextureNames(packed);
  ASSERT_EQ(names.size(), deck->textureCount);
  for (uint32_t slot = 0; slot < names.size(); ++slot) {
    const std::string& name = names[slot];
    CTexture texture;
    ASSERT_TRUE(content_testing::ReadPackedTexture(packed, name, texture)) << name;
    const bool glass = name == "coaster_window.tex";
    EXPECT_EQ((texture.material & kMaterialReflective) != 0, glass) << name;
    if (!glass) continue;
    EXPECT_FLOAT_EQ(texture.reflectivity, 0.6f);
    for (uint32_t f = 0; f < deck->faceCount; ++f) {
      if (deck->faceTextures[f].textureSlot != slot) continue;
      ++glassFaces;
      for (uint16_t v : deck->faces[f].v) {
        const TVector p = deck->allPositions[v] - node.position;
        EXPECT_TRUE(p.x >= box[0] && p.y >= box[1] && p.z >= box[2] && p.x <= box[3] && p.y <= box[4] && p.z <= box[5])
            << "face " << f << " corner " << v;
      }
    }
  }
  EXPECT_EQ(glassFaces, 3u * 12u) << "three window boxes of twelve faces";
}

}  // namespace
