/*
 * Checks the palette codec from colour reduction and distance, through building a palette, to
 * encoding and decoding runs of palette indices. The built palettes are held against a slow
 * reference that follows the merge rule step by step, and compared by the total error they leave
 * on the same pixels. Random input comes from fixed seeds, so a failure can be repeated.
 */
#include "render/PaletteCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "TextureFixtures.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"

namespace {

// The merge rule written out directly (every entry searched again after every
// merge): the quantiser must reach the same palette.
std::vector<uint32_t> ReferencePalette(const std::vector<uint32_t>& pixels, uint32_t maxColours) {
  std::vector<uint32_t> colours;
  std::vector<uint64_t> counts;
  for (uint32_t pixel : pixels) {
    const uint32_t reduced = ReducePaletteColour(pixel);
    // Zero is the reduced form of a transparent pixel, so such pixels take no palette entry.
    if (reduced == 0) continue;
    auto at = std::find(colours.begin(), colours.end(), reduced);
    if (at == colours.end()) {
      colours.push_back(reduced);
      counts.push_back(1);
    } else {
      ++counts[static_cast<size_t>(at - colours.begin())];
    }
  }
  // A merge needs a second colour to receive the counts, so one colour is left even when
  // maxColours is 0.
  while (colours.size() > maxColours && colours.size() > 1) {
    size_t removed = 0, receiver = 0;
    float lowest = 0;
    for (size_t i = 0; i < colours.size(); ++i) {
      size_t nearest = 0;
      int32_t best = 0x7FFFFFFF;
      for (size_t j = 0; j < colours.size(); ++j) {
        const int32_t d = j == i ? 0x7FFFFFFF : ColorDistance(colours[i], colours[j]);
        // The strict comparison keeps the earliest of several equally near colours.
        if (j != i && d < best) best = d, nearest = j;
      }
      // The cost of dropping a colour is its pixel count times the distance to its nearest
      // neighbour. A colour used 3 times at distance 9 costs 27, so one used once at distance 16
      // goes first.
      const float error = static_cast<float>(counts[i]) * static_cast<float>(best);
      if (i == 0 || error < lowest) lowest = error, removed = i, receiver = nearest;
    }
    // The counts move before the erase, because erasing shifts later entries down and would make
    // `receiver` point at the wrong one. The receiving colour itself does not change.
    counts[receiver] += counts[removed];
    colours.erase(colours.begin() + static_cast<ptrdiff_t>(removed));
    counts.erase(counts.begin() + static_cast<ptrdiff_t>(removed));
  }
  return colours;
}

std::vector<uint32_t> RandomPixels(size_t count, uint32_t seed, uint32_t spread) {
  platform::SeedRandom(seed);
  std::vector<uint32_t> pixels(count);
  for (uint32_t& pixel : pixels) {
    const uint32_t alphaPick = static_cast<uint32_t>(platform::Random()) % 8;
    // About one pixel in eight is transparent, one in eight half transparent and the rest opaque.
    const uint32_t alpha = alphaPick == 0 ? 0 : alphaPick == 1 ? 0x80 : 0xFF;
    // The language leaves open which channel gets which random number here, so no test should
    // expect an exact pixel from this function.
    pixel = alpha << 24 | static_cast<uint32_t>(platform::Random()) % spread << 16 |
            static_cast<uint32_t>(platform::Random()) % spread << 8 | static_cast<uint32_t>(platform::Random()) % spread;
  }
  return pixels;
}

int64_t TotalError(const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& palette) {
  // Sixty-four bits are needed because one alpha mismatch costs 650000, and 4000 of them already
  // exceed a signed 32-bit total.
  int64_t total = 0;
  for (uint32_t pixel : pixels) {
    const uint32_t reduced = ReducePaletteColour(pixel);
    if (reduced == 0) continue;
    total += ColorDistance(reduced, palette[NearestPaletteIndex(reduced, palette.data(), static_cast<uint32_t>(palette.size()))]);
  }
  return total;
}

}  // namespace

