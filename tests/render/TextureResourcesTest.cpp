// The registry's texture loaders: texture files and Targa images become
// textures; a damaged or missing file never counts as loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TextureFixtures.h"
#include "framework/ResourceRegistry.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "render/TextureResources.h"
#include "support/TempDir.h"
#include "tools/ImageWriter.h"

namespace {

// Files in a folder under the working directory (texture paths must stay
// inside the game folder), a fresh one for each test: tests run in parallel.
class TextureResourcesTest : public ::testing::Test {
 protected:
  // The folder path is relative, so this relies on the working directory already being the
  // temporary one; the members are constructed before SetUp runs.
  void SetUp() override {
    std::filesystem::create_directories(kFolder);
    RegisterTextureLoaders(registry_);
  }

  // The stream is a temporary, so it is closed and flushed at the end of the statement, before a
  // test loads the file.
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  // The stored name is "gradient", unlike any path used here, so a test can tell whether the
  // loader replaced it.
  static std::vector<uint8_t> TextureFileBytes(uint32_t width, uint32_t height) {
    const std::vector<uint8_t> pixels = texture_fixtures::Gradient(width, height, false);
    CTexture texture;
    texture.Create(pixels.data(), 4, width, height, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0, "gradient", true);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(texture.Serialize(bytes, 0));
    return bytes;
  }

  // The cast is unchecked, so the path must have an extension that a texture loader handles. A
  // failed load stays null.
  CTexture* Load(const std::string& path) { return static_cast<CTexture*>(registry_.GetObjectByPath(path.c_str())); }

  static constexpr const char* kFolder = "texture_resources_test";
  // Order matters: the working directory needs the temporary folder's path. Destruction runs
  // backwards, so the registry goes first, then the old working directory returns, and the folder
  // is removed last.
  testing_support::TempDir temp_;
  testing_support::ScopedWorkingDirectory inTemp_{temp_.Path()};
  CResourceRegistry registry_;
};

TEST_F(TextureResourcesTest, TextureFileLoadsWithItsPathAsNameAndTheSharperMipBias) {
  const std::string path = std::string(kFolder) + "/stone.tex";
  WriteBytes(path, TextureFileBytes(32, 16));
  CTexture* texture = Load(path);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(std::string(texture->name), path);
  // The record's own mip bias is replaced on load, just like its name.
  EXPECT_FLOAT_EQ(texture->mipBias, kTextureFileMipBias);
  ASSERT_NE(texture->GetBitmap(), nullptr);
  EXPECT_EQ(texture->GetBitmap()->width, 32u);
}

TEST_F(TextureResourcesTest, TargaImageLoads) {
  const std::string path = std::string(kFolder) + "/glow.tga";
  WriteBytes(path, WriteTga(8, 4, 32, texture_fixtures::Gradient(8, 4, true)));
  CTexture* texture = Load(path);
  ASSERT_NE(texture, nullptr);
  ASSERT_NE(texture->GetBitmap(), nullptr);
  EXPECT_EQ(texture->GetBitmap()->width, 8u);
}

TEST_F(TextureResourcesTest, DamagedFilesLoadNothing) {
  std::vector<uint8_t> truncated = TextureFileBytes(32, 16);
  truncated.resize(truncated.size() / 2);
  std::vector<uint8_t> targa = WriteTga(8, 4, 32, texture_fixtures::Gradient(8, 4, true));
  // A Targa header takes 18 bytes, so 20 bytes leave a complete header with almost no pixels.
  targa.resize(20);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } kCases[] = {{"half.tex", truncated}, {"empty.tex", {}}, {"short.tga", targa}, {"empty.tga", {}}};
  for (const auto& c : kCases) {
    const std::string path = std::string(kFolder) + "/" + c.name;
    WriteBytes(path, c.bytes);
    // A handle only registers the path, so even a damaged file gets one. The load happens in
    // GetObject, which is why the capture starts just before it.
    const ResourceHandle handle = registry_.GetIndex(path.c_str());
    ASSERT_GE(handle, 0) << c.name;
    platform::DebugCapture log;
    EXPECT_EQ(registry_.GetObject(handle), nullptr) << c.name;
    EXPECT_FALSE(registry_.IsLoaded(handle)) << c.name;
    // The refusal names the file, so a player's report says which one is damaged.
    EXPECT_TRUE(log.Contains("'" + path + "'")) << c.name << ":\n" << log.Text();
  }
}

}  // namespace
