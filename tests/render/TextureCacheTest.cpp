// The fixed texture cache on the null device: size classes, slot policy,
// entry lifetimes, flushes and the device-reset path.
#include <gtest/gtest.h>

#include <cstring>

#include "TextureCacheTestSupport.h"
#include "platform/DebugSink.h"
#include "platform/gfx/Direct3DDisplay.h"

using namespace platform::gfx;
using namespace texture_cache_test;

namespace {

class TextureCacheTest : public TextureCacheFixture {};

// A ratio's position is its class, and class n holds textures of 2^n texels a side. Zeros at the
// end can therefore be cut, here from nine entries to five, while zeros at the front must stay or
// the later classes would shift.
TEST_F(TextureCacheTest, TrailingZeroRatiosAreDroppedAndALengthChangeRemovesEveryTexture) {
  // 256 is 2^8, which leaves room for classes 0 to 8. All nine ratios below fit, so the cut to
  // five is due to the trailing zeros.
  Cache().caps.maxTextureWidth = 256;
  auto texture = MakeTexture(16);
  Draw(*texture);
  ASSERT_NE(EntryOf(*texture), nullptr);

  platform::DebugCapture capture;
  Cache().SetCacheLimits(120, 400, {0, 0, 1, 1, 1, 0, 0, 0, 0});
  EXPECT_EQ(Cache().ratios.size(), 5u);
  EXPECT_TRUE(capture.Contains("CFixedTextureCache: Changing Maximum Cache Size - Flushing All Textures!\n"));
  EXPECT_EQ(EntryOf(*texture), nullptr);
  EXPECT_TRUE(Cache().entries.empty());

  // Uploads the texture again after the flush, so that the next call has an entry and a slot table
  // to act on.
  Draw(*texture);
  capture.Clear();
  // Again five ratios, so the class range is unchanged and the entries survive; just the slot
  // table is dropped, to be rebuilt with the new shares. Classes 0 and 1 are below the 4 x 4
  // minimum, so their 5s are forced to 0.
  Cache().SetCacheLimits(120, 400, {5, 5, 2, 2, 2});
  EXPECT_EQ(Cache().ratios, (std::vector<float>{0, 0, 2, 2, 2}));
  EXPECT_FALSE(capture.Contains("Changing Maximum Cache Size"));
  EXPECT_FALSE(Cache().HasSlotTable());
  EXPECT_NE(EntryOf(*texture), nullptr);  // the system copy stays
}

// First row: 16 + 64 + 256 = 336 bytes per set gives 47,619 sets by memory, far over the limit, so
// 400 / 3 = 133 slots per class and 399 in all. Second row: class 2 is capped at 10 and the slots
// it cannot use go to the other two, 10 + 199 + 199 = 408.
TEST_F(TextureCacheTest, SlotCountsFollowTheRatiosTheMemoryAndTheClassMaxima) {
  Cache().standardFormat = kFormatDXT3;  // one byte per texel
  Device().calls.clear();
  struct Case {
    std::vector<uint32_t> maxima;
    const char* ratioLine;
    const char* total;
  };
  // 16,000,000 bytes over 16 + 64 + 256 texels per unit ratio, cut to 400 slots in all.
  const Case cases[] = {{{}, "Standard Ratio: ( 0 0 133 133 133 )", "Total Standard Textures: 399"},
                        {{0, 0, 10}, "Standard Ratio: ( 0 0 10 199 199 )", "Total Standard Textures: 408"}};
  for (const Case& c : cases) {
    // An empty list sets no caps. Caps and limits have to be in place before Rebuild, which does
    // the counting and prints the lines checked here.
    Cache().SetClassMaxCounts(c.maxima);
    Cache().SetCacheLimits(120, 400, {0, 0, 1, 1, 1});
    platform::DebugCapture capture;
    Cache().Rebuild();
    EXPECT_TRUE(capture.Contains("Texture Pixel Size: 1 bytes.\n"));
    // DXT3 is block-compressed and has no fixed bit width per channel, hence the zeros.
    EXPECT_TRUE(capture.Contains("Standard Format: A0R0G0B0\n"));
    EXPECT_TRUE(capture.Contains(c.ratioLine)) << capture.Text();
    EXPECT_TRUE(capture.Contains(c.total)) << capture.Text();
  }
}

// 100,000 bytes remain. With the 32 x 32 class a set takes 16 + 64 + 256 + 1024 = 1360 bytes, so
// 73 sets or 292 slots, under the minimum of 300. Without that class 297 sets fit, the upper limit
// of 400 applies instead, and each of the three classes gets 133 slots.
TEST_F(TextureCacheTest, TooLittleMemoryDropsTheLargestClasses) {
  Cache().standardFormat = kFormatDXT3;
  Cache().SetReservedMemory(16000000 - 100000);
  Cache().SetCacheLimits(300, 400, {0, 0, 1, 1, 1, 1});
  Cache().Rebuild();
  EXPECT_EQ(Cache().ClassCount(), 5);
  EXPECT_EQ(Cache().slotTable[4].size(), 133u);
}

TEST_F(TextureCacheTest, UploadCopiesTheLevelsThatFitAndReleasesThePixels) {
  Cache().standardFormat = kFormatA8R8G8B8;
  Cache().SetCacheLimits(1, 400, {0, 0, 1, 1, 1, 1, 1, 1, 1});  // classes up to 256
  auto texture = MakeTexture(512, 7);
  const CTextureBitmap& bitmap = *texture->bitmap;
  // Both levels are copied before the draw because uploading releases the bitmap's pixels, after
  // which GetMipPixels has nothing to point to.
  const std::vector<uint8_t> level1(bitmap.GetMipPixels(1), bitmap.GetMipPixels(1) + bitmap.GetMipSize(1));
  const std::vector<uint8_t> level3(bitmap.GetMipPixels(3), bitmap.GetMipPixels(3) + bitmap.GetMipSize(3));

  const TextureHandle slotTexture = Draw(*texture);
  CCachedTexture* entry = EntryOf(*texture);
  ASSERT_NE(entry, nullptr);
  // The 512 level is larger than the biggest class, so the entry starts at bitmap level 1. The 9
  // levels are counted from 256 down to 1, while surfaces exist for 256, 128, 64, 32, 16, 8 and 4,
  // which are indices 0 to 6.
  EXPECT_EQ(entry->naturalSize, 256u);
  EXPECT_EQ(entry->levels, 9u);
  EXPECT_EQ(texture->bitmap->pixels, nullptr);
  // The cast holds because the null device is the one creating the surfaces; it gives access to
  // the stored bytes.
  const auto& system = static_cast<const NullSurface&>(*entry->levelSurfaces[0]);
  EXPECT_EQ(system.pixels, level1);
  EXPECT_EQ(entry->levelSurfaces[7], nullptr);  // the chain ends at 4 x 4

  // The 256 slot got the 256 level at its level 0 and the 64 level at its level 2.
  ASSERT_NE(slotTexture, 0u);
  EXPECT_EQ(entry->slotClass, 8);
  ASSERT_NE(SlotLevel(slotTexture, 2), nullptr);
  EXPECT_EQ(SlotLevel(slotTexture, 0)->pixels, level1);
  EXPECT_EQ(SlotLevel(slotTexture, 2)->pixels, level3);
}

// One case per rule: 8 x 4 is not square, 2 x 2 is below the minimum, and 12 x 12 is square and
// large enough but not a power of two. All three give the same message, handle 0 and no entry on
// the bitmap.
TEST_F(TextureCacheTest, BitmapsThatAreNotPowerOfTwoSquaresAreNotCached) {
  struct Case {
    uint32_t width, height;
  };
  for (const Case& c : {Case{8, 4}, Case{2, 2}, Case{12, 12}}) {
    CTexture texture;
    const std::vector<uint8_t> pixels = texture_fixtures::Noise(c.width, c.height, 3);
    texture.Create(pixels.data(), 4, c.width, c.height, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, "odd", true);
    // Opened anew for each case, so a message from an earlier case cannot satisfy the check.
    platform::DebugCapture capture;
    EXPECT_EQ(Draw(texture), 0u);
    EXPECT_TRUE(capture.Contains("TextureCache: Texture must be at least 4x4 square!\n"));
    EXPECT_EQ(texture.bitmap->deviceTexture, nullptr);
  }
}

// With one slot per class the second texture cannot have the 16 slot: taking it from an owner
// drawn in the same period would make the two evict each other on every draw. It is shown from its
// 8 x 8 level instead.
TEST_F(TextureCacheTest, ATextureSeenAtTheSamePeriodAsAFullClassGoesOneClassDown) {
  UseSmallTable(1, 1, 1);
  auto first = MakeTexture(16, 1), second = MakeTexture(16, 2);
  Draw(*first);
  Draw(*second);
  EXPECT_EQ(EntryOf(*first)->slotClass, 4);
  EXPECT_EQ(EntryOf(*second)->slotClass, 3);  // the 16 slot's owner was drawn in this period
}

TEST_F(TextureCacheTest, StaleSlotsSinkAndAreTheFirstToBeOverwritten) {
  UseSmallTable(1, 1, 2);
  auto a = MakeTexture(16, 1), b = MakeTexture(16, 2), c = MakeTexture(16, 3);
  Draw(*a);
  // The period is the time divided by 512 and rounded down: 1023 gives 1 and 1024 gives 2. Ages
  // are counted in these periods, not in frames.
  Cache().BeginFrame(1023);
  EXPECT_EQ(Cache().counter, 1);
  Draw(*b);
  Draw(*b);
  EXPECT_EQ(EntryOf(*a)->slotClass, 4);
  EXPECT_EQ(EntryOf(*b)->slotClass, 4);

  // Period 2: nothing is stale yet. Period 5: a (last drawn in period 0) is.
  Cache().BeginFrame(1024);
  EXPECT_EQ(Cache().counter, 2);
  // Now a is 5 periods old and b is 4. A slot goes stale at an age of 5, so a drops to priority 0
  // and is sorted to the front, while b keeps a priority above 0.
  Cache().BeginFrame(5 * 512);
  const auto& slots = Cache().slotTable[4];
  EXPECT_EQ(Cache().SlotPriority(slots[0]), 0.0f);
  EXPECT_EQ(slots[0]->owner, EntryOf(*a));  // keeps its slot until another needs it
  EXPECT_GT(Cache().SlotPriority(slots[1]), 0.0f);

  // The front slot is taken first, so c replaces a. A stale owner loses its slot altogether; it is
  // not moved to a smaller class as a recently drawn one would be.
  Draw(*c);
  EXPECT_FALSE(EntryOf(*a)->HasSlot());
  EXPECT_EQ(EntryOf(*b)->slotClass, 4);
  EXPECT_EQ(EntryOf(*c)->slotClass, 4);
}

// The counterpart to the stale case: a was drawn one period ago, so losing the 16 slot sends it to
// class 3 and it can still be drawn, at lower detail.
TEST_F(TextureCacheTest, ARecentlyUsedTexturePushedOutMovesOneClassDown) {
  UseSmallTable(1, 1, 1);
  auto a = MakeTexture(16, 1), e = MakeTexture(16, 2);
  Draw(*a);
  Cache().BeginFrame(512);
  // Uploaded without a draw, because RequestSize needs the entry to exist and must run before
  // GetDeviceTexture chooses a slot.
  Rasterizer().UploadTexture(e.get());
  // A request for 32 outranks the owner of the 16 slot even though no class of that size exists; e
  // ends up in class 4, the largest one.
  EntryOf(*e)->RequestSize(32.0f);  // wants more than the slot's owner
  platform::DebugCapture capture;
  Cache().GetDeviceTexture(e.get());
  EXPECT_EQ(EntryOf(*e)->slotClass, 4);
  EXPECT_EQ(EntryOf(*a)->slotClass, 3);
  EXPECT_TRUE(capture.Contains("Tex4--; "));
}

// A promotion needs two things: a stale slot in the class above and a bitmap level of that size to
// fill it. The 16 texture has such a level and moves to class 4; the 8 texture has none and stays
// in class 3.
TEST_F(TextureCacheTest, PromotionMovesAWantedTextureUpOnlyWhileItHasTheLevels) {
  struct Case {
    uint32_t size;
    int32_t classAfter;
  };
  for (const Case& c : {Case{16, 4}, Case{8, 3}}) {
    UseSmallTable(1, 1, 1);
    auto big = MakeTexture(16, 1), wanted = MakeTexture(c.size, 2);
    // The order matters: big has to take the single 16 slot first, so that the wanted 16 texture
    // is pushed down to class 3 and has something to be promoted to.
    Draw(*big);
    Draw(*wanted);
    ASSERT_EQ(EntryOf(*wanted)->slotClass, 3);
    // In the first round big was drawn in period 0 and is 4 periods old here, one short of stale.
    // Drawing wanted again keeps it recent, so that it is still a candidate in period 5.
    Cache().BeginFrame(4 * 512);
    Draw(*wanted);
    EXPECT_EQ(EntryOf(*wanted)->slotClass, 3);  // the 16 slot is not stale yet
    Cache().BeginFrame(5 * 512);                // now it is, and the pass promotes
    EXPECT_EQ(EntryOf(*wanted)->slotClass, c.classAfter) << c.size;
    // The two outcomes are tied together: big loses its slot exactly when wanted is moved into
    // class 4, because that class has no second slot.
    EXPECT_EQ(EntryOf(*big)->HasSlot(), c.classAfter != 4) << c.size;
    Cache().FlushAll();
  }
}

// Purging acts as if a period had passed: the counter goes from 4 to 5 without BeginFrame. With
// the threshold at 1, old is 5 periods behind and sinks to the front, while fresh, drawn one
// period ago, stays behind it.
TEST_F(TextureCacheTest, PurgeAfterALevelLoadDemotesWhatWasNotDrawnWithTheLargerPromotionLimit) {
  UseSmallTable(1, 1, 2);
  auto old = MakeTexture(16, 1), fresh = MakeTexture(16, 2);
  Draw(*old);
  Cache().BeginFrame(4 * 512);
  Draw(*fresh);
  // Slots are reordered but not emptied: old still owns its slot afterwards and could be drawn
  // from it until another texture needs the space.
  Cache().PurgeUnused();
  EXPECT_EQ(Cache().counter, 5);
  EXPECT_EQ(Cache().threshold, 1);
  EXPECT_EQ(Cache().promotionLimit, CFixedTextureCache::kPromotionLimit);
  const auto& slots = Cache().slotTable[4];
  EXPECT_EQ(slots[0]->owner, EntryOf(*old));  // stale, so first in line
  EXPECT_EQ(Cache().SlotPriority(slots[0]), 0.0f);
  EXPECT_EQ(slots[1]->owner, EntryOf(*fresh));
}

// The smallest class is 4 x 4, so a device that refuses anything over 2 leaves every class without
// slots. Start-up must still succeed, and a draw answers with handle 0 while the system copy is
// kept.
TEST(TextureCacheSlotlessTest, WithoutSlotsATextureIsNotDrawn) {
  NullSystemConfig config;
  config.maxCreatableTextureSize = 2;  // every slot texture is refused
  ScopedNullSystem system(config);
  CD3DRasterizer rasterizer;
  ASSERT_TRUE(rasterizer.Init(rasterizer_test::FakeWindow(), rasterizer_test::MenuSettings()));
  auto texture = MakeTexture(16, 1);
  rasterizer.UploadTexture(texture.get());
  EXPECT_EQ(rasterizer.GetTextureCache()->GetDeviceTexture(texture.get()), 0u);
  EXPECT_NE(EntryOf(*texture), nullptr);
  EXPECT_FALSE(EntryOf(*texture)->HasSlot());
}

// The dirty flag is the only signal: the next fetch sees it, refreshes the system copy and the
// slot, and clears it so the copying is not repeated on later draws.
TEST_F(TextureCacheTest, ChangedPixelsReachTheSlotAtTheNextDrawWithoutANewUpload) {
  UseSmallTable(1, 1, 1);
  auto texture = MakeTexture(16, 1);
  const TextureHandle slot = Draw(*texture);
  // Counted after the first draw. An unchanged count at the end shows that the new pixels went
  // into the existing textures and that none was created for them.
  const size_t creations = Device().CountCalls("CreateTextureObject");

  CTextureBitmap& bitmap = *texture->bitmap;
  const std::vector<uint8_t> fresh = texture_fixtures::Noise(16, 16, 99);
  // Rewrites the same bitmap object in place, so its entry and slot stay attached. The flag is
  // raised afterwards, once the new pixels and mip levels are complete.
  bitmap.Init(fresh.data(), 4, 16, 16, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kBitmapMipmapped, true);
  bitmap.flags |= kBitmapDirty;
  Cache().BeginFrame(512);
  EXPECT_EQ(Cache().GetDeviceTexture(texture.get()), slot);
  EXPECT_EQ(SlotLevel(slot, 0)->pixels, fresh);
  EXPECT_EQ(bitmap.flags & kBitmapDirty, 0u);
  EXPECT_EQ(Device().CountCalls("CreateTextureObject"), creations);
}

TEST_F(TextureCacheTest, TexelsAreReadFromTheSystemCopyOnceThePixelsAreGone) {
  struct Case {
    uint32_t format;
    uint32_t expected;  // 0xAARRGGBB
  };
  // The two smaller formats keep 4 bits of alpha: 0xC8 becomes 0xC and is read back as 0xC0, not
  // widened to 0xCC. The colour bytes 0x80, 0x40 and 0x20 have nothing but zeros in the bits that
  // are dropped, so they come back unchanged.
  const Case cases[] = {{kFormatA8R8G8B8, 0xC8804020u}, {kFormatA4R4G4B4, 0xC0804020u}, {kFormatDXT3, 0xC0804020u}};
  for (const Case& c : cases) {
    Cache().FlushAll();
    Cache().standardFormat = c.format;
    CTexture texture;
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      // Bytes are stored blue, green, red, alpha, which a little-endian machine reads as
      // 0xC8804020. One colour throughout makes the result independent of the coordinates and of
      // block compression.
      pixels[i] = 0x20, pixels[i + 1] = 0x40, pixels[i + 2] = 0x80, pixels[i + 3] = 0xC8;
    }
    texture.Create(pixels.data(), 4, 8, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kTextureMipmaps, "solid", true);
    Rasterizer().UploadTexture(&texture);
    // Proves that GetTexel below cannot be reading the bitmap and has to go through the system
    // copy.
    ASSERT_EQ(texture.bitmap->pixels, nullptr);
    uint8_t out[4];
    float uv[2] = {0.7f, 0.3f};
    texture.GetTexel(out, uv, 0);
    uint32_t texel;
    std::memcpy(&texel, out, 4);
    EXPECT_EQ(texel, c.expected) << c.format;
  }
}

