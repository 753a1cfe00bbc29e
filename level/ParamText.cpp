#include "level/ParamText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "framework/TextTokenizer.h"
#include "framework/Vector.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* s) {
  while (IsDigit(*s)) ++s;
  return s;
}

const char* SkipSpace(const char* s) {
  while (IsTextSpace(*s)) ++s;
  return s;
}
}  // namespace

float ReadLeadingFloat(const char* text) {
  const char* start = SkipSpace(text);
  const char* s = start;
  if (*s == '+' || *s == '-') ++s;
  const char* integer = s;
  s = SkipDigits(s);
  bool digits = s > integer;
  if (*s == '.') {
    const char* fraction = s + 1;
    s = SkipDigits(fraction);
    digits = digits || s > fraction;
  }
  if (!digits) return 0.0f;
  if (*s == 'e' || *s == 'E') {
    const char* exponent = s + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (IsDigit(*exponent)) s = SkipDigits(exponent);
  }
  // Only decimal characters reach the conversion, and the C locale keeps "." the point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string number(start, s);
  const double value = cLocale != static_cast<locale_t>(nullptr) ? strtod_l(number.c_str(), nullptr, cLocale)
                                                                 : std::strtod(number.c_str(), nullptr);
  return static_cast<float>(value);
}

int32_t ReadLeadingInt(const char* text) {
  const char* s = SkipSpace(text);
  const bool negative = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  uint32_t value = 0;
  for (; IsDigit(*s); ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

bool BeginsWithTrue(const char* text) {
  static const char kTrue[] = "true";
  for (int i = 0; i < 4; ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kTrue[i]) return false;
  }
  return true;
}

void ReadCoordinates(const char* text, float* out, int count) {
  CTextTokenizer tokens(text, "(,)", "//", 256);
  for (int i = 0; i < count; ++i) {
    // "(" before the first number, "," inside a group, ") , (" between groups.
    const int skip = i == 0 ? 1 : (i % 3 == 0 ? 3 : 1);
    for (int k = 0; k < skip; ++k) tokens.NextToken();
    out[i] = ReadLeadingFloat(tokens.NextToken());
  }
}

void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length > 0) {
    const size_t start = out.size();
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
