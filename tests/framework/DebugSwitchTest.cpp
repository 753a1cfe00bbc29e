/*
 * Checks the code words that turn on the debug switches, either typed as key events or given on
 * the command line. Typed characters go through CheckCodeWords, which advances each word's
 * progress separately and sets a switch once a word is complete; InitDebugSwitches sets the
 * switches from a command line. Switches, word progress and key state are global, so they are
 * reset around the tests. The two routes differ: the all-debugging word leaves movie capture off
 * when typed but turns it on from the command line.
 */
#include "framework/DebugSwitches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/VirtualKeys.h"
#include "platform/DebugSink.h"
#include "platform/InputState.h"

namespace {

// These values index kCodeWords, so their order must match that table.
enum Word { kAll, kEngine, kGame, kCheats, kMovie };

// Gives a test cleared switches and words at their start. Initialising with a command line that
// holds no code word clears the switches, but progress made by typing has to be dropped
// separately, by a character that breaks every word.
class DebugSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::KeyStateReset();
    InitDebugSwitches(std::string_view("/games/solvantis/solvantis"));
    // A character no word holds leaves every word at its start.
    Type("#");
  }
  void TearDown() override {
    InitDebugSwitches(std::string_view(""));
    platform::KeyStateReset();
  }
  // Puts the character into both x and y of the event. The words read the character from y; x
  // carries the key code, as the modifier test shows.
  static void TypeCharacter(char c, int32_t code = kInputKeyDown) {
    InputEvent event;
    event.code = code;
    event.x = static_cast<float>(c);
    event.y = static_cast<float>(c);
    event.value = 1.0f;
    CheckCodeWords(event);
  }
  static void Type(const std::string& text) {
    for (char c : text) TypeCharacter(c);
  }
  // Setting bit 0x20 turns an ASCII capital into its small letter, 'A' (0x41) into 'a' (0x61). It
  // suits letters only.
  static std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(c | 0x20);
    return text;
  }
  static std::string WordText(Word word) { return kCodeWords[word]; }
};

TEST_F(DebugSwitchTest, ChosenWordsHaveTheirLengthsAndNoDoubledLetters) {
  // The lengths are in the order of Word. Doubled letters are ruled out because a repeated
  // character is taken for a held key's repeat, so the second one would not advance the word.
  const size_t lengths[kCodeWordCount] = {8, 11, 9, 11, 12};
  for (uint32_t word = 0; word < kCodeWordCount; ++word) {
    const std::string text = kCodeWords[word];
    EXPECT_EQ(text.size(), lengths[word]) << text;
    for (size_t i = 1; i < text.size(); ++i) EXPECT_NE(text[i], text[i - 1]) << text;
  }
}

TEST_F(DebugSwitchTest, EachWordSwitchesItsOwnFeatureAndConfirms) {
  struct Case {
    Word word;
    uint8_t* target;
    const char* confirmation;
  };
  const Case cases[] = {{kEngine, &EngineDiagSwitch, "Engine Debugging Enabled.\n"},
                        {kGame, &GameDiagSwitch, "Game Debugging Enabled.\n"},
                        {kCheats, &CheatSwitch, "Cheats enabled.\n"},
                        {kMovie, &FrameCaptureSwitch, "Movie Capture enabled.\n"}};
  for (const Case& c : cases) {
    // Clears the switch set by the previous case; without this the sum below would grow past 1.
    // The sum shows that a word sets no switch but its own.
    InitDebugSwitches(std::string_view(""));
    platform::DebugCapture capture;
    Type(WordText(c.word) + "#");
    EXPECT_EQ(*c.target, 1) << WordText(c.word);
    EXPECT_EQ(EngineDiagSwitch + GameDiagSwitch + CheatSwitch + FrameCaptureSwitch, 1) << WordText(c.word);
    EXPECT_EQ(capture.Text(), c.confirmation);
  }
}

TEST_F(DebugSwitchTest, AllDebuggingWordTypedLeavesMovieCaptureOff) {
  platform::DebugCapture capture;
  // Typed in small letters, so this also shows that case does not matter.
  Type(Lower(WordText(kAll)));
  EXPECT_EQ(EngineDiagSwitch, 1);
  EXPECT_EQ(GameDiagSwitch, 1);
  EXPECT_EQ(CheatSwitch, 1);
  EXPECT_EQ(FrameCaptureSwitch, 0);
  EXPECT_EQ(capture.Text(), "All debugging enabled.\n");
}

TEST_F(DebugSwitchTest, MistypedLetterRestartsTheWord) {
  const std::string engine = WordText(kEngine);  // BOILERHOUSE
  // A wrong letter in the middle starts over.
  Type(engine.substr(0, 5) + "X" + engine.substr(5));
  EXPECT_EQ(EngineDiagSwitch, 0);
  // A wrong letter that is the word's first letter counts as its start.
  Type("#" + engine.substr(0, 4) + engine.substr(0, 1) + engine.substr(1));
  EXPECT_EQ(EngineDiagSwitch, 1);
}

