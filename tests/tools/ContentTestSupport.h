#pragma once
// A game folder, the working directory while it lives, whose data tree the
// content writers fill from the repository's recipes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/ResourceRegistry.h"
#include "support/TempDir.h"
#include "tools/content/challenge/HeadlessGame.h"

namespace content_testing {

// The loaders and services the program installs at start for the cruise
// game's meshes and scene.
using ::InstallCruiseSceneServices;

using ContentWriter = bool (*)(const std::filesystem::path&, const std::filesystem::path&, std::vector<std::string>&);

inline std::filesystem::path RecipeFolder() {
  return std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "tools/content/audio/sources";
}

class ContentTest : public ::testing::Test {
 protected:
  void Write(ContentWriter writer) { ASSERT_TRUE(writer(RecipeFolder(), Data(), written_)); }
  std::filesystem::path Data() const { return dir_.Path() / "data"; }
  // The written files whose names end so, as the game names them ("data/...").
  std::vector<std::string> WrittenEndingWith(const std::string& suffix) const {
    std::vector<std::string> paths;
    for (const std::string& file : written_) {
      if (file.ends_with(suffix)) paths.push_back("data/" + file);
    }
    return paths;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_{dir_.Path()};
  std::vector<std::string> written_;
};

}  // namespace content_testing
