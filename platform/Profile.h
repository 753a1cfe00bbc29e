#pragma once
// The Windows INI profile functions, with the behaviour the game's INI readers
// rely on: section and key names compared without case; blanks around names and
// values trimmed and one pair of matching quotes around a value removed; a null
// section lists the section names and a null key the section's key names, as
// NUL-separated lists ended by an empty string; results cut to the caller's
// buffer (size - 1 for a value or default, size - 2 for a list); writes that
// keep every other line of the file as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileReplace.h"

namespace platform {

// The in-memory forms of the file functions below.
uint32_t ProfileGetString(std::string_view text, const char* section, const char* key, const char* defaultValue,
                          char* out, uint32_t size);
// A null value deletes the key, a null key the section. Names and values that
// would break the line structure (line breaks, "=" in a key, "]" in a section)
// are refused.
bool ProfileSetString(std::string& text, const char* section, const char* key, const char* value);
// Every key line of the section with its value as ProfileGetString would
// answer it (uncut; empty for a line without "="), in file order, read in one
// pass over the text: a caller with many keys to read takes time linear in
// the file rather than one pass per key.
std::vector<std::pair<std::string_view, std::string_view>> ProfileSectionEntries(std::string_view text,
                                                                                 const char* section);

// Answers the number of characters placed in the buffer, without the final NUL.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                                 uint32_t size, const char* path);
// The leading decimal number of the value (0 when there is none); the default
// when the key is missing or its value empty.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* path);
// Creates the file, section and key as needed. The file is replaced as a whole
// (written beside it, then renamed), so a failed write leaves it intact.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* path);
}  // namespace platform
