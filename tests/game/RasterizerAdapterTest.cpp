// The world's view of the rasterizer on the recording null device.
#include <gtest/gtest.h>

#include "game/RasterizerAdapter.h"
#include "render/RasterizerTestSupport.h"
#include "render/TextureBitmap.h"
#include "render/TextureCacheTestSupport.h"

namespace {

// A purge flushes the textures before the registry deletes them: nothing in
// the cache may still point at them afterwards.
TEST(RasterizerAdapterTest, FlushTexturesEmptiesTheTextureCache) {
  platform::gfx::ScopedNullSystem system;
  CRasterizerAdapter adapter;
  ASSERT_TRUE(adapter.Rasterizer().Init(rasterizer_test::FakeWindow(), rasterizer_test::MenuSettings()));
  auto texture = texture_cache_test::MakeTexture(16, 2);
  ASSERT_TRUE(adapter.Rasterizer().UploadTexture(texture.get()));
  ASSERT_NE(texture->bitmap->deviceTexture, nullptr);
  adapter.FlushTextures();
  EXPECT_EQ(texture->bitmap->deviceTexture, nullptr);
}

}  // namespace
