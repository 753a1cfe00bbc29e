// The committed tree-control link texture is what its generator writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tools/SampleTreeLinks.h"

namespace {

TEST(UI3DTreeLinksSampleTest, TheCommittedTextureMatchesItsGenerator) {
  std::ifstream file(std::string(SOLVANTIS_SOURCE_DIR) + "/data/textures/treelinks.tga", std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(committed, WriteSampleTreeLinks()) << "regenerate with WriteSampleTreeLinksFile";
}

}  // namespace
