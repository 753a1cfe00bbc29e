#pragma once
// A game folder with one free TrueType face (from the fonts-dejavu-core
// package) under data/fonts, made the working directory, and a resource cache
// that registers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/TempDir.h"
#include "ui/UIResourceCache.h"

inline constexpr const char* kTestFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kTestFontFile)) << "install fonts-dejavu-core";
    std::filesystem::create_directories(folder_.Path() / "data" / "fonts" / "sans");
    std::filesystem::copy_file(kTestFontFile, folder_.Path() / "data" / "fonts" / "sans" / "DejaVuSans.ttf");
    cwd_ = std::make_unique<testing_support::ScopedWorkingDirectory>(folder_.Path());
    cache_ = std::make_unique<CUIResourceCache>();
  }
  void TearDown() override {
    cache_.reset();
    cwd_.reset();
  }
  CFont* Font(int height, bool shadow = false, int scaleShift = 0) {
    return cache_->GetFont("DejaVu Sans", height, 0xFFFFFF, false, false, shadow, 0, 0, 0x0000FF, scaleShift);
  }

  testing_support::TempDir folder_;
  std::unique_ptr<testing_support::ScopedWorkingDirectory> cwd_;
  std::unique_ptr<CUIResourceCache> cache_;
};
