#include "framework/DecimalText.h"

#include <locale.h>

#include <cstdlib>
#include <string>

#include "framework/TextTokenizer.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipDigits(const char* s) {
  while (IsDigit(*s)) ++s;
  return s;
}

}  // namespace

// Decimal text only: no hexadecimal, no "inf" or "nan" words, whatever the locale.
double DecimalToDouble(const char* s) {
  while (IsTextSpace(*s)) ++s;
  const char* start = s;
  if (*s == '+' || *s == '-') ++s;
  const char* integerDigits = s;
  s = SkipDigits(s);
  bool hasDigits = s > integerDigits;
  if (*s == '.') {
    const char* fraction = s + 1;
    s = SkipDigits(fraction);
    hasDigits = hasDigits || s > fraction;
  }
  if (!hasDigits) return 0.0;
  if (*s == 'e' || *s == 'E') {
    const char* exponent = s + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (IsDigit(*exponent)) s = SkipDigits(exponent);
  }
  // The prefix holds only decimal characters; the C locale keeps "." the point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string number(start, s);
  return cLocale != static_cast<locale_t>(nullptr) ? strtod_l(number.c_str(), nullptr, cLocale)
                                                    : std::strtod(number.c_str(), nullptr);
}

// Wraps around in 32 bits on overflow, as the runtime's conversion does.
int32_t DecimalToInt(const char* s) {
  while (IsTextSpace(*s)) ++s;
  const bool negative = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  uint32_t value = 0;
  for (; IsDigit(*s); ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

bool StartsWithTrue(const char* value) {
  const char* word = "true";
  for (int i = 0; i < 4; ++i) {
    const char c = value[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
  }
  return true;
}
