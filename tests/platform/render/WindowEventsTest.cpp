// Key presses reach the game with their characters however many events wait
// in one pump: a key-down and the text input after it are one key message.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/Window.h"

namespace {

class RecordedKeys : public platform::WindowEvents {
 public:
  void OnKey(const platform::KeyMessage& key) override {
    if (!key.released) typed += static_cast<char>(key.character);
  }
  void OnMouseButton(uint32_t, bool) override {}
  void OnMouseWheel(int32_t) override {}
  void OnActivate(bool) override {}
  void OnSize(uint32_t, uint32_t) override {}
  void OnClose() override {}

  std::string typed;
};

void PushTypedLetter(char letter) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a'));
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = letter;
  ASSERT_EQ(SDL_PushEvent(&text), 1);
}

// 31 letters put a key-down last in the first batch of 64 events; 64 and 200
// letters fill several batches.
TEST(WindowEventsTest, EveryWaitingKeyKeepsItsCharacter) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  std::unique_ptr<platform::Window> window = platform::Window::Create("keys", 64, 64, false);
  ASSERT_NE(window, nullptr);
  for (const int count : {31, 32, 64, 200}) {
    RecordedKeys keys;
    window->PumpEvents(keys);  // whatever the window system sent first
    keys.typed.clear();
    // One stray event first so that pairs straddle the batch boundaries.
    SDL_Event stray{};
    stray.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&stray), 1);
    std::string expected;
    for (int i = 0; i < count; ++i) {
      const char letter = static_cast<char>('a' + i % 26);
      PushTypedLetter(letter);
      expected += letter;
    }
    window->PumpEvents(keys);
    EXPECT_EQ(keys.typed, expected) << count << " letters";
  }
}

}  // namespace
