// A model's reflector line becomes a box-volume node named "reflection": the
// node stands where the reflection map is taken from (the box's centre unless
// the line names a point), and the box is kept about it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ByteReader.h"
#include "mesh/MeshData.h"
#include "mesh/MeshNode.h"
#include "tools/content/Model.h"
#include "tools/content/SourceText.h"

namespace {

TEST(ModelReflectorNodeTest, TheNodeStandsWhereTheMapIsTakenFromWithTheBoxAboutIt) {
  struct Case {
    std::string line;
    TVector at;
    float box[6];
  };
  const Case cases[] = {
      {"Reflector = -2, -1, 0, 2, 1, 4", {0, 0, 2}, {-2, -1, -2, 2, 1, 2}},
      {"Reflector = -2, -1, 0, 2, 1, 4 | 0, 0, 10", {0, 0, 10}, {-2, -1, -10, 2, 1, -6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Model model("ships/test/test.mesh");
    ASSERT_TRUE(model.Read(ParseSourceText("[material hull]\n[part hull]\nBox = 0, 0, 0, 1, 1, 1, hull\n" + c.line + "\n")));
    const std::vector<uint8_t> bytes = model.Write().front().second;
    MeshData mesh;
    ASSERT_TRUE(mesh.Parse(bytes.data(), bytes.size(), false));
    std::vector<uint32_t> reflectors;
    mesh.FindNodesByText("reflection", reflectors);
    ASSERT_EQ(reflectors.size(), 1u);
    const MeshNode& node = mesh.nodes[reflectors[0]];
    EXPECT_EQ(node.type, kNodeBoxVolume);
    EXPECT_FLOAT_EQ(node.position.x, c.at.x);
    EXPECT_FLOAT_EQ(node.position.y, c.at.y);
    EXPECT_FLOAT_EQ(node.position.z, c.at.z);
    ByteReader reader(node.Data(), node.DataSize());
    for (float expected : c.box) EXPECT_FLOAT_EQ(reader.F32(), expected);
    EXPECT_TRUE(reader.Ok());
  }
}

}  // namespace
