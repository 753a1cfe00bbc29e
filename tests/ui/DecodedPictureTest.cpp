// A picture decoded once draws pixel for pixel what decoding its rows at
// every draw draws, over any background, clipped anywhere; a sprite decodes
// anew when its palette bytes change.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImageFixtures.h"
#include "platform/Process.h"
#include "support/TempDir.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"
#include "ui/image/DecodedPicture.h"
#include "ui/image/PalettizedDib.h"

namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 4;

// Every kind of coded run, an empty row and runs cut by the clip.
std::vector<uint8_t> EveryRunKind() {
  const std::vector<uint16_t> palette = {0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x4210, 0x1234};
  const std::vector<std::vector<QmRowOp>> rows = {
      {QmLiteral({1, 2, 3}), QmRun(2, 4), QmSkip(2), QmBlend({1, 8, 2, 16, 5, 31}), QmPalette({0, 5})},
      {QmShadow({4, 8, 16, 31}), QmConstShadow(4, 12), QmRun(4, 2)},
      {},
      {QmSkip(5), QmPalette({0, 1, 2, 3, 4, 5, 1})},
  };
  return WriteQmCoded(kWidth, kHeight, palette, rows);
}

std::vector<uint8_t> RawPicture() {
  std::vector<uint8_t> indices(kWidth * kHeight);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 6);
  return WriteQmRaw(kWidth, kHeight, RampPalette(6), indices);
}

// A background in which no two neighbours are alike.
void FillPattern(TestSurface& surface) {
  for (size_t i = 0; i < surface.pixels.size(); ++i) surface.pixels[i] = static_cast<uint8_t>(i * 37 + 11);
}

struct Placement {
  DibRect source;
  int x, y;  // the destination's corner on a 16 x 8 surface
};

TEST(DecodedPicture, DrawsWhatDecodingEachRowDraws) {
  const Placement placements[] = {
      {{0, 0, kWidth - 1, kHeight - 1}, 2, 2},                // whole, inside
      {{0, 0, kWidth - 1, kHeight - 1}, 16 - kWidth, 8 - kHeight},  // right and bottom edges at the limit
      {{0, 0, kWidth - 1, kHeight - 1}, 16 - kWidth + 1, 8 - kHeight + 1},  // one past them
      {{0, 0, kWidth - 1, kHeight - 1}, -1, -1},              // one past the left and top edges
      {{4, 1, 9, 3}, 0, 0},                                   // a part, cutting runs
      {{0, 0, kWidth - 1, kHeight - 1}, 16, 8},               // wholly outside
  };
  const std::vector<uint8_t> pictures[] = {EveryRunKind(), RawPicture(), PackQmBody(EveryRunKind())};
  for (const std::vector<uint8_t>& bytes : pictures) {
    for (const int bpp : {15, 16, 24, 32}) {
      HeldImage image(bytes);
      auto* dib = dynamic_cast<CPalettizedDib*>(image.ref.Get());
      ASSERT_NE(dib, nullptr);
      CDecodedPicture decoded;
      dib->DecodeInto(decoded, bpp);
      for (const Placement& p : placements) {
        const DibRect destination{p.x, p.y, p.x + p.source.right - p.source.left, p.y + p.source.bottom - p.source.top};
        TestSurface expected(16, 8, bpp);
        TestSurface drawn(16, 8, bpp);
        FillPattern(expected);
        FillPattern(drawn);
        const int expectedResult = dib->DrawToSurfaceRect(&expected.desc, p.source, destination);
        EXPECT_EQ(decoded.Draw(&drawn.desc, p.source, destination), expectedResult) << bpp << " at " << p.x;
        EXPECT_EQ(drawn.pixels, expected.pixels) << bpp << " bits at " << p.x << ", " << p.y;
      }
    }
  }
}

