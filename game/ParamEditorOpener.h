#pragma once
// The developer's way into the parameter editor: with engine debugging on,
// F9 opens it on the current level's camera record and Shift+F9 on the
// level's editor values (LevelParamRecord.h).
#include <memory>

class CAIManager;
struct InputEvent;

inline constexpr int kParamEditorKey = 0x78;  // F9

// Offered every input event of a tick.
void CheckParamEditorKey(const InputEvent& event);

// The keeper of the paths that the editor's Path values name, installed for
// the parameter kinds while it lives. The game has no AI manager of its own,
// so the editor keeps one for its paths alone: loaded from and saved to
// ".path" files in the current level's data folder.
std::unique_ptr<CAIManager> MakeParamEditorPathKeeper();