TEST(PaletteCodecTest, ColourDistanceAndReduction) {
  // The two blues differ in their lowest bit, which the reduction clears in each colour channel.
  EXPECT_EQ(ReducePaletteColour(0xFF102030u), ReducePaletteColour(0xFF102031u));
  EXPECT_EQ(ReducePaletteColour(0x0FFFFFFFu), 0u);
  EXPECT_EQ(ReducePaletteColour(0x87FFFFFFu), 0x80FEFEFEu);
  // Colour channels add their squared differences: 3 x 3 + 4 x 4.
  EXPECT_EQ(ColorDistance(0xFF000000u, 0xFF030400u), 9 + 16);
  EXPECT_EQ(ColorDistance(0xFF000000u, 0x80000000u), 650000);
  // Alpha differences are divided by 4 before squaring: 0x40 / 4 = 16. The line above shows the
  // flat cost instead, because one side is fully opaque and the other is not.
  EXPECT_EQ(ColorDistance(0x40000000u, 0x80000000u), 16 * 16);
  EXPECT_EQ(ColorDistance(0x40000000u, 0x43000000u), 0);  // (-3) / 4 is 0
}

// The alpha limits of the reduction and of the distance: below 0x10 a pixel
// is dropped, from 0x10 up it keeps its top alpha nibble, only 0xFF keeps
// all of it; the alpha term is all or nothing at 0 and 255 only.
TEST(PaletteCodecTest, AlphaLimitsOfReductionAndDistance) {
  struct Reduction {
    uint32_t pixel, reduced;
  };
  for (const Reduction& c : {Reduction{0x0F818181u, 0}, Reduction{0x10818181u, 0x10808080u},
                             Reduction{0xFE818181u, 0xF0808080u}, Reduction{0xFF818181u, 0xFF808080u}}) {
    EXPECT_EQ(ReducePaletteColour(c.pixel), c.reduced) << std::hex << c.pixel;
  }
  struct Distance {
    uint32_t a, b;
    int32_t distance;
  };
  // An alpha step of 8 costs (8 / 4) squared = 4 between 0x01 and 0x09, but the flat 650000
  // between 0x00 and 0x08. The same holds at the top for 0xFE and 0xFF.
  for (const Distance& c : {Distance{0x00000000u, 0x08000000u, 650000}, Distance{0x01000000u, 0x09000000u, 4},
                            Distance{0xFE000000u, 0xF6000000u, 4}, Distance{0xFF000000u, 0xF7000000u, 650000},
                            Distance{0x10000000u, 0x0F000000u, 0}, Distance{0x14000000u, 0x10000000u, 1}}) {
    EXPECT_EQ(ColorDistance(c.a, c.b), c.distance) << std::hex << c.a << " " << c.b;
    // Swapping the arguments turns the difference negative. Integer division rounds towards zero,
    // so both orders give the same result.
    EXPECT_EQ(ColorDistance(c.b, c.a), c.distance) << std::hex << c.b << " " << c.a;
  }
}

TEST(PaletteCodecTest, FewColoursAreKeptWithoutMerging) {
  std::vector<uint32_t> pixels;
  // The shifts keep every channel even, so the reduction cannot make two of the 200 colours equal.
  // For example i = 130 gives blue 4 and green 2.
  for (uint32_t i = 0; i < 200; ++i) pixels.push_back(0xFF000000u | (i & 0x7F) << 1 | (i >> 7) << 9);
  pixels.push_back(0x00123456u);  // transparent pixels are not counted
  const std::vector<uint32_t> palette = BuildPalette(pixels.data(), pixels.size(), 255);
  EXPECT_EQ(palette.size(), 200u);
  // Entries stay in order of first appearance, so entry 7 is the pixel of i = 7, with blue 7 x 2 =
  // 14.
  EXPECT_EQ(palette[7], 0xFF00000Eu);
}

TEST(PaletteCodecTest, MergesLikeTheMinimumErrorRule) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    // A spread of 24 crowds the colours into a corner of the cube, so many merges are close calls;
    // seed 3 uses the full range.
    const std::vector<uint32_t> pixels = RandomPixels(400, seed, seed == 3 ? 256 : 24);
    for (uint32_t maxColours : {8u, 60u}) {
      platform::DebugCapture quiet;
      const std::vector<uint32_t> fast = BuildPalette(pixels.data(), pixels.size(), maxColours);
      const std::vector<uint32_t> reference = ReferencePalette(pixels, maxColours);
      EXPECT_EQ(fast.size(), maxColours);
      // Errors are compared instead of the palettes themselves, so a different order of entries
      // does not count as a difference.
      EXPECT_EQ(TotalError(pixels, fast), TotalError(pixels, reference)) << seed << " " << maxColours;
    }
  }
}