TEST_F(TextureCacheTest, DestroyingOrReleasingATextureRemovesItsEntryAndSlot) {
  UseSmallTable(1, 1, 1);
  auto kept = MakeTexture(16, 1);
  Draw(*kept);
  auto gone = MakeTexture(8, 2);
  Draw(*gone);
  EXPECT_EQ(Cache().entries.size(), 2u);
  EXPECT_EQ(Device().LiveTextures(TexturePool::SystemMemory), 2u);

  // The destructor removes the entry and its system copy, but the slot belongs to the table and
  // stays; just its owner is cleared. A leftover owner would point at a deleted entry.
  gone.reset();
  EXPECT_EQ(Cache().entries.size(), 1u);
  EXPECT_EQ(Device().LiveTextures(TexturePool::SystemMemory), 1u);
  EXPECT_EQ(Cache().slotTable[3][0]->owner, nullptr);

  // Here the texture itself lives on, so the bitmap's pointer to the entry must be cleared as
  // well, or the next draw would follow it.
  Rasterizer().ReleaseTexture(kept.get());
  EXPECT_TRUE(Cache().entries.empty());
  EXPECT_EQ(kept->bitmap->deviceTexture, nullptr);
  EXPECT_EQ(Cache().slotTable[4][0]->owner, nullptr);
}

