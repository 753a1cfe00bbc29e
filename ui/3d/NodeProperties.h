#pragma once
// The property lists that 3D interface scenes keep in the text of mesh nodes:
// "key = value" entries separated by commas or line feeds, values optionally in
// double quotes or angle brackets.
#include <string>

// True when the key is present; the value (possibly empty) goes to out, which
// is emptied first in every case.
bool GetNodeProperty(const char* text, const char* key, std::string& out);
// Splits the key's value at commas into up to count floats; the slots not
// given take the default. True when the key is present.
bool GetNodeFloats(const char* text, const char* key, float* out, int count, float fallback);
// The key's value as an integer (atoi); fallback when the key is missing.
int GetNodeInt(const char* text, const char* key, int fallback);
// Four 0..255 values (default 255 each) as fractions: r, g, b, a.
bool GetNodeColour(const char* text, const char* key, float rgba[4]);

// Type texts name the same kind with blanks or underscores, in any case.
std::string NormalizeTypeText(const std::string& type);
bool EqualsNoCase(const std::string& a, const char* b);
