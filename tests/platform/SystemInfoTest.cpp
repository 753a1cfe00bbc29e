/*
 * Checks that physical memory exceeds 16 MiB and that the video memory setting is read from the
 * environment anew at each call.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SystemInfoTest, PhysicalMemoryIsReported) { EXPECT_GT(platform::PhysicalMemoryBytes(), 16u * 1024 * 1024); }

TEST(SystemInfoTest, VideoMemoryComesFromTheEnvironmentWhenItIsANumber) {
  // Zero is a valid size, distinct from nullopt; the last text is too large for 64 bits.
  const struct {
    const char* value;
    std::optional<uint64_t> expected;
  } cases[] = {{"32000000", 32000000},   {"0", 0},        {"", std::nullopt},
               {"-5", std::nullopt},     {" 5", std::nullopt}, {"12x", std::nullopt},
               {"99999999999999999999999", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    setenv("SOLVANTIS_VIDEO_MEMORY", c.value, 1);
    EXPECT_EQ(platform::ConfiguredVideoMemoryBytes(), c.expected);
  }
  unsetenv("SOLVANTIS_VIDEO_MEMORY");
  EXPECT_EQ(platform::ConfiguredVideoMemoryBytes(), std::nullopt);
}
