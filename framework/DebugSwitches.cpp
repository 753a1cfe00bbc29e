/*
 * Raises the global debug, cheat and capture switches from code words typed at the keyboard or
 * found in the command line. CheckCodeWords feeds each accepted key to all words at once, and a
 * finished word goes through SwitchOn, then Confirm. InitDebugSwitches clears the switches before
 * it scans, but leaves the typing progress alone. Typed words only ever turn switches on.
 */
#include "framework/DebugSwitches.h"

#include <cmath>
#include <cstring>
#include <string>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/MessageManager.h"
#include "framework/SessionManager.h"
#include "platform/InputState.h"
#include "platform/Process.h"

uint8_t EngineDiagSwitch = 0;
uint8_t GameDiagSwitch = 0;
uint8_t CheatSwitch = 0;
uint8_t FrameCaptureSwitch = 0;

// No letter follows itself in a word: a repeated character is taken for the
// key's auto-repeat.
const char* const kCodeWords[kCodeWordCount] = {"HELMSMAN", "BOILERHOUSE", "DECKHANDS", "PURSERSGIFT", "SHIPSCAMERAS"};

namespace {

// These values index kCodeWords, kConfirmations and g_progress, so all must keep the same order.
enum CodeWord : uint32_t { kAllDebugging, kEngineDebugging, kGameDebugging, kCheats, kMovieCapture };

const char* const kConfirmations[kCodeWordCount] = {"All debugging enabled.", "Engine Debugging Enabled.",
                                                    "Game Debugging Enabled.", "Cheats enabled.",
                                                    "Movie Capture enabled."};

// Letters matched so far for each word; between events it stays below the word's length, so it
// indexes a letter.
uint32_t g_progress[kCodeWordCount] = {};
char g_lastCharacter = 0;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Finds the word anywhere, even inside a longer one. Setting bit 0x20 folds case, and for a letter
// it matches just its two cases.
bool ContainsWordIgnoringCase(std::string_view line, std::string_view word) {
  if (word.empty() || word.size() > line.size()) return false;
  for (size_t start = 0; start + word.size() <= line.size(); ++start) {
    size_t i = 0;
    while (i < word.size() && (line[start + i] | 0x20) == (word[i] | 0x20)) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

void SwitchOn(uint32_t word) {
  switch (word) {
    case kAllDebugging:
      // Typing this word leaves frame capture off, whereas the same word in the command line turns
      // that on as well.
      EngineDiagSwitch = GameDiagSwitch = CheatSwitch = 1;
      break;
    case kEngineDebugging: EngineDiagSwitch = 1; break;
    case kGameDebugging: GameDiagSwitch = 1; break;
    case kCheats: CheatSwitch = 1; break;
    default: FrameCaptureSwitch = 1; break;
  }
}

void Confirm(uint32_t word) {
  const char* text = kConfirmations[word];
  CGameWorld* world = GetGameWorld();
  // World, session and message layer may each be absent; the text then goes to the debug output
  // alone.
  CSessionManager* session = world ? world->GetSessionManager() : nullptr;
  CMessageManager* messages = session ? session->GetMessageLayer() : nullptr;
  if (messages) messages->ShowMessage(text, 0);
  DebugPrintf("%s\n", text);
}

}  // namespace

void PrimeCodeWordKeys() {
  for (const char* word : kCodeWords) {
    // The result is dropped. The Windows function of this name clears a key's
    // pressed-since-last-query flag when asked, and its codes for letters are the upper-case
    // characters.
    for (const char* letter = word; *letter != '\0'; ++letter) platform::GetAsyncKeyState(static_cast<uint8_t>(Upper(*letter)));
  }
}

void InitDebugSwitches() { InitDebugSwitches(platform::GetCommandLine()); }

void InitDebugSwitches(std::string_view commandLine) {
  PrimeCodeWordKeys();
  EngineDiagSwitch = GameDiagSwitch = CheatSwitch = FrameCaptureSwitch = 0;
  if (ContainsWordIgnoringCase(commandLine, kCodeWords[kAllDebugging])) {
    EngineDiagSwitch = GameDiagSwitch = CheatSwitch = FrameCaptureSwitch = 1;
    return;
  }
  // Only this word and the one for all debugging are looked for in the command line; the others
  // have to be typed.
  if (ContainsWordIgnoringCase(commandLine, kCodeWords[kGameDebugging])) GameDiagSwitch = 1;
}

// The range test is written as a negation so that a NaN is rejected too, before the cast to an
// integer.
void CheckCodeWords(const InputEvent& event) {
  // Only a value that fits an integer can be a character.
  if (event.code != kInputKeyDown || !(std::fabs(event.y) < 2147483648.0f)) return;
  // Keeps the low byte: 321 becomes 65, 'A'. Low bytes of 128 and above turn negative and are
  // dropped with zero.
  const auto character = static_cast<int8_t>(static_cast<int32_t>(event.y));
  if (character < 1) return;
  const char c = Upper(static_cast<char>(character));
  if (c == g_lastCharacter) return;
  // Stored even when the character fits no word, so a letter counts again once another has come
  // between.
  g_lastCharacter = c;
  for (uint32_t word = 0; word < kCodeWordCount; ++word) {
    const char* text = kCodeWords[word];
    uint32_t& progress = g_progress[word];
    if (c == Upper(text[progress])) {
      ++progress;
      if (progress < std::strlen(text)) continue;
      SwitchOn(word);
      // Without the reset, the next key would be compared with the terminating NUL and later ones
      // beyond it.
      progress = 0;
      Confirm(word);
      PrimeCodeWordKeys();
      continue;
    }
    // The letter that breaks a word may begin it again: in "HEHELMSMAN" the second H sets progress
    // to 1 and the word still completes.
    progress = c == Upper(text[0]) ? 1 : 0;
  }
}
