#include "framework/IniReader.h"

#include <cstring>
#include <string>

#include "framework/TextTokenizer.h"

namespace {

// Appends entries while each fits together with the list's final NUL.
class ListWriter {
 public:
  ListWriter(char* out, uint32_t size) : out_(out), size_(size) {}

  bool Add(const char* entry, size_t length) {
    if (full_ || used_ + length + 2 > size_) {
      full_ = true;
      return false;
    }
    std::memcpy(out_ + used_, entry, length);
    used_ += length;
    out_[used_++] = '\0';
    return true;
  }

  void Finish() {
    if (size_ == 0) return;
    out_[used_] = '\0';
    if (used_ == 0 && size_ >= 2) out_[1] = '\0';
  }

 private:
  char* out_;
  size_t size_;
  size_t used_ = 0;
  bool full_ = false;
};

void CopyCut(char* out, uint32_t size, const char* from, size_t length) {
  if (size == 0) return;
  if (length > size - 1) length = size - 1;
  std::memcpy(out, from, length);
  out[length] = '\0';
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == '\0'; }

const char* SkipBlanks(const char* c) {
  while (*c == ' ' || *c == '\t') ++c;
  return c;
}

const char* FindSectionHeader(const char* text, const char* section) {
  const std::string header = std::string("[") + section + "]";
  return FindNoCase(text, header.c_str());
}

}  // namespace

bool StartsWithNoCase(const char* text, const char* word) {
  if (text == nullptr || word == nullptr || *text == '\0' || *word == '\0') return false;
  for (; *word != '\0'; ++text, ++word) {
    if (*text == '\0' || (*text | 0x20) != (*word | 0x20)) return false;
  }
  return true;
}

const char* FindNoCase(const char* text, const char* word) {
  if (text == nullptr || word == nullptr) return nullptr;
  for (; *text != '\0'; ++text) {
    if (StartsWithNoCase(text, word)) return text;
  }
  return nullptr;
}

void IniFindSectionNames(char* out, uint32_t size, const char* text) {
  ListWriter list(out, size);
  for (const char* open = text != nullptr ? std::strchr(text, '[') : nullptr; open != nullptr;) {
    const char* close = std::strchr(open + 1, ']');
    if (close == nullptr) break;
    if (!list.Add(open + 1, static_cast<size_t>(close - open - 1))) break;
    open = std::strchr(close + 1, '[');
  }
  list.Finish();
}

void IniFindKeyNames(char* out, uint32_t size, const char* text, const char* section) {
  ListWriter list(out, size);
  const char* header = section != nullptr ? FindSectionHeader(text, section) : nullptr;
  const char* line = header != nullptr ? std::strchr(header, '\n') : nullptr;
  while (line != nullptr) {
    ++line;
    const char* equals = std::strchr(line, '=');
    const char* lineFeed = std::strchr(line, '\n');
    if (*line == '[' || equals == nullptr || lineFeed == nullptr) break;
    if (equals < lineFeed && !list.Add(line, static_cast<size_t>(equals - line))) break;
    line = lineFeed;
  }
  list.Finish();
}

void IniFindValue(char* out, uint32_t size, const char* text, const char* section, const char* key) {
  CopyCut(out, size, "", 0);
  const char* header = section != nullptr ? FindSectionHeader(text, section) : nullptr;
  if (header == nullptr || key == nullptr) return;
  CTextTokenizer tokens(header, "[]=", "//", 256);
  for (int i = 0; i < 3; ++i) tokens.NextToken();
  for (;;) {
    const char* token = tokens.NextToken();
    if (*token == '\0' || *token == '[') return;
    if (EqualsNoCase(token, key)) break;
  }
  tokens.NextToken();
  // Nothing but blanks up to the end of the line is an empty value, not the
  // start of the next line.
  if (IsLineEnd(*SkipBlanks(tokens.Position()))) return;
  tokens.NextToken();
  const char* start = tokens.TokenStart();
  const char* stop = start;
  // Lines end with CR LF or, in texts written on Linux, with LF alone.
  while (stop < tokens.End() && !IsLineEnd(*stop)) ++stop;
  CopyCut(out, size, start, static_cast<size_t>(stop - start));
}

int IniGetValue(const char* section, const char* key, const char* defaultValue, char* out, uint32_t size,
                const char* text) {
  if (text == nullptr) return 0;
  if (section == nullptr) {
    IniFindSectionNames(out, size, text);
  } else if (key == nullptr) {
    IniFindKeyNames(out, size, text, section);
  } else {
    IniFindValue(out, size, text, section, key);
  }
  if (size > 0 && out[0] == '\0' && defaultValue != nullptr) {
    CopyCut(out, size, defaultValue, std::strlen(defaultValue));
  }
  return 1;
}
