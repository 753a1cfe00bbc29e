/*
 * Exercises the packing of lightmap blocks into 256 x 256 pages. A page keeps a sorted list of
 * free rectangles, picks one for a block, perhaps turned by a quarter, and puts the remainders
 * back. A page set copies the pixels, rewrites the caller's corner coordinates and starts a new
 * page when the last one is full; OptimizeLastPage afterwards repacks that page into a smaller
 * texture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/Texture.h"
#include "scene/lighting/LightmapPages.h"

namespace {

// Rectangles name their first and last texel, both included, so {0, 0, 255, 255} is 256 wide.
// leftovers counts the free rectangles that remain after the block is cut out.
struct FitCase {
  const char* name;
  FreeRect free;
  uint32_t w, h;
  bool rotated;
  FreeRect placed;
  size_t leftovers;
};

class LightmapFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(LightmapFitTest, ChoosesOrientationAndSplits) {
  const FitCase& c = GetParam();
  LightMapPage page(nullptr, false);
  page.InsertFreeRect(c.free);
  // Starts as the opposite of the expected answer, so the test fails if the call leaves the flag
  // unwritten.
  bool rotated = !c.rotated;
  FreeRect placed;
  ASSERT_TRUE(page.FindFreeRect(c.w, c.h, rotated, placed));
  EXPECT_EQ(rotated, c.rotated);
  EXPECT_EQ(placed.x0, c.placed.x0);
  EXPECT_EQ(placed.y0, c.placed.y0);
  EXPECT_EQ(placed.x1, c.placed.x1);
  EXPECT_EQ(placed.y1, c.placed.y1);
  EXPECT_EQ(page.free.size(), c.leftovers);
}

// A 10 x 4 block fits the 4 x 12 space only when turned; it takes 4 x 10 and leaves one 4 x 2
// strip. The 4 x 8 block would fit 20 x 40 either way and is turned, so that its long side runs
// along the short side of the space: x 10 to 17, y 20 to 23.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightmapFitTest,
    testing::Values(FitCase{"WholePage", {0, 0, 255, 255}, 256, 256, false, {0, 0, 255, 255}, 0},
                    FitCase{"OneWayTurnsAlongLongSide", {0, 0, 3, 11}, 10, 4, true, {0, 0, 3, 9}, 1},
                    FitCase{"SquareNeverTurns", {0, 0, 7, 15}, 3, 3, false, {0, 0, 2, 2}, 2},
                    FitCase{"BothWaysLongAlongShortSide", {10, 20, 29, 59}, 4, 8, true, {10, 20, 17, 23}, 2}),
    [](const testing::TestParamInfo<FitCase>& param) { return param.param.name; });

// Area alone does not decide the order: 10 x 10, 5 x 20 and 20 x 5 all cover 100 texels, yet the
// first of them inserted ends up last.
TEST(LightmapPageTest, FreeListStaysSmallestFirstAndStable) {
  LightMapPage page(nullptr, false);
  page.InsertFreeRect({0, 0, 9, 9});    // 10 x 10
  page.InsertFreeRect({0, 0, 4, 19});   // 5 x 20
  page.InsertFreeRect({0, 0, 19, 4});   // 20 x 5, equal to the previous: goes after it
  page.InsertFreeRect({0, 0, 4, 4});    // 5 x 5
  ASSERT_EQ(page.free.size(), 4u);
  EXPECT_EQ(page.free[0].x1, 4);
  EXPECT_EQ(page.free[0].y1, 4);
  EXPECT_EQ(page.free[1].y1, 19);
  EXPECT_EQ(page.free[2].x1, 19);
  EXPECT_EQ(page.free[3].x1, 9);
  bool rotated = false;
  FreeRect placed;
  EXPECT_FALSE(page.FindFreeRect(21, 1, rotated, placed));
}

// The page textures of a set belong to whoever takes them after the bake.
struct PageSetFixture {
  LightMapPageSet set;
  std::vector<std::unique_ptr<CTexture>> textures;
  ~PageSetFixture() { Adopt(); }
  // Takes each texture once, since two owners of one pointer would delete it twice. Clearing the
  // set afterwards means that a second call finds no pages.
  void Adopt() {
    for (auto& page : set.pages) {
      bool known = false;
      for (auto& t : textures) known = known || t.get() == page->texture;
      if (!known) textures.emplace_back(page->texture);
    }
    set.Clear();
  }
};

uint32_t PixelAt(const CTexture* texture, uint32_t x, uint32_t y) {
  const CTextureBitmap* bitmap = texture->GetBitmap();
  return reinterpret_cast<const uint32_t*>(bitmap->pixels)[size_t(y) * bitmap->width + x];
}

// Source texel (x, y) lands at (y, 250 + x). The value 14 sits at (1, 6) in the block and so at
// (6, 251) on the page. The corners turn in the same way: (0.5, 6.5) becomes (6.5, 250.5), divided
// by 256.
TEST(LightmapPageSetTest, PlacedBlockIsCopiedTransposedAndNormalised) {
  PageSetFixture f;
  float full[6] = {0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 1.5f};
  ASSERT_EQ(f.set.AllocateBlock(full, 256, 250, std::vector<uint32_t>(256 * 250, 0x11111111u).data()), 0u);
  // The leftover strip is 256 x 6: a 2 x 7 block fits it only turned.
  std::vector<uint32_t> pixels(14);
  for (uint32_t i = 0; i < 14; ++i) pixels[i] = i + 1;  // 2 wide, 7 tall
  float uv[6] = {0.5f, 6.5f, 1.5f, 0.5f, 0.5f, 0.5f};
  ASSERT_EQ(f.set.AllocateBlock(uv, 2, 7, pixels.data()), 0u);
  const CTexture* page = f.set.pages[0]->texture;
  EXPECT_EQ(PixelAt(page, 0, 250), 1u);
  EXPECT_EQ(PixelAt(page, 1, 250), 3u);
  EXPECT_EQ(PixelAt(page, 0, 251), 2u);
  EXPECT_EQ(PixelAt(page, 6, 251), 14u);
  EXPECT_EQ(PixelAt(page, 0, 0), 0x11111111u);
  EXPECT_EQ(PixelAt(page, 10, 252), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(uv[0], 6.5f / 256.0f);
  EXPECT_FLOAT_EQ(uv[1], 250.5f / 256.0f);
  EXPECT_FLOAT_EQ(uv[2], 0.5f / 256.0f);
  EXPECT_FLOAT_EQ(uv[3], 251.5f / 256.0f);
}

// After 250 x 250, page 1 has strips of 6 texels left, so the 50 x 50 block opens page 2. A block
// wider than a page returns 0xFFFFFFFF and adds no page.
TEST(LightmapPageSetTest, OnlyTheLastPageIsTried) {
  PageSetFixture f;
  float uv[6] = {};
  const std::vector<uint32_t> pixels(256 * 256, 0);
  EXPECT_EQ(f.set.AllocateBlock(uv, 200, 200, pixels.data()), 0u);
  EXPECT_EQ(f.set.AllocateBlock(uv, 250, 250, pixels.data()), 1u);
  EXPECT_EQ(f.set.AllocateBlock(uv, 50, 50, pixels.data()), 2u);  // page 0 still has room
  EXPECT_EQ(f.set.pages.size(), 3u);
  EXPECT_EQ(f.set.AllocateBlock(uv, 257, 1, pixels.data()), 0xFFFFFFFFu);
  EXPECT_EQ(f.set.pages.size(), 3u);
}

TEST(LightmapPageSetTest, OptimizeRepacksAndShrinksTheLastPage) {
  PageSetFixture f;
  struct Block {
    uint32_t w, h, colour;
    float uv[6];
  };
  std::vector<Block> blocks = {{8, 8, 0xA0, {}}, {60, 20, 0xB0, {}}, {30, 10, 0xC0, {}}, {4, 4, 0xD0, {}}};
  // The set keeps the address of each uv array and writes to it again in OptimizeLastPage, so
  // blocks must not grow or move in between.
  for (Block& b : blocks) {
    b.uv[0] = 0.5f, b.uv[1] = 0.5f, b.uv[2] = float(b.w) - 0.5f, b.uv[3] = 0.5f, b.uv[4] = 0.5f,
    b.uv[5] = float(b.h) - 0.5f;
    ASSERT_EQ(f.set.AllocateBlock(b.uv, b.w, b.h, std::vector<uint32_t>(b.w * b.h, b.colour).data()), 0u);
  }
  f.set.OptimizeLastPage();
  CTexture* page = f.set.pages[0]->texture;
  ASSERT_EQ(page->GetBitmap()->width, 64u);
  ASSERT_EQ(page->GetBitmap()->height, 64u);
  for (const Block& b : blocks) {
    for (int k = 0; k < 3; ++k) {
      // Corners are texel centres, so truncation gives the texel itself: 0.5 / 64 * 64 = 0.5
      // becomes 0.
      const uint32_t x = uint32_t(b.uv[2 * k] * 64.0f), y = uint32_t(b.uv[2 * k + 1] * 64.0f);
      EXPECT_EQ(PixelAt(page, x, y), b.colour) << "block " << b.w << "x" << b.h << " corner " << k;
    }
  }
  for (const PlacedBlock& placed : f.set.pages[0]->placed) EXPECT_TRUE(placed.pixels.empty());
}

// Sorts the longest side first: 11 beats 9 although big has the larger perimeter. At equal long
// sides the larger perimeter goes first, and a turned copy compares as equal.
TEST(LightmapPageSetTest, CompareBlocksOrdersLongSideThenPerimeter) {
  const PlacedBlock wide{0, 0, 9, 1, {}, nullptr}, tall{0, 0, 1, 9, {}, nullptr}, big{0, 0, 9, 9, {}, nullptr},
      longest{0, 0, 0, 11, {}, nullptr};
  EXPECT_LT(CompareBlocks(&longest, &big), 0);
  EXPECT_LT(CompareBlocks(&big, &wide), 0);
  EXPECT_GT(CompareBlocks(&wide, &big), 0);
  EXPECT_EQ(CompareBlocks(&wide, &tall), 0);
}

}  // namespace

namespace {

TEST(LightmapPageSetTest, TinyLastPageStopsAtFourTexels) {
  PageSetFixture f;
  float uv[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  const uint32_t colour = 0x12345678u;
  ASSERT_EQ(f.set.AllocateBlock(uv, 1, 1, &colour), 0u);
  f.set.OptimizeLastPage();
  const CTexture* page = f.set.pages[0]->texture;
  ASSERT_EQ(page->GetBitmap()->width, 4u);
  EXPECT_FLOAT_EQ(uv[0], 0.125f);
  EXPECT_EQ(PixelAt(page, 0, 0), colour);
}

}  // namespace