TEST_F(TextureCacheTest, FlushesKeepSystemCopiesAndAreRefusedDuringAFetch) {
  UseSmallTable(1, 1, 1);
  auto texture = MakeTexture(16, 1);
  Draw(*texture);
  const size_t systemCopies = Device().LiveTextures(TexturePool::SystemMemory);

  // Set by hand to imitate a flush arriving in the middle of a fetch, when the slot about to be
  // returned would be destroyed. It has to be cleared again below, or the second flush would be
  // refused too.
  Cache().critical = true;
  platform::DebugCapture capture;
  Rasterizer().FlushStandardTextures();
  EXPECT_TRUE(capture.Contains("CFixedTextureCache: error! Trying to flush textures during critical op!\n"));
  EXPECT_TRUE(Cache().HasSlotTable());
  Cache().critical = false;

  Rasterizer().FlushStandardTextures();
  EXPECT_TRUE(capture.Contains("CFixedTextureCache: Flushing All Textures From Hardware!\n"));
  EXPECT_FALSE(Cache().HasSlotTable());
  // Slots live in the default pool and entries in system memory, so this flush empties the first
  // and leaves the second count as it was.
  EXPECT_EQ(Device().LiveTextures(TexturePool::Default), 0u);
  EXPECT_EQ(Device().LiveTextures(TexturePool::SystemMemory), systemCopies);
  EXPECT_FALSE(EntryOf(*texture)->HasSlot());

  // The table comes back lazily and the texture is drawn from its system copy.
  const TextureHandle slot = Cache().GetDeviceTexture(texture.get());
  ASSERT_NE(slot, 0u);
  EXPECT_EQ(SlotLevel(slot, 0)->pixels, static_cast<const NullSurface&>(*EntryOf(*texture)->levelSurfaces[0]).pixels);

  // The full flush goes further than the one above: it also removes the entries and their system
  // copies.
  Rasterizer().FlushAllTextures();
  EXPECT_EQ(EntryOf(*texture), nullptr);
  EXPECT_EQ(Device().LiveTextures(TexturePool::SystemMemory), 0u);
}

