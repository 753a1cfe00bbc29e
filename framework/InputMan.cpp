#include "framework/InputMan.h"

#include <algorithm>

#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "framework/Win32JoystickSampler.h"
#include "framework/Win32KeyboardSampler.h"
#include "framework/Win32MouseSampler.h"
#include "platform/InputState.h"

namespace {

CInputMan* g_inputManager = nullptr;

constexpr uint32_t kJoystickSamplers = 2;

class WorldHost final : public CInputMan::Host {
 public:
  uint32_t GetDisplayWidth() override { return GetGameWorld() ? GetGameWorld()->GetDisplayWidth() : 0; }
  uint32_t GetDisplayHeight() override { return GetGameWorld() ? GetGameWorld()->GetDisplayHeight() : 0; }
  bool IsGameCursorHidden() override {
    CGameWorld* world = GetGameWorld();
    MouseCursorService* cursor = world ? world->GetMouseCursor() : nullptr;
    return cursor != nullptr && !cursor->IsVisible();
  }
};

bool IsDown(uint32_t virtualKey) { return (platform::GetAsyncKeyState(virtualKey) & platform::kKeyDownBit) != 0; }

}  // namespace

uint8_t CurrentModifierFlags() {
  uint8_t flags = 0;
  if (IsDown(vk::kShift)) flags |= kModifierShift;
  if (IsDown(vk::kControl)) flags |= kModifierCtrl;
  if (IsDown(vk::kAlt)) flags |= kModifierAlt;
  return flags;
}

CInputMan* GetInputManager() { return g_inputManager; }

CInputMan::CInputMan(Host* host, platform::JoystickApi* joysticks)
    : ownHost_(host ? nullptr : std::make_unique<WorldHost>()),
      host_(host ? host : ownHost_.get()),
      joysticks_(joysticks ? joysticks : &platform::SystemJoysticks()) {
  g_inputManager = this;
}

CInputMan::~CInputMan() {
  for (auto& sampler : samplers_) sampler.reset();
  queue_.clear();
  bindings_.clear();
  if (g_inputManager == this) g_inputManager = nullptr;
}

void CInputMan::CreateSamplers(void* instance, void* window) {
  instance_ = instance;
  window_ = window;
  samplers_[kKeyboardDevice] = std::make_unique<CWin32KeyboardSampler>();
  samplers_[kMouseDevice] = std::make_unique<CWin32MouseSampler>();
  for (uint32_t index = 0; index < kJoystickSamplers; ++index) {
    samplers_[kFirstJoystickDevice + index] = std::make_unique<CWin32JoystickSampler>(index, *joysticks_);
  }
}

CDeviceSampler* CInputMan::GetSampler(uint32_t device) const {
  return device < kSamplerSlotCount ? samplers_[device].get() : nullptr;
}

CWin32MouseSampler* CInputMan::Mouse() const {
  return static_cast<CWin32MouseSampler*>(samplers_[kMouseDevice].get());
}

void CInputMan::Sample(float dt) {
  UpdateCursor();
  for (uint32_t device = 1; device < kSamplerSlotCount; ++device) {
    if (samplers_[device]) samplers_[device]->Sample(dt);
  }
}

void CInputMan::CollectEvents(std::vector<InputEvent>& out) { out.insert(out.end(), queue_.begin(), queue_.end()); }

void CInputMan::ClearEvents() { queue_.clear(); }

bool CInputMan::IsMouseInputActive(uint32_t code) {
  CWin32MouseSampler* mouse = Mouse();
  return mouse != nullptr && mouse->GetValue(code) != 0.0f;
}

void CInputMan::GetCursorPos(int& x, int& y) {
  UpdateCursor();
  x = static_cast<int>(cursorX_);
  y = static_cast<int>(cursorY_);
}

bool CInputMan::IsKeyDown(uint32_t virtualKey) { return IsDown(virtualKey); }

void CInputMan::SetMouseSensitivity(float horizontal, float vertical) {
  CWin32MouseSampler* mouse = Mouse();
  if (!mouse) return;
  mouse->SetSensitivityX(horizontal);
  mouse->SetSensitivityY(vertical);
}

