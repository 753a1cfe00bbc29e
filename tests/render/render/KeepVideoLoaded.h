#pragma once
// One hidden window for the whole test program, so the video system stays up
// between tests instead of starting again for every rasterizer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/DeviceWindow.h"

namespace render_gl_test {

class KeepVideoLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY") && !window) window = platform::gfx::DeviceWindow::Create("video", 16, 16).release();
  }
  static inline platform::gfx::DeviceWindow* window = nullptr;
};

inline const ::testing::Environment* const kKeepVideo = ::testing::AddGlobalTestEnvironment(new KeepVideoLoaded);

}  // namespace render_gl_test
