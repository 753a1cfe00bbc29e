// The tree-control link texture in the game folder is what its writer makes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "support/ProgramRun.h"
#include "tools/SampleTreeLinks.h"

namespace {

TEST(UI3DTreeLinksSampleTest, TheGeneratedTextureMatchesItsWriter) {
  std::ifstream file(testing_support::GameFolder() / "data/textures/treelinks.tga", std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::vector<uint8_t> generated((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(generated, WriteSampleTreeLinks()) << "the content generator writes the writer's texture";
}

}  // namespace