TEST(PaletteCodecTest, LargeImagesAreQuantisedDeterministicallyAndTightly) {
  const std::vector<uint8_t> bytes = texture_fixtures::Noise(256, 256, 42);
  std::vector<uint32_t> pixels(256 * 256);
  // The length comes from the noise, which must not be longer than the 256 x 256 x 4 bytes of the
  // target.
  std::memcpy(pixels.data(), bytes.data(), bytes.size());
  // With every texel opaque none is dropped, and the distances below measure colour alone.
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
  platform::DebugCapture quiet;
  const std::vector<uint32_t> first = BuildPalette(pixels.data(), pixels.size(), 255);
  const std::vector<uint32_t> second = BuildPalette(pixels.data(), pixels.size(), 255);
  EXPECT_EQ(first.size(), 255u);
  EXPECT_EQ(first, second);
  // Uniform noise over the colour cube: 255 colours leave every texel within a
  // cell of side about 256 / 255^(1/3) of its colour.
  int32_t worst = 0;
  for (uint32_t pixel : pixels) {
    const uint32_t reduced = ReducePaletteColour(pixel);
    worst = std::max(worst, ColorDistance(reduced, first[NearestPaletteIndex(reduced, first.data(), 255)]));
  }
  // The estimated cell side is about 40, so allowing 64 per channel leaves some room for uneven
  // cells.
  EXPECT_LT(worst, 3 * 64 * 64);
}

TEST(PaletteCodecTest, RunsSplitAt123AndTransparentRunsTakeTheirNeighbours) {
  const uint32_t palette[2] = {0xFF0000FEu, 0xFFFE0000u};
  std::vector<uint32_t> pixels(5, 0x00000000u);
  pixels.insert(pixels.end(), 300, 0xFFFE0000u);
  std::vector<uint8_t> out;
  EncodePaletteRuns(out, pixels.data(), palette, 2, static_cast<uint32_t>(pixels.size()));
  ASSERT_GE(out.size(), 3u);
  // A positive count starts a transparent run, followed by the indices of the colours on either
  // side. No colour comes before this run, so the one after it, index 1, fills both places.
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 1);
  // A negative count starts a run with one index per texel. The 300 texels split into 123 + 123 +
  // 54, and with their count bytes these take 124, 124 and 55 bytes.
  EXPECT_EQ(static_cast<int8_t>(out[3]), -123);
  EXPECT_EQ(static_cast<int8_t>(out[3 + 124]), -123);
  EXPECT_EQ(static_cast<int8_t>(out[3 + 248]), -54);
  EXPECT_EQ(out.size(), 3u + 124 + 124 + 55);
  std::vector<uint32_t> back(pixels.size());
  ASSERT_TRUE(DecodePaletteRuns(back.data(), static_cast<uint32_t>(back.size()), out.data(),
                                static_cast<uint32_t>(out.size()), palette, 2));
  // A transparent texel gets its neighbour's colour with zero alpha.
  EXPECT_EQ(back[0], 0x00FE0000u);
  EXPECT_EQ(back[5], 0xFFFE0000u);
  // A transparent run between two colours fades from the one before to the one after.
  const std::vector<uint32_t> between = {0xFF0000FEu, 0, 0, 0, 0xFFFE0000u};
  out.clear();
  EncodePaletteRuns(out, between.data(), palette, 2, 5);
  std::vector<uint32_t> faded(5);
  ASSERT_TRUE(DecodePaletteRuns(faded.data(), 5, out.data(), static_cast<uint32_t>(out.size()), palette, 2));
  // Of the three transparent texels, the first has the colour before the run and the second
  // already the colour after it.
  EXPECT_EQ(faded[1], 0x000000FEu);
  EXPECT_EQ(faded[2], 0x00FE0000u);
  // Damaged runs: an index outside the palette, and a level left short.
  out[1] = 7;
  // The changed byte is the index of the leading opaque run, and 7 lies outside a palette of two
  // entries.
  EXPECT_FALSE(DecodePaletteRuns(faded.data(), 5, out.data(), static_cast<uint32_t>(out.size()), palette, 2));
  EXPECT_FALSE(DecodePaletteRuns(faded.data(), 6, out.data(), 2, palette, 2));
}