TEST_F(TextureCacheTest, ALostDeviceReleasesVideoTexturesAndRenderTargetsMustBeDrawnAgain) {
  UseSmallTable(1, 1, 1);
  auto texture = MakeTexture(16, 1);
  auto target = MakeTexture(64, 2);
  const int index = Rasterizer().CreateCustomTexture(target->bitmap, kFormatA8R8G8B8, 64, 64, 0, true, false, false,
                                                     false);
  ASSERT_EQ(index, 0);
  Draw(*texture);
  // Rendering into the target marks it as loaded, state 0, which gives the reset something to
  // undo.
  ASSERT_TRUE(Rasterizer().SetRenderTarget(target.get(), -1, -1, true));
  EXPECT_EQ(Rasterizer().GetTextureState(target->bitmap), 0u);
  ASSERT_TRUE(Rasterizer().SetRenderTarget(nullptr, -1, -1, true));

  // One scripted answer: the next BeginFrame finds the device waiting for a reset and gives up
  // that frame, and the one after it runs normally. Direct3D requires default-pool resources to be
  // released before a reset, hence the count of 0.
  Device().cooperativeAnswers = {kErrDeviceNotReset};
  EXPECT_FALSE(Rasterizer().BeginFrame());
  EXPECT_EQ(Device().LiveTextures(TexturePool::Default), 0u);
  EXPECT_EQ(Device().LiveTextures(TexturePool::SystemMemory), 1u);
  EXPECT_EQ(Rasterizer().GetTextureState(target->bitmap), 2u);

  ASSERT_TRUE(Rasterizer().BeginFrame());
  // This fetch rebuilds the slot table, and the render target gets its device texture back along
  // with it. The picture is refilled from its system copy; the target has no such copy.
  EXPECT_NE(Cache().GetDeviceTexture(texture.get()), 0u);
  EXPECT_EQ(Rasterizer().GetTextureState(target->bitmap), 1u);  // contents lost: draw it again
  Rasterizer().EndFrame();
}

