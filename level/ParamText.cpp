/*
 * Builds the text form of parameter values by appending to a string the caller owns, and reads
 * coordinates and escaped text back. The writers only append, so nested values can go one after
 * another into the same string. Escaping and unescaping share one test for what counts as an
 * escape, which keeps the two directions in step.
 */
#include "level/ParamText.h"

#include <cstdarg>
#include <cstdio>

#include "framework/DecimalText.h"
#include "framework/TextTokenizer.h"
#include "framework/Vector.h"

void ReadCoordinates(const char* text, float* out, int count) {
  CTextTokenizer tokens(text, "(,)", "//", 256);
  for (int i = 0; i < count; ++i) {
    // "(" before the first number, "," inside a group, ") , (" between groups.
    const int skip = i == 0 ? 1 : (i % 3 == 0 ? 3 : 1);
    for (int k = 0; k < skip; ++k) tokens.NextToken();
    out[i] = static_cast<float>(DecimalToDouble(tokens.NextToken()));
  }
}

void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring uses up a va_list, so the first pass works on a copy and the second pass still has
  // the arguments.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    const size_t start = out.size();
    // One character more than the text, for the terminating zero that vsnprintf writes; the resize
    // below cuts it off again.
    out.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(out.data() + start, static_cast<size_t>(length) + 1, format, args);
    out.resize(start + static_cast<size_t>(length));
  }
  va_end(args);
}

void AppendTriple(std::string& out, const char* prefix, const TVector& v) {
  AppendFormat(out, "%s(%.2f,%.2f,%.2f)", prefix, static_cast<double>(v.x), static_cast<double>(v.y),
               static_cast<double>(v.z));
}

void AppendTabs(std::string& out, uint32_t count) { out.append(count, '\t'); }

void OpenBlock(std::string& out) { out += "{\r\n"; }

void BeginLine(std::string& out, uint32_t depth) { AppendTabs(out, depth); }

void EndLine(std::string& out) { out += "\r\n"; }

void CloseBlock(std::string& out, uint32_t depth) {
  AppendTabs(out, depth);
  out += "}";
}

namespace {

constexpr char kEscapedCharacters[] = {'"', '\r', '\n', '\\'};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character an escape at text stands for, or 0 when none starts there.
char EscapedCharacterAt(const char* text) {
  if (text[0] != '\\' || text[1] != 'x') return 0;
  const int high = HexDigit(text[2]);
  // The fourth character is read only after a valid third one, so a text that ends in the middle
  // of an escape is not read past its terminator.
  const int low = high < 0 ? -1 : HexDigit(text[3]);
  if (low < 0) return 0;
  const char c = static_cast<char>(high * 16 + low);
  for (char escaped : kEscapedCharacters) {
    if (c == escaped) return c;
  }
  return 0;
}

}  // namespace

void AppendEscapedText(std::string& out, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    // A backslash is escaped only before something that would read back as an escape: a literal
    // \x22 becomes \x5Cx22, while \x41 stays as it is.
    const bool escape = *c == '"' || *c == '\r' || *c == '\n' || (*c == '\\' && EscapedCharacterAt(c) != 0);
    if (escape) {
      AppendFormat(out, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(*c)));
    } else {
      out += *c;
    }
  }
}

std::string UnescapeText(const char* text) {
  std::string out;
  for (const char* c = text; *c != '\0'; ++c) {
    const char escaped = EscapedCharacterAt(c);
    if (escaped != 0) {
      out += escaped;
      // Together with the loop's own step this passes the four characters of the escape.
      c += 3;
    } else {
      out += *c;
    }
  }
  return out;
}
