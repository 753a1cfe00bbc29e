/*
 * Wraps one SDL window and turns SDL's event queue into calls on a WindowEvents object. PumpEvents
 * lets SDL collect input, takes the whole queue, then walks it in order, updating the shared
 * keyboard and mouse state and calling the handler as it goes. Create starts the video subsystem
 * and the destructor releases it, so the two stay balanced; QuitWindowSystem must come after the
 * last window is gone.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/DebugSink.h"
#include "platform/DriverResidency.h"
#include "platform/InputState.h"

namespace platform {
namespace {

constexpr int32_t kWheelDelta = 120;

SDL_Window* Sdl(void* window) { return static_cast<SDL_Window*>(window); }

MousePosition PointerIn(SDL_Window* window, const SDL_MouseMotionEvent& motion) {
  MousePosition position{motion.x, motion.y, 0, 0};
  SDL_GetWindowSize(window, &position.clientWidth, &position.clientHeight);
  return position;
}

// The character Windows gives keys that SDL's text input leaves out.
uint8_t ControlCharacter(uint32_t virtualKey) {
  switch (virtualKey) {
    case 0x08: return 0x08;  // backspace
    case 0x09: return 0x09;  // tab
    case 0x0D: return 0x0D;  // enter
    case 0x1B: return 0x1B;  // escape
    default: return 0;
  }
}

// A key's character: the single ASCII character of the text input that
// follows the key-down, if one does.
uint8_t CharacterOf(const SDL_Event* queue, size_t count, size_t& index, uint32_t virtualKey) {
  // Only a text event directly behind the key-down counts as its character. Advancing the caller's
  // index consumes it, so the pump's loop does not visit it again.
  if (index + 1 < count && queue[index + 1].type == SDL_TEXTINPUT) {
    const char* text = queue[index + 1].text.text;
    ++index;
    const auto first = static_cast<unsigned char>(text[0]);
    // Text longer than one byte gives 0: an accented letter starts with a UTF-8 byte of 0x80 or
    // more, and a composed string has a second character.
    return (first != 0 && first < 0x80 && text[1] == '\0') ? first : 0;
  }
  return ControlCharacter(virtualKey);
}

uint32_t ButtonNumber(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
  }
}

void HandleWindowEvent(const SDL_WindowEvent& event, WindowEvents& events) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: events.OnClose(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: events.OnActivate(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: events.OnActivate(false); break;
    // SDL sends SIZE_CHANGED for resizes by the user and by program calls alike, so OnSize hears
    // of both.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      events.OnSize(static_cast<uint32_t>(event.data1), static_cast<uint32_t>(event.data2));
      break;
    default: break;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Create(const char* title, uint32_t width, uint32_t height, bool popup) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    DebugSinkWrite(std::string("Window: ") + SDL_GetError() + "\n");
    return nullptr;
  }
  const Uint32 style = SDL_WINDOW_OPENGL | (popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        static_cast<int>(width), static_cast<int>(height), style);
  if (!window) {
    DebugSinkWrite(std::string("Window: ") + SDL_GetError() + "\n");
    // The subsystem start above is reference counted; without a window no destructor will give it
    // back, so it is done here.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  KeepDriverModulesResident();
  // SDL delivers SDL_TEXTINPUT only while text input is on, and CharacterOf depends on those
  // events.
  SDL_StartTextInput();
  return std::unique_ptr<Window>(new Window(window));
}

Window::~Window() {
  SDL_DestroyWindow(Sdl(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Show() {
  SDL_ShowWindow(Sdl(window_));
  SDL_RaiseWindow(Sdl(window_));
  // Without a window manager nobody else hands the new window the keyboard.
  SDL_SetWindowInputFocus(Sdl(window_));
}

void Window::SetPopupStyle() {
  SDL_SetWindowBordered(Sdl(window_), SDL_FALSE);
  SDL_SetWindowResizable(Sdl(window_), SDL_FALSE);
}

void Window::Raise() {
  // Restoring comes first because a minimized window has to be shown again before it can come to
  // the front.
  SDL_RestoreWindow(Sdl(window_));
  SDL_RaiseWindow(Sdl(window_));
}

void Window::SetTitle(const char* title) { SDL_SetWindowTitle(Sdl(window_), title); }

bool Window::HasFocus() const { return SDL_GetKeyboardFocus() == Sdl(window_); }

uint32_t Window::RefreshRate() const {
  SDL_DisplayMode mode{};
  // A refresh rate of 0 is SDL's way of saying unspecified, so it is answered like a failed query.
  if (SDL_GetWindowDisplayMode(Sdl(window_), &mode) != 0 || mode.refresh_rate <= 0) return 0;
  return static_cast<uint32_t>(mode.refresh_rate);
}

namespace {

// Every event waiting, in order. Taken whole before any is handled, so a
// key-down and the text input that carries its character are never split
// between two batches (the character would be lost).
std::vector<SDL_Event> TakeWaitingEvents() {
  constexpr size_t kBatch = 64;
  std::vector<SDL_Event> queue;
  for (;;) {
    const size_t have = queue.size();
    queue.resize(have + kBatch);
    const int count = SDL_PeepEvents(queue.data() + have, static_cast<int>(kBatch), SDL_GETEVENT, SDL_FIRSTEVENT,
                                     SDL_LASTEVENT);
    const size_t received = count > 0 ? static_cast<size_t>(count) : 0;
    queue.resize(have + received);
    // A batch that is not full means the queue is drained. With 70 events waiting, the rounds take
    // 64 and 6; with exactly 64, a second round takes 0 and ends the loop.
    if (received < kBatch) return queue;
  }
}

}  // namespace

void Window::PumpEvents(WindowEvents& events) {
  // SDL_PeepEvents does not gather new input itself, so without this call the queue would miss
  // what the system has waiting.
  SDL_PumpEvents();
  const std::vector<SDL_Event> queue = TakeWaitingEvents();
  const size_t received = queue.size();
  for (size_t index = 0; index < received; ++index) {
    // CharacterOf may move index on, but this reference stays on the key event, since the queue no
    // longer changes.
    const SDL_Event& event = queue[index];
    switch (event.type) {
      case SDL_QUIT: events.OnClose(); break;
      case SDL_WINDOWEVENT: HandleWindowEvent(event.window, events); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        KeyMessage key;
        key.virtualKey = ScancodeToVirtualKey(static_cast<uint32_t>(event.key.keysym.scancode));
        key.released = event.type == SDL_KEYUP;
        key.repeat = event.key.repeat != 0;
        if (!key.released) key.character = CharacterOf(queue.data(), received, index, key.virtualKey);
        if (key.virtualKey == 0) break;
        // The key state changes before the handler runs, so code called from OnKey already finds
        // the new state.
        KeyStateChange(key.virtualKey, !key.released, key.repeat);
        events.OnKey(key);
        break;
      }
      case SDL_MOUSEMOTION:
        AddMouseMotion(event.motion.xrel, event.motion.yrel);
        SetMousePosition(PointerIn(Sdl(window_), event.motion));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Buttons other than left, right and middle map to 0 and are dropped here.
        if (const uint32_t button = ButtonNumber(event.button.button)) {
          events.OnMouseButton(button, event.type == SDL_MOUSEBUTTONUP);
        }
        break;
      case SDL_MOUSEWHEEL: {
        // With a flipped wheel SDL reports the opposite sign; negating it keeps positive away from
        // the user. A flipped y of -2 becomes 2 notches, a delta of 240.
        const int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        events.OnMouseWheel(notches * kWheelDelta);
        break;
      }
      default: break;
    }
  }
}

void ShowSystemCursor(bool shown) {
  const int wanted = shown ? SDL_ENABLE : SDL_DISABLE;
  // SDL_QUERY returns the present state without changing it, so SDL is only told when the state
  // differs.
  if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

void PostQuitRequest() {
  SDL_Event event{};
  // PumpEvents turns this event into OnClose, the same call that closing the window makes.
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

void QuitWindowSystem() { SDL_Quit(); }

}  // namespace platform
