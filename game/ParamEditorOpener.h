#pragma once
// The developer's way into the parameter editor: with engine debugging on,
// F9 opens it on the current level's record (LevelParamRecord.h).
struct InputEvent;

inline constexpr int kParamEditorKey = 0x78;  // F9

// Offered every input event of a tick.
void CheckParamEditorKey(const InputEvent& event);
