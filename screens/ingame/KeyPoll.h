#pragma once
// The asynchronous key state as the interface's windows read it: pressed
// since the last query (one query consumes it) and held right now.
#include <cstdint>

#include "platform/InputState.h"

inline bool KeyPressedSinceLastQuery(uint32_t key) {
  return (platform::GetAsyncKeyState(key) & platform::kKeyPressedBit) != 0;
}
inline bool KeyHeld(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; }
