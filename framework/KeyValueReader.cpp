#include "framework/KeyValueReader.h"

#include <cstdlib>
#include <cstring>

#include "framework/DecimalText.h"
#include "framework/TextTokenizer.h"

namespace {

constexpr const char* kComment = "//";
constexpr uint32_t kTokenBuffer = 256;
constexpr const char* kValueDelimiters = ",=()";
constexpr const char* kStringDelimiters = "=,()\r\n";
constexpr const char* kListDelimiters = "=,()\n";
constexpr const char* kQuoteDelimiters = ",=\"";
constexpr const char* kBlockDelimiters = "={}";
constexpr const char* kTopLevelDelimiters = "=,<>[]{}()\"";
constexpr const char* kValueTextDelimiters = "=,.{\"";
constexpr const char* kEqualsOnly = "=";

class Getter {
 public:
  Getter(const char* text, const char* delimiters) : tokens_(text, delimiters, kComment, kTokenBuffer) {}

  CTextTokenizer& Tokens() { return tokens_; }
  const char* Next() { return tokens_.NextToken(); }
  bool NextIsDelimiter() {
    Next();
    return tokens_.IsDelimiterToken();
  }
  // Reads up to the next token equal to the key; false at the end of the text.
  bool SeekKey(const char* key) {
    for (const char* token = Next(); *token != '\0'; token = Next()) {
      if (EqualsNoCase(token, key)) return true;
    }
    return false;
  }
  // The key, then its delimiter; the value is the next token.
  bool SeekValue(const char* key) { return SeekKey(key) && NextIsDelimiter(); }
  // The key, then a delimiter, then exactly the given opening token.
  bool SeekKeyOpening(const char* key, const char* opening) {
    while (SeekKey(key)) {
      if (NextIsDelimiter() && std::strcmp(Next(), opening) == 0) return true;
    }
    return false;
  }

 private:
  CTextTokenizer tokens_;
};

// Reads delimiter-and-value pairs after a key into out[0..count); the values
// not given repeat the last one read.
void ReadFloats(const char* text, const char* key, float* out, int count, bool skipParenthesis) {
  Getter getter(text, kValueDelimiters);
  float last = 0.0f;
  int read = 0;
  if (getter.SeekKey(key)) {
    while (read < count && getter.NextIsDelimiter()) {
      const char* value = getter.Next();
      if (skipParenthesis && std::strcmp(value, "(") == 0) value = getter.Next();
      last = static_cast<float>(DecimalToDouble(value));
      out[read++] = last;
    }
  }
  for (; read < count; ++read) out[read] = last;
}

// Copies a braces block's content from `from` until the brace that closes it.
void AppendBlockContent(const char* from, const char* end, std::string& out) {
  int depth = 1;
  for (const char* c = from; c < end; ++c) {
    if (*c == '{') ++depth;
    if (*c == '}' && --depth == 0) return;
    out.push_back(*c);
  }
}

const char* LineEnd(const char* from, const char* end) {
  while (from < end && *from != '\n' && *from != '\r') ++from;
  return from;
}

}  // namespace

bool HasKey(const char* text, const char* key) { return Getter(text, kValueDelimiters).SeekKey(key); }

int FindKeys(const char* text, const char* key, std::vector<const char*>* occurrences) {
  Getter getter(text, kValueDelimiters);
  int count = 0;
  while (getter.SeekKey(key)) {
    ++count;
    if (occurrences != nullptr) occurrences->push_back(getter.Tokens().TokenStart());
  }
  return count;
}

float GetFloat(const char* text, const char* key) {
  Getter getter(text, kValueDelimiters);
  return getter.SeekValue(key) ? static_cast<float>(DecimalToDouble(getter.Next())) : 0.0f;
}

void GetFloat4(const char* text, const char* key, float out[4]) { ReadFloats(text, key, out, 4, true); }

TVector GetVector(const char* text, const char* key) {
  float values[3];
  ReadFloats(text, key, values, 3, false);
  return TVector(values[0], values[1], values[2]);
}

bool GetBool(const char* text, const char* key) {
  Getter getter(text, kValueDelimiters);
  if (!getter.SeekValue(key)) return false;
  const char* value = getter.Next();
  return StartsWithTrue(value) || value[0] == '1';
}

