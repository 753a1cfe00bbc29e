#pragma once
// Values of an INI text already in memory (route files, player profiles), by
// the profile functions' rules: string defaults, lenient numbers.
#include <cstdint>
#include <string>
#include <string_view>

// The key's value cut to size - 1 characters; the default when missing or empty.
std::string IniTextString(std::string_view text, const char* section, const char* key, const char* defaultValue,
                           uint32_t size = 260);
int32_t IniTextInt(std::string_view text, const char* section, const char* key, const char* defaultValue);
float IniTextFloat(std::string_view text, const char* section, const char* key, const char* defaultValue);

// The whole text of an INI file whose path came from data, a save or the
// player. False, with the text empty (so every key reads its default), when
// the path leaves the game folder (reported as "<owner>: refused file '...'")
// or the file cannot be read (reported only when reportMissing).
bool ReadConfinedIniText(const std::string& path, const char* owner, bool reportMissing, std::string& text);
