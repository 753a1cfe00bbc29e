#pragma once
// The developer switches: engine debugging, game debugging, cheats and movie
// capture. All are off at start; words on the command line or code words
// typed during play switch them on, and nothing switches them off again.
#include <cstdint>
#include <string_view>

#include "framework/InputEvent.h"

extern uint8_t EngineDiagSwitch;
extern uint8_t GameDiagSwitch;
extern uint8_t CheatSwitch;
extern uint8_t FrameCaptureSwitch;

// The code words in the detector's order: all debugging, engine debugging,
// game debugging, cheats, movie capture. The command line knows the first and
// the third.
inline constexpr uint32_t kCodeWordCount = 5;
extern const char* const kCodeWords[kCodeWordCount];

// Primes the keys, switches everything off and reads the program's command line.
void InitDebugSwitches();
// The same with a given command line.
void InitDebugSwitches(std::string_view commandLine);

// Watches the characters of key events for the code words.
void CheckCodeWords(const InputEvent& event);

// Clears the pressed-since-last-query state of every code-word letter, so
// debug keys polled that way do not fire from typing a word.
void PrimeCodeWordKeys();
