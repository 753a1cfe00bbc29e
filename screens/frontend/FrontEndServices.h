#pragma once
// What the front-end screens share: their sounds (silent when the world has
// no sound manager or the file is missing), the discarding of presses made
// before a screen appeared, and the key-or-click test.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "framework/InputEvent.h"

class C3DUIManager;
class CSoundMan;

// The world's sound manager, null while there is none (or in a headless world).
CSoundMan* FrontEndSoundManager();
// Plays a 2D effect once; -1 when there is no manager or no such file.
int32_t PlayFrontEndSound(const char* path);
void StopFrontEndSounds();
// Registers a sound so that its file is loaded; skipped for a missing file.
void RegisterFrontEndSound(const char* path);
// Reads and forgets the pending press of each key.
void DiscardPendingPresses(std::initializer_list<uint32_t> virtualKeys);
// A key press or the left button's release.
bool IsKeyOrClick(const InputEvent& event);
// The first selected element of the scene named one of `names`, put back to
// normal; empty when none is.
std::string TakeSelected(C3DUIManager* scene, std::initializer_list<const char*> names);
