/*
 * Draws a message box in software and blocks until the user answers it. ShowBoxWindow needs SDL
 * video to be running already; it wraps and measures the text, creates a hidden window of the
 * resulting size and paints the canvas once. RunModal then feeds events to BoxInput until one
 * closes the box, copying the same pixels again when the window is exposed. Afterwards the window
 * that had the keyboard gets it back. A false result means that no box was shown, so the caller
 * can report in another way.
 */
#include "platform/BoxWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/FontFace.h"

namespace platform {
namespace {

// Sizes in pixels: the text's widest line, the box's least width, the space
// around the text and the button, the font's em height and the button's size.
constexpr int kMaxTextWidth = 560, kMinWidth = 240, kPadding = 16, kFontPixels = 15;
constexpr int kButtonWidth = 88, kButtonHeight = 26;
constexpr uint32_t kBackground = 0xFFD4D0C8;
constexpr uint32_t kInk = 0xFF000000;
constexpr uint32_t kButtonFace = 0xFFE8E6E0;
constexpr uint32_t kButtonEdge = 0xFF606060;
constexpr const char* kButtonText = "OK";

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  // The right and bottom edges are excluded: with x 10 and w 88, columns 10 to 97 are inside and
  // 98 is not.
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Adds advances and pair kerning just as BoxCanvas::Text steps its pen; the two must agree, or
// wrapping and centring drift from what is drawn. Each byte counts as one character, and the cast
// keeps bytes above 127 from turning negative.
int MeasureText(FontFace& face, std::string_view text) {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto character = static_cast<uint8_t>(text[i]);
    width += face.Advance(character);
    if (i > 0) width += face.Kerning(static_cast<uint8_t>(text[i - 1]), character);
  }
  return width;
}

// Mixes the three colour channels by coverage and leaves the result opaque. A background channel
// of 212 under black ink at coverage 128 becomes 212 * 127 / 255, which is 105.
uint32_t Blend(uint32_t under, uint32_t over, uint8_t coverage) {
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
    out |= ((a * (255u - coverage) + b * coverage) / 255u) << shift;
  }
  return out;
}

// The box's pixels, 0xAARRGGBB.
class BoxCanvas {
 public:
  BoxCanvas(int width, int height)
      : width_(width),
        height_(height),
        pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), kBackground) {}

  void Fill(const Rect& r, uint32_t colour) {
    // Clipping to the canvas lets a rectangle reach past the edges without writing outside the
    // pixels.
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, height_); ++y) {
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, width_); ++x) At(x, y) = colour;
    }
  }
  void Frame(const Rect& r, uint32_t colour) {
    Fill({r.x, r.y, r.w, 1}, colour);
    Fill({r.x, r.y + r.h - 1, r.w, 1}, colour);
    Fill({r.x, r.y, 1, r.h}, colour);
    Fill({r.x + r.w - 1, r.y, 1, r.h}, colour);
  }
  // The pen is moved by kerning before the glyph is drawn and by the advance after it. A glyph
  // that cannot be rendered still takes up its advance, so the text keeps its measured width.
  void Text(FontFace& face, std::string_view text, int x, int baseline) {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto character = static_cast<uint8_t>(text[i]);
      if (i > 0) x += face.Kerning(static_cast<uint8_t>(text[i - 1]), character);
      GlyphBitmap glyph;
      // The top offset counts upwards from the baseline: baseline 40 and top 11 put the first row
      // at 29.
      if (face.RenderGlyph(character, glyph)) Glyph(glyph, x + glyph.left, baseline - glyph.top);
      x += face.Advance(character);
    }
  }
  bool PresentTo(SDL_Window* window) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    // This surface borrows the canvas pixels without copying them, with a pitch of four bytes per
    // pixel, and is freed here. The target surface belongs to the window and must not be freed.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool shown = target != nullptr && source != nullptr &&
                       SDL_BlitSurface(source, nullptr, target, nullptr) == 0 && SDL_UpdateWindowSurface(window) == 0;
    SDL_FreeSurface(source);
    return shown;
  }

 private:
  uint32_t& At(int x, int y) {
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }
  void Glyph(const GlyphBitmap& glyph, int left, int top) {
    for (int row = 0; row < glyph.rows; ++row) {
      for (int column = 0; column < glyph.width; ++column) {
        const int x = left + column, y = top + row;
        if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        // Rows are pitch bytes apart, which may be more than the glyph's width.
        const uint8_t coverage = glyph.coverage[row * glyph.pitch + column];
        if (coverage != 0) At(x, y) = Blend(At(x, y), kInk, coverage);
      }
    }
  }

  int width_, height_;
  std::vector<uint32_t> pixels_;
};

