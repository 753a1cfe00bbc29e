#pragma once
// Getters over a whole definition text: each finds a key anywhere in the text
// (ASCII case ignored), expects a delimiter after it and parses the value that
// follows. A missing key, a missing delimiter or an unparsable number gives the
// getter's default; nothing is reported. Texts are NUL-terminated.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Vector.h"

bool HasKey(const char* text, const char* key);
// Counts the key's occurrences; with a vector, appends where each one stands.
int FindKeys(const char* text, const char* key, std::vector<const char*>* occurrences = nullptr);

float GetFloat(const char* text, const char* key);
// Up to four values; the ones not given repeat the last value read (0 when none).
void GetFloat4(const char* text, const char* key, float out[4]);
// Up to three values, repeated like GetFloat4's.
TVector GetVector(const char* text, const char* key);
bool GetBool(const char* text, const char* key);
// Red, green, blue, alpha in the text; alpha << 24 | red << 16 | green << 8 | blue.
// Values not given stay 255.
uint32_t GetColor(const char* text, const char* key);
// The value's first word in a buffer shared by every call (the next call
// overwrites it); null when the key is missing.
const char* GetString(const char* text, const char* key);
// Appends the words of a comma-separated list; answers the vector's size.
int GetStringList(const char* text, const char* key, std::vector<std::string>& out);
// Appends the characters between the quotes of Key = "value"; a backslash at the
// end of a line continues the value on the next.
bool GetQuotedValue(const char* text, const char* key, std::string& out);
// Appends the content of the braces block of the n-th (from 0) occurrence on,
// starting at its first token.
bool GetBlock(const char* text, const char* key, std::string& out, int n);
// A heap copy of the content of the key's first braces block, from the
// character after the brace; null when missing or empty.
std::unique_ptr<char[]> CopyBlock(const char* text, const char* key);
// The first occurrence of the key outside every braces block and every quote.
const char* FindTopLevelKey(const char* text, const char* key);
// Walks the tokens outside every braces block and every quote in text order:
// visit(token, where it starts) answers false to stop.
void ForEachTopLevelToken(const char* text, const std::function<bool(const char*, const char*)>& visit);
// The whole value of a top-level key as text: a block, a quoted value or the
// rest of the line.
bool GetValueText(const char* text, const char* key, std::string& out);

