/*
 * Reads single entries out of a node's property text, scanning it afresh for each request.
 * GetNodeProperty finds the entry and cuts out its value as a string, and the number and colour
 * readers convert that string.
 */
#include "ui/3d/NodeProperties.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return c == ',' || c == '\n'; }

// The key starts an entry: only blanks since the text start or the last separator.
bool StartsEntry(const char* text, const char* match) {
  // A line feed is both blank and separator, so the separator test must come first.
  for (const char* p = match; p != text;) {
    --p;
    if (IsSeparator(*p)) return true;
    if (!IsBlank(*p)) return false;
  }
  return true;
}

// Where the key's entry goes on after the key: the '=' or the entry's end;
// null when something else follows.
const char* AfterKey(const char* p) {
  while (*p != '\0' && *p != '=' && !IsSeparator(*p)) {
    if (!IsBlank(*p)) return nullptr;
    ++p;
  }
  return p;
}

const char* FindNoCase(const char* text, const char* key) {
  const size_t n = std::strlen(key);
  for (const char* p = text; *p != '\0'; ++p) {
    if (strncasecmp(p, key, n) == 0) return p;
  }
  return nullptr;
}

std::string ReadValue(const char* p) {
  while (IsBlank(*p)) ++p;
  const char* end = nullptr;
  // Delimiters let a value hold commas: <1, 2, 3> comes back whole, while the same list without
  // them ends at the first comma. A missing closing mark takes the rest of the text.
  if (*p == '"' || *p == '<') {
    const char close = *p == '"' ? '"' : '>';
    ++p;
    end = std::strchr(p, close);
    if (end == nullptr) end = p + std::strlen(p);
  } else {
    end = p;
    while (*end != '\0' && !IsSeparator(*end)) ++end;
  }
  while (end > p && IsBlank(end[-1])) --end;
  return std::string(p, end);
}

}  // namespace

// Looking for "type" in "subtype = x, type = button", the match inside "subtype" fails StartsEntry
// and the search resumes one character on; the second match follows a comma and yields "button".
// The first valid entry wins.
bool GetNodeProperty(const char* text, const char* key, std::string& out) {
  out.clear();
  if (text == nullptr || key == nullptr || *key == '\0') return false;
  const size_t keyLength = std::strlen(key);
  for (const char* search = text;;) {
    const char* match = FindNoCase(search, key);
    if (match == nullptr) return false;
    search = match + 1;
    if (!StartsEntry(text, match)) continue;
    const char* after = AfterKey(match + keyLength);
    if (after == nullptr) continue;
    // A key standing alone without '=' counts as present with an empty value.
    if (*after == '=') out = ReadValue(after + 1);
    return true;
  }
}

// For "<1, 2>" with count 4 and fallback 0 the result is 1, 2, 0, 0. A key that is present but
// empty puts 0 in the first slot, not the fallback, as atof reads no number there.
bool GetNodeFloats(const char* text, const char* key, float* out, int count, float fallback) {
  std::string value;
  const bool present = GetNodeProperty(text, key, value);
  int filled = 0;
  if (present) {
    const char* p = value.c_str();
    while (filled < count) {
      out[filled++] = static_cast<float>(std::atof(p));
      p = std::strchr(p, ',');
      if (p == nullptr) break;
      ++p;
    }
  }
  for (; filled < count; ++filled) out[filled] = fallback;
  return present;
}

int GetNodeInt(const char* text, const char* key, int fallback) {
  std::string value;
  if (!GetNodeProperty(text, key, value)) return fallback;
  return std::atoi(value.c_str());
}

// The value <255, 0, 0> gives 1, 0, 0, 1; a missing key gives opaque white, though the result is
// false.
bool GetNodeColour(const char* text, const char* key, float rgba[4]) {
  const bool present = GetNodeFloats(text, key, rgba, 4, 255.0f);
  for (int i = 0; i < 4; ++i) rgba[i] /= 255.0f;
  return present;
}

std::string NormalizeTypeText(const std::string& type) {
  std::string out = type;
  // The unsigned cast matters because tolower is undefined for negative character values.
  for (char& c : out) c = c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EqualsNoCase(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }

