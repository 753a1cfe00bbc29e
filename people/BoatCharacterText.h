#pragma once
// Whether the text begins with the prefix, ASCII letters compared without
// case; false when either is empty.
bool PrefixMatchNoCase(const char* text, const char* prefix);