struct BoxLayout {
  std::vector<std::string> lines;
  int lineHeight = 0;
  int width = 0, height = 0;
  Rect button;
};

BoxLayout LayOut(FontFace& face, const std::string& text) {
  BoxLayout layout;
  layout.lines = WrapBoxText(text, kMaxTextWidth, [&face](std::string_view line) { return MeasureText(face, line); });
  layout.lineHeight = face.Height() + 2;
  int widest = 0;
  for (const std::string& line : layout.lines) widest = std::max(widest, MeasureText(face, line));
  // A widest line of 300 gives a width of 332 and a button at x 122. Two lines of height 20 then
  // put the button at y 72 and make the box 114 high.
  layout.width = std::max(kMinWidth, widest + 2 * kPadding);
  const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
  layout.button = {(layout.width - kButtonWidth) / 2, kPadding + textHeight + kPadding, kButtonWidth, kButtonHeight};
  layout.height = layout.button.y + kButtonHeight + kPadding;
  return layout;
}

void Draw(BoxCanvas& canvas, FontFace& face, const BoxLayout& layout) {
  canvas.Frame({0, 0, layout.width, layout.height}, kButtonEdge);
  // Text is placed by its baseline, so the ascent is added to keep the first line's top at the
  // padding.
  int baseline = kPadding + face.Ascent();
  for (const std::string& line : layout.lines) {
    canvas.Text(face, line, kPadding, baseline);
    baseline += layout.lineHeight;
  }
  canvas.Fill(layout.button, kButtonFace);
  canvas.Frame(layout.button, kButtonEdge);
  const int labelX = layout.button.x + (layout.button.w - MeasureText(face, kButtonText)) / 2;
  // Centres the span from ascent to descent in the button: height 26, ascent 14 and descent 4 give
  // an offset of 18, leaving 4 pixels above and below.
  const int labelBaseline = layout.button.y + (layout.button.h + face.Ascent() - face.Descent()) / 2;
  canvas.Text(face, kButtonText, labelX, labelBaseline);
}

// RunModal discards the types listed here; types that are not listed go back to the program.
bool IsInput(Uint32 type) {
  switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return true;
    default: return false;
  }
}

bool IsDismissKey(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE; }

// The box's answers to its own events: a press and its release on the
// button, or a dismissing key pressed and let go in the box, close it.
class BoxInput {
 public:
  BoxInput(Uint32 window, const Rect& button) : window_(window), button_(button) {}