void CInputMan::UpdateCursor() {
  CWin32MouseSampler* mouse = Mouse();
  if (!mouse) return;
  float dx = 0.0f;
  float dy = 0.0f;
  mouse->UpdateMotion(dx, dy);
  const auto width = static_cast<float>(host_->GetDisplayWidth());
  const auto height = static_cast<float>(host_->GetDisplayHeight());
  // Where the pointer is known the cursor is put on it, in the frame's pixels
  // (a full-screen window shows the frame stretched over a larger client
  // area): following the motion alone, the cursor stays away from the
  // pointer after any motion it missed or had cut at the bounds.
  platform::MousePosition pointer;
  if (mouse->GetClientPosition(pointer) && pointer.clientWidth > 0 && pointer.clientHeight > 0) {
    cursorX_ = static_cast<float>(pointer.x) * width / static_cast<float>(pointer.clientWidth);
    cursorY_ = static_cast<float>(pointer.y) * height / static_cast<float>(pointer.clientHeight);
  } else {
    cursorX_ += sensitivityX_ * dx;
    cursorY_ += sensitivityY_ * dy;
  }
  if (cursorX_ < width * boundsMinX_) cursorX_ = width * boundsMinX_;
  if (cursorX_ >= width * boundsMaxX_) cursorX_ = width * boundsMaxX_;
  if (cursorY_ < height * boundsMinY_) cursorY_ = height * boundsMinY_;
  if (cursorY_ >= height * boundsMaxY_) cursorY_ = height * boundsMaxY_;
}

void CInputMan::GetNormalizedCursorPos(float& x, float& y) {
  int screenX = 0;
  int screenY = 0;
  GetCursorPos(screenX, screenY);
  ScreenToNormalized(static_cast<float>(screenX), static_cast<float>(screenY), x, y);
}

void CInputMan::ScreenToNormalized(float x, float y, float& outX, float& outY) {
  const auto width = static_cast<float>(host_->GetDisplayWidth());
  const auto height = static_cast<float>(host_->GetDisplayHeight());
  const float size = std::max(width, height);
  if (size == 0.0f) {
    outX = outY = 0.0f;
    return;
  }
  outX = (2.0f * x - width) / size;
  outY = (2.0f * y - height) / size;
}

void CInputMan::SetCursorBounds(float minX, float minY, float maxX, float maxY) {
  boundsMinX_ = minX;
  boundsMinY_ = minY;
  boundsMaxX_ = maxX;
  boundsMaxY_ = maxY;
}

void CInputMan::GetMouseMotion(float& x, float& y) {
  CWin32MouseSampler* mouse = Mouse();
  if (!mouse) {
    x = y = 0.0f;
    return;
  }
  x = mouse->GetValue(kMouseMoveRight) - mouse->GetValue(kMouseMoveLeft);
  y = mouse->GetValue(kMouseMoveUp) - mouse->GetValue(kMouseMoveDown);
}

float CInputMan::GetActionValue(uint32_t action) {
  CSettings* settings = GetSettings();
  if (!settings) return 0.0f;
  float value = 0.0f;
  for (uint32_t device = 1; device < kSamplerSlotCount; ++device) {
    if (!samplers_[device]) continue;
    const uint32_t code = settings->GetBinding(device, action);
    if (code != 0) value = std::max(value, samplers_[device]->GetValue(code));
  }
  return value;
}

void CInputMan::PostInput(uint32_t device, uint32_t code, uint8_t flags, bool released, float x, float y,
                          float value) {
  if (boundEventsOff_ != 0) return;
  for (const InputBinding& binding : bindings_) {
    if (binding.device != device || binding.code != code) continue;
    InputEvent event;
    event.code = released ? -static_cast<int32_t>(binding.action) : static_cast<int32_t>(binding.action);
    event.x = x;
    event.y = y;
    event.value = value;
    event.modifiers = flags;
    queue_.push_back(event);
  }
}
