/*
 * Checks where the install directory is stored, that it reads back, and what the process reports
 * about its own folder and command line. The file's place follows XDG_CONFIG_HOME and then HOME,
 * so the storage tests point these at temporary folders. Environment variables belong to the whole
 * process; ScopedEnvironment puts them back when a test ends.
 */
#include "platform/InstallDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Process.h"
#include "support/TempDir.h"

namespace {

// Sets a variable for the object's lifetime, or removes it when the value is null. Guards on the
// same name nest, because they are undone in reverse order.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) {
      had_ = true;
      // Copied, because the text getenv returns may change or go once the variable is set again.
      old_ = old;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as string literals do.
  const char* name_;
  // Tells a variable that was unset from one that was set but empty.
  bool had_ = false;
  std::string old_;
};

TEST(InstallDirectoryTest, ValueGoesToTheConfigFolder) {
  testing_support::TempDir config;
  ScopedEnvironment xdg("XDG_CONFIG_HOME", config.Path().c_str());
  const std::string file = platform::InstallDirectoryFile();
  EXPECT_EQ(file, (config.Path() / "solvantis" / "registry.ini").string());
  ASSERT_TRUE(platform::WriteInstallDirectory("/opt/solvantis"));
  EXPECT_EQ(platform::ReadInstallDirectory(), "/opt/solvantis");
  // Written again, the value is replaced, not added.
  ASSERT_TRUE(platform::WriteInstallDirectory("/home/player/games/solvantis"));
  EXPECT_EQ(platform::ReadInstallDirectory(), "/home/player/games/solvantis");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Searches the raw file, since reading the value back would not show a stale second entry.
  EXPECT_EQ(text.str().find("/opt/solvantis"), std::string::npos);
}

TEST(InstallDirectoryTest, RelativeConfigHomeFallsBackToHome) {
  testing_support::TempDir home;
  ScopedEnvironment xdg("XDG_CONFIG_HOME", "relative/config");
  ScopedEnvironment homeVariable("HOME", home.Path().c_str());
  // A relative XDG_CONFIG_HOME is ignored, and .config under HOME takes its place.
  EXPECT_EQ(platform::InstallDirectoryFile(), (home.Path() / ".config" / "solvantis" / "registry.ini").string());
  ScopedEnvironment noHome("HOME", nullptr);
  // With neither variable usable there is no file name, and writing fails.
  EXPECT_EQ(platform::InstallDirectoryFile(), "");
  EXPECT_FALSE(platform::WriteInstallDirectory("/opt/solvantis"));
}

TEST(ProcessTest, ExecutableDirectoryAndCommandLine) {
  const std::string folder = platform::ExecutableDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  const std::string line = platform::GetCommandLine();
  EXPECT_NE(line.find("platform_unit_tests"), std::string::npos);
  // A NUL between arguments would cut the line short for code that reads it as a C string.
  EXPECT_EQ(line.find('\0'), std::string::npos);
}

}  // namespace
