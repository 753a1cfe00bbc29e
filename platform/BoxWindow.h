#pragma once
// A modal message box drawn by the program itself, in a window of its own
// process: the toolkit's box is another X client, which never gets the
// keyboard while the program's window holds it, and a box of a forked child
// outlives a killed program.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text's lines, each no wider than maxWidth by the measure, broken at
// spaces and at line breaks; a word wider than maxWidth stands on a line of
// its own.
std::vector<std::string> WrapBoxText(std::string_view text, int maxWidth,
                                     const std::function<int(std::string_view)>& measure);

// Shows the box over the program's windows with the keyboard, and returns
// once its OK button is clicked, Return, Enter or Escape is pressed or its
// window is closed; a request to end the program is kept for the program's
// own event pump. False, having shown nothing, when the
// program has no window yet or no font is registered to draw with.
bool ShowBoxWindow(const std::string& caption, const std::string& text);

}  // namespace platform
