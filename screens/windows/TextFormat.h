#pragma once
// printf-style formatting into growing strings, so that no window text is cut
// at a fixed buffer size however long it gets.
#include <string>

#include "level/ParamText.h"

template <typename... Args>
std::string Format(const char* format, Args... args) {
  std::string out;
  AppendFormat(out, format, args...);
  return out;
}
