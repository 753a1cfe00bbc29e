#pragma once
// The world's one input service: owns the device samplers, queues the input
// events the world hands its layers each tick, keeps a virtual mouse cursor
// independent of the system cursor and answers polls for game actions from
// the settings' bindings.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/DeviceSampler.h"
#include "framework/InputEvent.h"
#include "framework/WorldServices.h"

namespace platform {
class JoystickApi;
}

class CWin32MouseSampler;

class CInputMan final : public InputService {
 public:
  // What the manager and its samplers need of the world: the display size and
  // whether the game's own mouse cursor exists and is hidden.
  class Host {
   public:
    virtual ~Host() = default;
    virtual uint32_t GetDisplayWidth() = 0;
    virtual uint32_t GetDisplayHeight() = 0;
    virtual bool IsGameCursorHidden() = 0;
  };

  // Null host: the current world; null joysticks: the system's.
  explicit CInputMan(Host* host = nullptr, platform::JoystickApi* joysticks = nullptr);
  ~CInputMan() override;
  CInputMan(const CInputMan&) = delete;
  CInputMan& operator=(const CInputMan&) = delete;

  // Keyboard (device 1), mouse (3), joysticks 0 and 1 (devices 4 and 5).
  void CreateSamplers(void* instance, void* window);
  CDeviceSampler* GetSampler(uint32_t device) const;

  // InputService
  void Sample(float dt) override;
  void CollectEvents(std::vector<InputEvent>& out) override;
  void ClearEvents() override;
  void SetBoundEventsOff(bool off) override { boundEventsOff_ = off ? 1 : 0; }
  bool IsMouseInputActive(uint32_t code) override;
  void GetCursorPos(int& x, int& y) override;
  bool IsKeyDown(uint32_t virtualKey) override;
  // CSettings::BindingTarget
  void ClearBindings() override { bindings_.clear(); }
  void SetMouseSensitivity(float horizontal, float vertical) override;
  void AddBinding(const InputBinding& binding) override { bindings_.push_back(binding); }

  void UpdateCursor();
  void GetCursor(float& x, float& y) const {
    x = cursorX_;
    y = cursorY_;
  }
  void GetNormalizedCursorPos(float& x, float& y) override;
  void ScreenToNormalized(float x, float y, float& outX, float& outY);
  void SetCursorBounds(float minX, float minY, float maxX, float maxY) override;
  void SetCursorSensitivity(float x, float y) {
    sensitivityX_ = x;
    sensitivityY_ = y;
  }
  // Right minus left, up minus down.
  void GetMouseMotion(float& x, float& y) override;
  float GetActionValue(uint32_t action) override;

  // A device's report of one input: queues the bound actions' events.
  void PostInput(uint32_t device, uint32_t code, uint8_t flags, bool released, float x, float y, float value);
  // The samplers' own events (keys, buttons, wheel).
  void QueueEvent(const InputEvent& event) { queue_.push_back(event); }

  Host& GetHost() { return *host_; }
  const std::vector<InputBinding>& GetBindings() const { return bindings_; }

 private:
  CWin32MouseSampler* Mouse() const;

  std::unique_ptr<Host> ownHost_;
  Host* host_;
  platform::JoystickApi* joysticks_;
  void* instance_ = nullptr;
  void* window_ = nullptr;
  std::array<std::unique_ptr<CDeviceSampler>, kSamplerSlotCount> samplers_;
  float cursorX_ = 0.0f;
  float cursorY_ = 0.0f;
  float sensitivityX_ = 1.0f;
  float sensitivityY_ = 1.0f;
  float boundsMinX_ = 0.0f;
  float boundsMinY_ = 0.0f;
  float boundsMaxX_ = 1.0f;
  float boundsMaxY_ = 1.0f;
  std::vector<InputBinding> bindings_;
  std::vector<InputEvent> queue_;
  uint8_t boundEventsOff_ = 0;
};

// The one input manager; null when none exists.
CInputMan* GetInputManager();

// Shift (1), Ctrl (2) and Alt (4) as the keyboard holds them right now.
uint8_t CurrentModifierFlags();
