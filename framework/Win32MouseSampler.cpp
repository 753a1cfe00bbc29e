/*
 * Translates mouse buttons, wheel and relative motion into input for the input manager. Button and
 * wheel messages go out as they arrive, both as a queued event and as posted input codes. Motion
 * adds up through UpdateMotion until Sample turns the sum into a deflection per axis, posts the
 * directions that crossed the threshold and clears the sum. Motion therefore counts in a tick only
 * if UpdateMotion has run before that tick's Sample.
 */
#include "framework/Win32MouseSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/InputMan.h"
#include "platform/InputState.h"

namespace {

CWin32MouseSampler* g_mouse = nullptr;

constexpr int32_t kButtonPressCodes[3] = {kInputLeftPressed, kInputRightPressed, kInputMiddlePressed};
constexpr float kDirectionThreshold = 0.2f;

// The motion range that gives a full deflection; a sensitivity outside
// -2 ... 2 would make it vanish, so any motion then deflects fully.
float DeflectionRange(float sensitivity) { return std::max(200.0f - 100.0f * std::fabs(sensitivity), 1.0f); }

float Deflection(int32_t motion, float sensitivity) {
  const float range = DeflectionRange(sensitivity);
  // With sensitivity 1 the range is 100, so a motion of 50 gives 0.5 and 250 gives 1. With -1.5
  // the range is 50, and a motion of 25 gives 0.5, returned as -0.5.
  const float value = std::clamp(static_cast<float>(motion), -range, range) / range;
  return sensitivity < 0.0f ? -value : value;
}

}  // namespace

CWin32MouseSampler::CWin32MouseSampler() { g_mouse = this; }

CWin32MouseSampler::~CWin32MouseSampler() {
  if (g_mouse == this) g_mouse = nullptr;
}

CWin32MouseSampler* CWin32MouseSampler::Current() { return g_mouse; }

void CWin32MouseSampler::OnButton(uint32_t button, bool released) {
  CInputMan* input = GetInputManager();
  if (!input || button < 1 || button > 3) return;
  InputEvent event;
  event.code = released ? -kButtonPressCodes[button - 1] : kButtonPressCodes[button - 1];
  input->GetCursor(event.x, event.y);
  event.value = 1.0f;
  event.modifiers = CurrentModifierFlags();
  input->QueueEvent(event);
  // The held state is kept because Sample and GetValue ask for it between messages.
  buttons_[button - 1] = released ? 0 : 1;
  input->PostInput(kMouseDevice, button, 0, released, event.x, event.y, 1.0f);
}

void CWin32MouseSampler::OnWheel(int32_t delta) {
  CInputMan* input = GetInputManager();
  if (!input) return;
  const int32_t notches = delta / kWheelDelta;
  InputEvent event;
  event.code = kInputWheel;
  input->GetCursor(event.x, event.y);
  event.value = static_cast<float>(notches);
  event.modifiers = CurrentModifierFlags();
  input->QueueEvent(event);
  PostWheelNotches(notches);
}

// Needs an input manager, which OnWheel has checked. A notch has no held state, so it is posted as
// a press followed at once by its release: a delta of -240 arrives here as -2 and posts the back
// code twice.
void CWin32MouseSampler::PostWheelNotches(int32_t notches) {
  CInputMan* input = GetInputManager();
  const uint32_t code = notches > 0 ? kMouseWheelForward : kMouseWheelBack;
  float x = 0.0f;
  float y = 0.0f;
  input->GetCursor(x, y);
  for (int32_t notch = 0; notch < std::abs(notches); ++notch) {
    input->PostInput(kMouseDevice, code, 0, false, x, y, 1.0f);
    input->PostInput(kMouseDevice, code, 0, true, x, y, 1.0f);
  }
}

void CWin32MouseSampler::UpdateMotion(float& dx, float& dy) {
  int32_t moveX = 0;
  int32_t moveY = 0;
  platform::TakeMouseMotion(moveX, moveY);
  // Several calls in a tick add up: motions of 30 and 20 are returned separately, while Sample
  // sees 50.
  accumulatedX_ += moveX;
  accumulatedY_ += moveY;
  dx = static_cast<float>(moveX);
  dy = static_cast<float>(moveY);
}

bool CWin32MouseSampler::GetClientPosition(platform::MousePosition& position) const {
  return platform::GetMousePosition(position);
}

// Splits a signed axis into two directions that are never negative: a dx of -0.3 gives 0.3 for
// left and 0 for right.
float CWin32MouseSampler::DirectionValue(uint32_t code, float dx, float dy) const {
  switch (code) {
    case kMouseMoveLeft: return dx < 0.0f ? -dx : 0.0f;
    case kMouseMoveRight: return dx > 0.0f ? dx : 0.0f;
    case kMouseMoveUp: return dy < 0.0f ? -dy : 0.0f;
    case kMouseMoveDown: return dy > 0.0f ? dy : 0.0f;
    default: return 0.0f;
  }
}

void CWin32MouseSampler::Sample(float dt) {
  (void)dt;
  float dx = Deflection(accumulatedX_, sensitivityX_);
  float dy = Deflection(accumulatedY_, sensitivityY_);
  CInputMan* input = GetInputManager();
  // While the system cursor or the game's visible cursor points, the mouse
  // looks around only with the right button held.
  if (!input || !input->GetHost().IsGameCursorHidden()) {
    const bool looking = IsButtonDown(kMouseRight);
    // Looking with the button held reverses the motion, so a drag to the right counts as left.
    // Without the button the zero also releases a direction that was on.
    dx = looking ? -dx : 0.0f;
    dy = looking ? -dy : 0.0f;
  }
  if (input) {
    // The loop relies on the four direction codes being consecutive.
    for (uint32_t code = kMouseMoveLeft; code <= kMouseMoveDown; ++code) {
      const float before = DirectionValue(code, deflectionX_, deflectionY_);
      const bool wasOn = before >= kDirectionThreshold;
      const bool isOn = DirectionValue(code, dx, dy) >= kDirectionThreshold;
      if (wasOn == isOn) continue;
      // A press is posted with value 1, a release with the last deflection before it: falling from
      // 0.3 to 0.1 releases with 0.3.
      input->PostInput(kMouseDevice, code, 0, wasOn, 0.0f, 0.0f, wasOn ? before : 1.0f);
    }
  }
  // Stored after the loop, which needs the previous deflections for comparison; GetValue answers
  // from these until the next Sample.
  deflectionX_ = dx;
  deflectionY_ = dy;
  accumulatedX_ = 0;
  accumulatedY_ = 0;
}

float CWin32MouseSampler::GetValue(uint32_t code) {
  if (code >= kMouseLeft && code <= kMouseMiddle) return IsButtonDown(code) ? 1.0f : 0.0f;
  return DirectionValue(code, deflectionX_, deflectionY_);
}
