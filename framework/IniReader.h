#pragma once
// Reads an INI text that is already in memory, with the calling shape of the
// profile-string function. Lists are NUL-terminated strings ended by an empty
// one; every output is bounded by its size.
#include <cstdint>

// True when the text begins with the word, each character compared with bit
// 0x20 set on both sides; false for an empty text or word.
bool StartsWithNoCase(const char* text, const char* word);
// The first position where StartsWithNoCase holds; null when there is none.
const char* FindNoCase(const char* text, const char* word);

void IniFindSectionNames(char* out, uint32_t size, const char* text);
void IniFindKeyNames(char* out, uint32_t size, const char* text, const char* section);
// The rest of the key's line up to its carriage return or line feed; empty
// when missing or when only blanks follow the "=".
void IniFindValue(char* out, uint32_t size, const char* text, const char* section, const char* key);
// No section: the section names; no key: the section's key names; otherwise the
// key's value. An empty result is replaced by the default. 0 for a null text.
int IniGetValue(const char* section, const char* key, const char* defaultValue, char* out, uint32_t size,
                const char* text);
