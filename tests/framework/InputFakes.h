#pragma once
// Fake devices for the input tests: a joystick API whose timer the test runs
// by hand, a host with a fixed display and cursor state, and a fixture that
// builds an input manager with its samplers and the game's default bindings.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "framework/InputMan.h"
#include "framework/Settings.h"
#include "framework/Win32JoystickSampler.h"
#include "framework/Win32KeyboardSampler.h"
#include "framework/Win32MouseSampler.h"
#include "platform/InputState.h"
#include "platform/Joystick.h"

namespace input_test {

class FakeJoysticks final : public platform::JoystickApi {
 public:
  FakeJoysticks() {
    for (auto& caps : caps_) {
      for (uint32_t axis = 0; axis < platform::kJoystickAxisCount; ++axis) caps.axisMax[axis] = 1000;
      caps.buttonCount = 12;
      caps.flags = platform::kJoystickHasZ;
    }
    for (auto& state : states_) {
      for (uint32_t& axis : state.axes) axis = 500;
    }
  }
  uint32_t DeviceCount() override { return present_[0] || present_[1] ? 2 : 0; }
  bool GetState(uint32_t id, platform::JoystickState& state) override {
    std::lock_guard<std::mutex> guard(mutex_);
    if (id > 1 || !present_[id]) return false;
    state = states_[id];
    return true;
  }
  bool GetCaps(uint32_t id, platform::JoystickCaps& caps) override {
    if (id > 1 || !present_[id]) return false;
    caps = caps_[id];
    return true;
  }
  bool StartTimer(uint32_t periodMs, void (*callback)()) override {
    period = periodMs;
    timer = callback;
    ++starts;
    return startSucceeds;
  }
  void StopTimer() override {
    timer = nullptr;
    ++stops;
  }

  void SetPresent(uint32_t id, bool present) { present_[id] = present; }
  void SetButtons(uint32_t id, uint32_t mask) {
    std::lock_guard<std::mutex> guard(mutex_);
    states_[id].buttons = mask;
  }
  void SetAxis(uint32_t id, uint32_t axis, uint32_t position) {
    std::lock_guard<std::mutex> guard(mutex_);
    states_[id].axes[axis] = position;
  }
  platform::JoystickCaps& Caps(uint32_t id) { return caps_[id]; }

  uint32_t period = 0;
  void (*timer)() = nullptr;
  int starts = 0;
  int stops = 0;
  bool startSucceeds = true;

 private:
  std::mutex mutex_;
  bool present_[2] = {};
  platform::JoystickState states_[2];
  platform::JoystickCaps caps_[2];
};

class FakeHost final : public CInputMan::Host {
 public:
  uint32_t GetDisplayWidth() override { return width; }
  uint32_t GetDisplayHeight() override { return height; }
  bool IsGameCursorHidden() override { return cursorHidden; }
  uint32_t width = 800;
  uint32_t height = 600;
  bool cursorHidden = true;
};

class FixedMachine final : public CSettings::MachineProbe {
 public:
  uint32_t RunSpeedTest() override { return 10; }
  uint64_t PhysicalMemoryBytes() override { return 1ull << 31; }
  std::optional<uint64_t> VideoMemoryBytes() override { return 64ull << 20; }
};

// An input manager with every sampler, the default bindings applied and bound
// events on (the world switches them off; the bound-event tests need them).
class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::KeyStateReset();
    settings_ = std::make_unique<CGameSettings>(&machine_);
    settings_->SetDefaultBindings();
    SetSettings(settings_.get());
    input_ = std::make_unique<CInputMan>(&host_, &joysticks_);
    input_->CreateSamplers(nullptr, nullptr);
    settings_->ApplyBindings(*input_);
    // Sensitivities as a plain mouse has them, not inverted.
    input_->SetMouseSensitivity(1.0f, 1.0f);
  }
  void TearDown() override {
    input_.reset();
    SetSettings(nullptr);
    platform::KeyStateReset();
  }

  std::vector<InputEvent> Events() {
    std::vector<InputEvent> events;
    input_->CollectEvents(events);
    return events;
  }
  std::vector<int32_t> EventCodes() {
    std::vector<int32_t> codes;
    for (const InputEvent& event : Events()) codes.push_back(event.code);
    return codes;
  }
  CWin32KeyboardSampler& Keyboard() { return *CWin32KeyboardSampler::Current(); }
  CWin32MouseSampler& Mouse() { return *CWin32MouseSampler::Current(); }
  // A key message as the window's event pump gives it, after the key state.
  void Key(uint32_t virtualKey, char character, bool released, bool repeat = false) {
    platform::KeyStateChange(virtualKey, !released, repeat);
    Keyboard().OnKey(virtualKey, static_cast<uint8_t>(character), released, repeat);
  }

  FixedMachine machine_;
  FakeHost host_;
  FakeJoysticks joysticks_;
  std::unique_ptr<CGameSettings> settings_;
  std::unique_ptr<CInputMan> input_;
};

}  // namespace input_test
