/*
 * Checks how LoadStarterConfig combines an ini file with the built-in settings: a missing file
 * gives the defaults, a key under [Starter] replaces its own field alone, and a port out of range
 * falls back to the default.
 */
#include "starter/StarterConfig.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

TEST(StarterConfigTest, DefaultsStandWhereTheFileSaysNothing) {
  testing_support::TempDir dir;
  const StarterConfig defaults = LoadStarterConfig((dir.Path() / "missing.ini").c_str());
  EXPECT_EQ(defaults.updateUser, "PatchRole");
  EXPECT_EQ(defaults.updatePassword, "silverpond");
  EXPECT_EQ(defaults.updatePort, 21);
  EXPECT_EQ(defaults.updateFolder, "\\Solvantis\\Updater\\compressed");

  const auto path = dir.Write(kStarterConfigFile,
                              "[Starter]\nUpdateHost=ftp.example.net\nUpdatePort=2121\nUpdatePassword=other\n"
                              "MakerSite=https://maker.example/\n");
  const StarterConfig config = LoadStarterConfig(path.c_str());
  EXPECT_EQ(config.updateHost, "ftp.example.net");
  EXPECT_EQ(config.updatePort, 2121);
  EXPECT_EQ(config.updatePassword, "other");
  EXPECT_EQ(config.updateUser, "PatchRole");
  EXPECT_EQ(config.makerSite, "https://maker.example/");
  EXPECT_EQ(config.publisherSite, defaults.publisherSite);

  // 70000 is above 65535, the highest TCP port, so the default 21 stands rather than a number cut
  // to 16 bits.
  const auto badPort = dir.Write("bad.ini", "[Starter]\nUpdatePort=70000\n");
  EXPECT_EQ(LoadStarterConfig(badPort.c_str()).updatePort, 21);
}

}  // namespace