// The three states: 2 when the index is unknown or has no device texture, 1 when the texture
// exists but holds nothing valid, and 0 when it is loaded.
TEST_F(TextureCacheTest, CustomTextureStatesAndFormatChoice) {
  EXPECT_EQ(Rasterizer().GetCustomTextureState(0), 2u);
  // A4R4G4B4 cannot be a render target on this device; the list moves on.
  const int index =
      Rasterizer().CreateCustomTextureList(nullptr, {kFormatA4R4G4B4, kFormatR5G6B5}, 4096, 32, 0, true, false, true,
                                           false);
  ASSERT_EQ(index, 0);
  EXPECT_EQ(Cache().customTextures[0]->format, static_cast<uint32_t>(kFormatR5G6B5));
  EXPECT_EQ(Cache().customTextures[0]->width, 2048u);  // cut to the device maximum
  EXPECT_EQ(Rasterizer().GetCustomTextureState(1), 2u);
  // When no format in the list works, or the list is empty, the result is -1 and no index is used
  // up.
  EXPECT_EQ(Rasterizer().CreateCustomTextureList(nullptr, {kFormatA4R4G4B4}, 32, 32, 0, true, false, false, false), -1);
  EXPECT_EQ(Rasterizer().CreateCustomTextureList(nullptr, {}, 32, 32, 0, true, false, false, false), -1);

  EXPECT_EQ(Rasterizer().GetCustomTextureState(0), 2u);  // no device texture before the table is built
  // Asking for the device texture builds the table on demand, which moves the state from 2 to 1.
  // SetCustomLoaded then makes it 0.
  EXPECT_NE(Cache().GetCustomDeviceTexture(0), 0u);
  EXPECT_EQ(Rasterizer().GetCustomTextureState(0), 1u);
  Cache().SetCustomLoaded(0, true);
  EXPECT_EQ(Rasterizer().GetCustomTextureState(0), 0u);
  Rasterizer().ReleaseCustomTextures();
  EXPECT_EQ(Rasterizer().GetCustomTextureState(0), 2u);
  EXPECT_EQ(Device().LiveTextures(TexturePool::Default), 0u);
}

