#pragma once
// A sound manager on the recording device, with a registry over a temporary
// game folder that the tests fill with sound files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "FakeAudioDevice.h"
#include "support/TempDir.h"
#include "framework/Camera.h"
#include "framework/ResourceRegistry.h"
#include "sound/ActiveSound.h"
#include "sound/SoundMan.h"

namespace sound_testing {

class SoundManFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(manager_->Init(&registry_, nullptr, nullptr)); }

  ResourceHandle AddWave(const std::string& path, uint16_t channels = 1, uint32_t frames = 100) {
    const std::vector<uint8_t> image = MakeWave(channels, 16, 22050, frames);
    dir_.Write(path, std::string(image.begin(), image.end()));
    return registry_.GetIndex(path.c_str());
  }
  // One of the committed Ogg fixtures, copied into the game folder.
  void CopyFixture(const char* fixture, const std::string& path) {
    const std::filesystem::path source = std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "tests/sound/data" / fixture;
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << source;
    dir_.Write(path, bytes);
  }
  ResourceHandle AddOgg(const std::string& path, const char* fixture = "tone_mono_22050.ogg") {
    CopyFixture(fixture, path);
    return registry_.GetIndex(path.c_str());
  }
  // The listener at a place, looking along x.
  void ListenAt(const TVector& position, double time = 0.0) {
    camera_.frame.SetIdentity();
    camera_.frame.position = position;
    manager_->Update(&camera_, time);
  }
  // The test's word that a buffer has played to its end.
  void Finish(size_t buffer) { log_->Buffer(buffer).playing = false; }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_{dir_.Path()};
  std::shared_ptr<FakeDeviceLog> log_ = std::make_shared<FakeDeviceLog>();
  CResourceRegistry registry_;
  TCamera camera_;
  std::unique_ptr<CSoundMan> manager_ =
      std::make_unique<CSoundMan>([log = log_] { return std::make_unique<FakeAudioDevice>(log); });
};

}  // namespace sound_testing
