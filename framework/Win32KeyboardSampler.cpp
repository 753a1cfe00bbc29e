/*
 * Turns key messages into queued key events and binding reports for the input manager, and answers
 * polls from the system's key state. The sampler constructed last is the one that Current returns.
 */
#include "framework/Win32KeyboardSampler.h"

#include "framework/InputMan.h"
#include "platform/InputState.h"

namespace {
CWin32KeyboardSampler* g_keyboard = nullptr;
}

CWin32KeyboardSampler::CWin32KeyboardSampler() { g_keyboard = this; }

CWin32KeyboardSampler::~CWin32KeyboardSampler() {
  if (g_keyboard == this) g_keyboard = nullptr;
}

CWin32KeyboardSampler* CWin32KeyboardSampler::Current() { return g_keyboard; }

void CWin32KeyboardSampler::OnKey(uint32_t virtualKey, uint8_t character, bool released, bool repeat) {
  CInputMan* input = GetInputManager();
  if (!input) return;
  const uint8_t flags = CurrentModifierFlags();
  if (!released) {
    InputEvent event;
    event.code = kInputKeyDown;
    // The event has no cursor position; x and y carry the key and its character, which the UI
    // layer converts back to integers.
    event.x = static_cast<float>(virtualKey);
    event.y = static_cast<float>(character);
    event.value = 1.0f;
    event.modifiers = flags;
    input->QueueEvent(event);
  }
  // Repeats have queued their event by now but stop here, so a held key counts as one press for
  // the bindings.
  if (!released && repeat) return;
  input->PostInput(kKeyboardDevice, virtualKey, flags, released, 0.0f, 0.0f, 1.0f);
}

float CWin32KeyboardSampler::GetValue(uint32_t virtualKey) {
  return (platform::GetAsyncKeyState(virtualKey) & platform::kKeyDownBit) != 0 ? 1.0f : 0.0f;
}
