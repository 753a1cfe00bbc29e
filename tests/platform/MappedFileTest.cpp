/*
 * Checks that a mapped file shows the exact bytes on disk, hands its view over on a move and comes
 * up empty when there is nothing to map.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/MappedFile.h"
#include "support/TempDir.h"

namespace {

// The unnamed stream closes at the end of its statement, so the bytes are written before the
// returned path is opened.
std::string WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(MappedFileTest, ViewHoldsTheFileBytes) {
  testing_support::TempDir dir;
  // The explicit length keeps the NUL inside: 6 + 1 + 5 = 12 bytes, where the plain literal would
  // stop after 6.
  const std::string bytes("mapped\0bytes", 12);
  platform::MappedFile file = platform::MappedFile::Open(WriteFile(dir.Path() / "a.bin", bytes));
  ASSERT_TRUE(file);
  ASSERT_EQ(file.Size(), bytes.size());
  EXPECT_EQ(std::memcmp(file.Data(), bytes.data(), bytes.size()), 0);
  // A moved view stays valid and the source is empty.
  platform::MappedFile moved = std::move(file);
  EXPECT_FALSE(file);
  ASSERT_TRUE(moved);
  // Index 7 is the first byte after the NUL at index 6.
  EXPECT_EQ(moved.Data()[7], 'b');
}

TEST(MappedFileTest, NothingToMapGivesAnEmptyView) {
  testing_support::TempDir dir;
  // An empty file, a missing file and a folder all give the same empty view.
  const std::string cases[] = {WriteFile(dir.Path() / "empty.bin", ""), (dir.Path() / "none.bin").string(),
                               dir.Path().string()};
  for (const std::string& path : cases) {
    const platform::MappedFile file = platform::MappedFile::Open(path);
    EXPECT_FALSE(file) << path;
    EXPECT_EQ(file.Size(), 0u) << path;
    EXPECT_EQ(file.Data(), nullptr) << path;
  }
}

}  // namespace