TEST_F(TextureCacheTest, CubeMapsGetACustomCubeTextureFilledFaceByFace) {
  CTexture texture;
  texture.cubemap = std::make_unique<CCubemap>();
  std::vector<std::unique_ptr<CTexture>> faces;
  for (uint32_t f = 0; f < 6; ++f) {
    faces.push_back(MakeTexture(8, f + 1));
    texture.cubemap->faces[f] = faces.back()->bitmap;
    ++faces.back()->bitmap->refCount;  // the cube map holds a reference of its own
  }
  // Drawn before a custom texture exists: refused, and the fetch ends cleanly.
  platform::DebugCapture capture;
  EXPECT_EQ(Cache().GetDeviceTextureForBitmap(texture.cubemap.get()), 0u);
  EXPECT_TRUE(capture.Contains("CFixedTextureCache: Cubemap must be associated with a custom map before rendering!\n"));
  // This flush is a probe: had the refused fetch left the critical flag set, it would be rejected
  // with the message checked on the next line.
  Rasterizer().FlushStandardTextures();
  EXPECT_FALSE(capture.Contains("critical op"));

  ASSERT_TRUE(Rasterizer().UploadTexture(&texture));
  // A cube map is tied to a custom entry, not to a slot entry as ordinary bitmaps are, so EntryOf
  // would return null for it.
  auto* entry = dynamic_cast<CCustomTextureEntry*>(texture.cubemap->deviceTexture);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->cube);
  EXPECT_EQ(entry->format, static_cast<uint32_t>(kFormatA1R5G5B5));
  const TextureHandle cube = Cache().GetDeviceTextureForBitmap(texture.cubemap.get());
  ASSERT_NE(cube, 0u);
  EXPECT_TRUE(entry->loaded);
  const NullTexture* made = Device().FindTexture(cube);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->desc.cube);
  // Surfaces are stored face by face, each with all its levels, so this index is level 0 of the
  // last face. With 4 levels per face it would be 20.
  EXPECT_NE(made->surfaces[5 * made->desc.levels], nullptr);  // face 5 was filled

  Rasterizer().ReleaseTexture(&texture);
  EXPECT_EQ(texture.cubemap->deviceTexture, nullptr);
}

}  // namespace
