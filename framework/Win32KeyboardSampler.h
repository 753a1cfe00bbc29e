#pragma once
// The keyboard: every key going down (auto-repeats too) becomes a key event
// with the character it types; first presses and releases are reported to the
// input manager's bindings. Polls read the key's state right now.
#include <cstdint>

#include "framework/DeviceSampler.h"

class CWin32KeyboardSampler final : public CDeviceSampler {
 public:
  CWin32KeyboardSampler();
  ~CWin32KeyboardSampler() override;

  // The live instance that the window's key messages go to; null when none.
  static CWin32KeyboardSampler* Current();

  // character: what the key types (0 when nothing); repeat: an auto-repeat of a held key.
  void OnKey(uint32_t virtualKey, uint8_t character, bool released, bool repeat);
  float GetValue(uint32_t virtualKey) override;
};