TEST(DecodedPicture, ASurfaceItCannotDrawIntoIsLeftAlone) {
  HeldImage image(EveryRunKind());
  auto* dib = dynamic_cast<CPalettizedDib*>(image.ref.Get());
  ASSERT_NE(dib, nullptr);
  CDecodedPicture decoded;
  dib->DecodeInto(decoded, 16);
  TestSurface eight(16, 8, 8);
  EXPECT_EQ(decoded.Draw(&eight.desc, {0, 0, kWidth - 1, kHeight - 1}, {0, 0, kWidth - 1, kHeight - 1}), 0);
  EXPECT_EQ(decoded.Draw(nullptr, {0, 0, 1, 1}, {0, 0, 1, 1}), 0);
}

// The cache keeps as many pictures as it is told: at the limit all are found,
// one past it the oldest goes; a changed palette byte or another depth
// asks for a new decode.
TEST(DecodedPicture, TheCacheKeepsTheLastFewPictures) {
  const size_t limit = 4;
  std::vector<std::vector<uint8_t>> sources(limit + 1, std::vector<uint8_t>(kQmHeaderSize + 6, 0));
  for (std::vector<uint8_t>& qm : sources) qm[11] = 2;  // two palette entries
  CDecodedPictureCache cache;
  for (size_t i = 0; i < limit; ++i) cache.Make(sources[i].data(), sources[i].size(), 16, 15, limit);
  for (size_t i = 0; i < limit; ++i) EXPECT_NE(cache.Find(sources[i].data(), sources[i].size(), 16, 15), nullptr) << i;
  cache.Make(sources[limit].data(), sources[limit].size(), 16, 15, limit);
  EXPECT_EQ(cache.Find(sources[0].data(), sources[0].size(), 16, 15), nullptr) << "the oldest went";
  for (size_t i = 1; i <= limit; ++i) EXPECT_NE(cache.Find(sources[i].data(), sources[i].size(), 16, 15), nullptr) << i;
  std::vector<uint8_t>& last = sources[limit];
  EXPECT_EQ(cache.Find(last.data(), last.size(), 32, 15), nullptr) << "another destination depth";
  EXPECT_EQ(cache.Find(last.data(), last.size(), 16, 16), nullptr) << "another display depth";
  last[kQmHeaderSize + 3] = 1;  // the last palette byte
  EXPECT_EQ(cache.Find(last.data(), last.size(), 16, 15), nullptr) << "a changed palette";
  last[kQmHeaderSize + 3] = 0;
  last.back() = 9;  // past the palette: not part of the key
  EXPECT_NE(cache.Find(last.data(), last.size(), 16, 15), nullptr);
}

std::filesystem::path BuiltGame() { return std::filesystem::path(platform::ExecutableDirectory()).parent_path() / "game"; }
constexpr const char* kMenubar = "data/ui/MENUBAR_2D/Menubar.bin";

// The same entry drawn at 16 bits by a sprite that drew at 15 before and by a
// fresh set that never did.
TEST(DecodedPicture, ASpriteDecodesAnewWhenTheDisplayDepthChanges) {
  if (!std::filesystem::exists(BuiltGame() / kMenubar)) GTEST_SKIP() << "the game data is not built";
  testing_support::ScopedWorkingDirectory cwd(BuiltGame());
  BuildBlendTables();
  const int depth = GetArtDisplayDepth();
  CArtSet used;
  CArtSet fresh;
  ASSERT_EQ(used.Load(kMenubar), 1);
  ASSERT_EQ(fresh.Load(kMenubar), 1);
  for (const char* entry : {"Background1024", "GameSpeedBitmaps", "Lock", "BuildBarPub"}) {
    CArtSprite* before = used.CreateSprite(entry);
    CArtSprite* after = fresh.CreateSprite(entry);
    ASSERT_NE(before, nullptr) << entry;
    ASSERT_NE(after, nullptr) << entry;
    SetArtDisplayDepth(15);
    TestSurface first(1024, 768, 16);
    before->DrawClipped(&first.desc);
    before->DrawClipped(&first.desc);
    SetArtDisplayDepth(16);
    TestSurface again(1024, 768, 16);
    TestSurface expected(1024, 768, 16);
    before->DrawClipped(&again.desc);
    after->DrawClipped(&expected.desc);
    EXPECT_EQ(again.pixels, expected.pixels) << entry;
  }
  SetArtDisplayDepth(depth);
}

}  // namespace
