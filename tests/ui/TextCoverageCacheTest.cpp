// The few text coverage blocks a font keeps between drawings.
#include <gtest/gtest.h>

#include <string>

#include "ui/TextCoverageCache.h"

namespace {

// Width times height equals the number of coverage bytes, and a size of 0 gives a valid empty
// block. The position uses two different values so that a swapped or lost one shows up.
TextCoverage Block(size_t bytes, uint8_t value) {
  TextCoverage block;
  block.x = -1;
  block.y = 2;
  block.width = static_cast<int>(bytes);
  block.height = 1;
  block.coverage.assign(bytes, value);
  return block;
}

TEST(TextCoverageCacheTest, FindsOnlyTheSameTextLinesAndExtent) {
  CTextCoverageCache cache;
  // The key has three parts: text, line count and extent. Each miss below changes just one of
  // them, so a part left out of the comparison would turn that miss into a hit.
  const TextExtent extent{-2, 0, 40, 16};
  ASSERT_NE(cache.Keep("a\nb", 2, extent, Block(8, 7)), nullptr);
  const TextCoverage* kept = cache.Find("a\nb", 2, extent);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->x, -1);
  EXPECT_EQ(kept->y, 2);
  EXPECT_EQ(kept->coverage, std::vector<uint8_t>(8, 7));
  EXPECT_EQ(cache.Find("a\nb", 1, extent), nullptr);  // the same text drawn as one line
  EXPECT_EQ(cache.Find("a\nc", 2, extent), nullptr);
  EXPECT_EQ(cache.Find("a\nb", 2, TextExtent{-2, 0, 39, 16}), nullptr);
  EXPECT_EQ(cache.Find("a\nb", 2, TextExtent{-2, 1, 40, 16}), nullptr);
}

TEST(TextCoverageCacheTest, BlocksUpToTheLimitAreKept) {
  const struct {
    size_t bytes;
    bool kept;
  } kCases[] = {{1, true}, {CTextCoverageCache::kMaxBlockBytes, true}, {CTextCoverageCache::kMaxBlockBytes + 1, false}};
  for (const auto& c : kCases) {
    // A new cache for each case keeps the size limit of a single block apart from dropping for
    // space.
    CTextCoverageCache cache;
    // A block one byte too large makes Keep return null, and nothing is stored under its key.
    EXPECT_EQ(cache.Keep("text", 1, TextExtent{}, Block(c.bytes, 1)) != nullptr, c.kept) << c.bytes;
    EXPECT_EQ(cache.Find("text", 1, TextExtent{}) != nullptr, c.kept) << c.bytes;
  }
}

// A full cache gives up the block used longest ago for a new one.
TEST(TextCoverageCacheTest, AFullCacheDropsTheLeastRecentlyUsed) {
  CTextCoverageCache cache;
  for (size_t i = 0; i < CTextCoverageCache::kEntries; ++i) {
    cache.Keep(std::to_string(i), 1, TextExtent{}, Block(4, static_cast<uint8_t>(i)));
  }
  EXPECT_EQ(cache.Size(), CTextCoverageCache::kEntries);
  // Finding a block counts as using it. Without this call "0" would be the oldest and would be
  // dropped by the next Keep.
  ASSERT_NE(cache.Find("0", 1, TextExtent{}), nullptr);  // now "1" is the oldest
  cache.Keep("new", 1, TextExtent{}, Block(4, 99));
  EXPECT_EQ(cache.Size(), CTextCoverageCache::kEntries);
  EXPECT_NE(cache.Find("0", 1, TextExtent{}), nullptr);
  EXPECT_EQ(cache.Find("1", 1, TextExtent{}), nullptr);
  EXPECT_NE(cache.Find("new", 1, TextExtent{}), nullptr);
  EXPECT_NE(cache.Find("2", 1, TextExtent{}), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Find("new", 1, TextExtent{}), nullptr);
  EXPECT_EQ(cache.Bytes(), 0u);
}

// Blocks filling the byte budget are all kept, with an empty one after them;
// a byte past the budget drops the oldest.
TEST(TextCoverageCacheTest, KeptBytesStayWithinTheBudget) {
  // The budget must be a whole multiple of the block limit, or the equality below fails. The cache
  // must also have more entries than this, so that the last block can only push out "0" through
  // its bytes, not through the entry count.
  constexpr size_t kBlocks = CTextCoverageCache::kBudgetBytes / CTextCoverageCache::kMaxBlockBytes;
  const struct {
    size_t lastBytes;
    bool oldestKept;
  } kCases[] = {{0, true}, {1, false}};
  for (const auto& c : kCases) {
    CTextCoverageCache cache;
    for (size_t i = 0; i < kBlocks; ++i) {
      cache.Keep(std::to_string(i), 1, TextExtent{}, Block(CTextCoverageCache::kMaxBlockBytes, 1));
    }
    EXPECT_EQ(cache.Bytes(), CTextCoverageCache::kBudgetBytes);
    // With 0 bytes the total stays exactly at the budget and "0" survives; with 1 byte it goes one
    // over, and "0" is dropped because it was kept first and never looked up since.
    cache.Keep("last", 1, TextExtent{}, Block(c.lastBytes, 1));
    EXPECT_EQ(cache.Find("0", 1, TextExtent{}) != nullptr, c.oldestKept) << c.lastBytes;
    EXPECT_LE(cache.Bytes(), CTextCoverageCache::kBudgetBytes);
  }
}

}  // namespace