uint32_t GetColor(const char* text, const char* key) {
  uint32_t channels[4] = {255, 255, 255, 255};  // red, green, blue, alpha
  Getter getter(text, kValueDelimiters);
  if (getter.SeekKey(key)) {
    for (int i = 0; i < 4 && getter.NextIsDelimiter(); ++i) {
      channels[i] = static_cast<uint32_t>(DecimalToInt(getter.Next())) & 0xFFu;
    }
  }
  return channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
}

const char* GetString(const char* text, const char* key) {
  static char result[kTokenBuffer];
  Getter getter(text, kStringDelimiters);
  if (!getter.SeekValue(key)) return nullptr;
  std::strncpy(result, getter.Next(), sizeof(result) - 1);
  result[sizeof(result) - 1] = '\0';
  return result;
}

int GetStringList(const char* text, const char* key, std::vector<std::string>& out) {
  Getter getter(text, kListDelimiters);
  if (getter.SeekValue(key)) {
    do {
      const char* word = getter.Next();
      if (getter.Tokens().IsDelimiterToken()) break;
      out.emplace_back(word);
    } while (getter.NextIsDelimiter());
  }
  return static_cast<int>(out.size());
}

bool GetQuotedValue(const char* text, const char* key, std::string& out) {
  Getter getter(text, kQuoteDelimiters);
  if (!getter.SeekKeyOpening(key, "\"")) return false;
  const char* end = getter.Tokens().End();
  for (const char* c = getter.Tokens().Position(); c < end && *c != '"'; ++c) {
    if (end - c >= 3 && c[0] == '\\' && c[1] == '\r' && c[2] == '\n') {
      c += 2;
      continue;
    }
    out.push_back(*c);
  }
  return true;
}

bool GetBlock(const char* text, const char* key, std::string& out, int n) {
  Getter getter(text, kBlockDelimiters);
  for (int skipped = 0; skipped < n; ++skipped) {
    if (!getter.SeekKey(key)) return false;
  }
  if (!getter.SeekKeyOpening(key, "{")) return false;
  getter.Next();
  AppendBlockContent(getter.Tokens().TokenStart(), getter.Tokens().End(), out);
  return true;
}

std::unique_ptr<char[]> CopyBlock(const char* text, const char* key) {
  Getter getter(text, kBlockDelimiters);
  if (!getter.SeekKeyOpening(key, "{")) return nullptr;
  std::string content;
  AppendBlockContent(getter.Tokens().Position(), getter.Tokens().End(), content);
  if (content.empty()) return nullptr;
  std::unique_ptr<char[]> copy(new char[content.size() + 1]);
  std::memcpy(copy.get(), content.c_str(), content.size() + 1);
  return copy;
}

void ForEachTopLevelToken(const char* text, const std::function<bool(const char*, const char*)>& visit) {
  Getter getter(text, kTopLevelDelimiters);
  int depth = 0;
  bool quoted = false;
  for (const char* token = getter.Next(); *token != '\0'; token = getter.Next()) {
    if (depth == 0 && !quoted && !visit(token, getter.Tokens().TokenStart())) return;
    if (std::strcmp(token, "{") == 0) ++depth;
    if (std::strcmp(token, "}") == 0) --depth;
    if (std::strcmp(token, "\"") == 0) quoted = !quoted;
  }
}

const char* FindTopLevelKey(const char* text, const char* key) {
  const char* found = nullptr;
  ForEachTopLevelToken(text, [&](const char* token, const char* start) {
    if (EqualsNoCase(token, key)) found = start;
    return found == nullptr;
  });
  return found;
}

bool GetValueText(const char* text, const char* key, std::string& out) {
  out.clear();
  const char* at = FindTopLevelKey(text, key);
  if (at == nullptr) return false;
  Getter shape(at, kValueTextDelimiters);
  shape.Next();
  shape.Next();
  const char* first = shape.Next();
  if (first[0] == '{') return GetBlock(at, key, out, 0);
  if (first[0] == '"') return GetQuotedValue(at, key, out);
  Getter line(at, kEqualsOnly);
  line.Next();
  line.Next();
  line.Next();
  const char* start = line.Tokens().TokenStart();
  out.append(start, LineEnd(start, line.Tokens().End()));
  return true;
}