  bool Closes(const SDL_Event& event) {
    switch (event.type) {
      case SDL_WINDOWEVENT: return event.window.windowID == window_ && event.window.event == SDL_WINDOWEVENT_CLOSE;
      case SDL_MOUSEBUTTONDOWN:
        // Rewritten at every press, so a press elsewhere or with another button clears it, and
        // dragging onto the button before letting go does not close the box.
        pressedOnButton_ = Mine(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT &&
                           button_.Holds(event.button.x, event.button.y);
        return false;
      case SDL_MOUSEBUTTONUP:
        return Mine(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT && pressedOnButton_ &&
               button_.Holds(event.button.x, event.button.y);
      case SDL_KEYDOWN:
        if (Mine(event.key.windowID) && IsDismissKey(event.key.keysym.sym)) pressedKey_ = event.key.keysym.sym;
        return false;
      // The release must match the dismissing key last pressed in the box; a release with no such
      // press before it does nothing.
      case SDL_KEYUP: return Mine(event.key.windowID) && pressedKey_ != 0 && event.key.keysym.sym == pressedKey_;
      default: return false;
    }
  }
  bool Exposed(const SDL_Event& event) const {
    return event.type == SDL_WINDOWEVENT && event.window.windowID == window_ &&
           (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN);
  }
  bool Mine(Uint32 window) const { return window == window_; }

 private:
  Uint32 window_;
  Rect button_;
  bool pressedOnButton_ = false;
  SDL_Keycode pressedKey_ = 0;
};

// Over the middle of the window that had the keyboard, else of the screen.
void PlaceOver(SDL_Window* box, SDL_Window* owner, const BoxLayout& layout) {
  // Without an owner the box keeps the centred position it was created with.
  if (owner == nullptr) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(owner, &x, &y);
  SDL_GetWindowSize(owner, &w, &h);
  // An owner at x 100 with width 800 puts a box of width 332 at 100 + 234, which is 334.
  SDL_SetWindowPosition(box, x + (w - layout.width) / 2, y + (h - layout.height) / 2);
}

// Runs the box until it closes. Input for the program's other windows is
// dropped while it shows (the box is modal); their other events, and a
// request to end (the box still waits for its answer), are handed back for the
// program's own pump.
void RunModal(SDL_Window* box, BoxCanvas& canvas, const BoxLayout& layout) {
  BoxInput input(SDL_GetWindowID(box), layout.button);
  std::vector<SDL_Event> kept;
  for (bool open = true; open;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 250) == 0) continue;
    // Every event passes through here, even those dropped below, because BoxInput must see presses
    // to judge the later releases.
    if (input.Closes(event)) open = false;
    if (input.Exposed(event)) canvas.PresentTo(box);
    // The box's own window events are not handed back, as they concern a window that is gone by
    // the time the program pumps again.
    const bool boxWindowEvent = event.type == SDL_WINDOWEVENT && input.Mine(event.window.windowID);
    if (!IsInput(event.type) && !boxWindowEvent) kept.push_back(event);
  }
  // Events are pushed back only after the loop has ended; pushed earlier, they would be fetched
  // again by the wait above and circle until the box closed.
  for (SDL_Event& event : kept) SDL_PushEvent(&event);
}

struct WindowCloser {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

}  // namespace

std::vector<std::string> WrapBoxText(std::string_view text, int maxWidth,
                                     const std::function<int(std::string_view)>& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The comparison includes the end, so an empty text still yields one empty line. A final line
  // break yields an empty last line, which the trimming at the end removes.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    std::string line;
    size_t word = 0;
    // Repeated spaces give empty words and so survive inside a line, while leading spaces vanish
    // because the line is still empty.
    while (word <= paragraph.size()) {
      const size_t space = std::min(paragraph.find(' ', word), paragraph.size());
      const std::string_view next = paragraph.substr(word, space - word);
      const std::string joined = line.empty() ? std::string(next) : line + " " + std::string(next);
      // A single word wider than the limit gets a line of its own uncut, so a line can exceed
      // maxWidth; LayOut therefore measures the finished lines again.
      if (!line.empty() && measure(joined) > maxWidth) {
        lines.push_back(line);
        line = std::string(next);
      } else {
        line = joined;
      }
      word = space + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

bool ShowBoxWindow(const std::string& caption, const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  std::unique_ptr<FontFace> face = FontFace::Open("DejaVu Sans", kFontPixels, false, false);
  if (face == nullptr) return false;
  const BoxLayout layout = LayOut(*face, text);
  std::unique_ptr<SDL_Window, WindowCloser> box(SDL_CreateWindow(
      caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, layout.width, layout.height, SDL_WINDOW_HIDDEN));
  if (box == nullptr) return false;
  BoxCanvas canvas(layout.width, layout.height);
  Draw(canvas, *face, layout);
  // Must be read before the box is shown, since the box then takes the keyboard focus for itself.
  SDL_Window* owner = SDL_GetKeyboardFocus();
  PlaceOver(box.get(), owner, layout);
  SDL_ShowWindow(box.get());
  SDL_RaiseWindow(box.get());
  // Without a window manager nobody else hands the box the keyboard.
  SDL_SetWindowInputFocus(box.get());
  canvas.PresentTo(box.get());
  RunModal(box.get(), canvas, layout);
  // Destroyed here and not at the end of the scope, so the box is gone before its owner is raised
  // and focused.
  box.reset();
  if (owner != nullptr) {
    SDL_RaiseWindow(owner);
    SDL_SetWindowInputFocus(owner);
  }
  return true;
}

}  // namespace platform