TEST_F(DebugSwitchTest, RepeatedCharacterIsTakenForAutoRepeat) {
  // Every letter sent twice, as a held key's repeats arrive.
  std::string doubled;
  for (char c : WordText(kGame)) doubled += std::string(2, c);
  Type(doubled);
  EXPECT_EQ(GameDiagSwitch, 1);
}

TEST_F(DebugSwitchTest, ShiftedCapitalsCountAndModifierKeysResetNothing) {
  // As a player types capitals: the modifier goes down before every letter.
  for (const uint32_t modifier : {vk::kShift, vk::kControl}) {
    InitDebugSwitches(std::string_view(""));
    Type("#");
    for (char c : WordText(kEngine)) {
      InputEvent shift;
      shift.code = kInputKeyDown;
      // A modifier event has a key code but a character of zero. It must neither break the word
      // nor come between two letters as a wrong one.
      shift.x = static_cast<float>(modifier);
      shift.y = 0.0f;
      CheckCodeWords(shift);
      TypeCharacter(c);
    }
    EXPECT_EQ(EngineDiagSwitch, 1) << modifier;
  }
}

TEST_F(DebugSwitchTest, OnlyKeyEventsWithACharacterCount) {
  // The same characters under another event code do nothing, since x and y mean key data only for
  // key events.
  for (char c : WordText(kCheats)) TypeCharacter(c, kInputLeftPressed);
  EXPECT_EQ(CheatSwitch, 0);
  // A character outside 1 ... 127 resets nothing and advances nothing.
  const std::string cheats = WordText(kCheats);
  Type(cheats.substr(0, 3));
  TypeCharacter(static_cast<char>(0));
  InputEvent high;
  high.code = kInputKeyDown;
  // 200 lies above the accepted range, and 1e30 does not fit a 32-bit or 64-bit integer.
  // Converting such a float to one is undefined in C++, so the range has to be tested while the
  // value is still a float.
  high.y = 200.0f;
  CheckCodeWords(high);
  high.y = 1e30f;
  CheckCodeWords(high);
  Type(cheats.substr(3));
  EXPECT_EQ(CheatSwitch, 1);
}

TEST_F(DebugSwitchTest, WordsAdvanceIndependentlyOnTheSameCharacters) {
  // The H after DECK advances the game word and starts the all-debugging word.
  const std::string game = WordText(kGame);
  // The cheat switch can only come from the all-debugging word here, which shows that the letters
  // spent on the game word did not hold it back.
  Type(game.substr(0, 4) + WordText(kAll));
  EXPECT_EQ(CheatSwitch, 1);
  EXPECT_EQ(FrameCaptureSwitch, 0);
  // Completing a word again only repeats its message.
  platform::DebugCapture capture;
  Type("#" + WordText(kAll));
  EXPECT_EQ(capture.Text(), "All debugging enabled.\n");
}

TEST_F(DebugSwitchTest, CompletedWordPrimesTheLetterKeys) {
  // H goes down and up before the word is typed. Once the word is complete, no press of H may
  // still be reported, or the game could take a typed letter for a command.
  platform::KeyStateChange('H', true, false);
  platform::KeyStateChange('H', false, false);
  Type(WordText(kAll));
  EXPECT_EQ(platform::GetAsyncKeyState('H') & platform::kKeyPressedBit, 0);
}

TEST(DebugSwitchCommandLine, WordsOnTheCommandLine) {
  struct Case {
    std::string line;
    uint8_t engine, game, cheats, movie;
  };
  const std::string all = kCodeWords[kAll];
  const std::string game = kCodeWords[kGame];
  // The four numbers are the engine, game, cheats and movie switches. The program's own path sets
  // none. The cheat and engine words have no effect here even when spelled in full, and a word
  // short of its last letter does not match.
  const Case cases[] = {
      {"/opt/solvantis/solvantis", 0, 0, 0, 0},
      {"/opt/solvantis/solvantis " + all, 1, 1, 1, 1},
      {"/opt/solvantis/solvantis -" + game, 0, 1, 0, 0},
      // Inside a longer token, in any case.
      {"/opt/x/" + std::string("deckHANDS") + "/solvantis", 0, 1, 0, 0},
      {"solvantis " + std::string(kCodeWords[kCheats]) + " " + std::string(kCodeWords[kEngine]), 0, 0, 0, 0},
      {"solvantis " + all.substr(0, all.size() - 1), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    InitDebugSwitches(std::string_view(c.line));
    EXPECT_EQ(EngineDiagSwitch, c.engine) << c.line;
    EXPECT_EQ(GameDiagSwitch, c.game) << c.line;
    EXPECT_EQ(CheatSwitch, c.cheats) << c.line;
    EXPECT_EQ(FrameCaptureSwitch, c.movie) << c.line;
  }
  // These cases run without the fixture, so the global switches are cleared by hand for later
  // tests.
  InitDebugSwitches(std::string_view(""));
}

}  // namespace
