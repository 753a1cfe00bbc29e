#pragma once
// Lenient reading of numbers and switches in definition and parameter texts:
// the longest valid prefix counts, anything else reads as 0 (or false), and the
// result never depends on the locale.
#include <cstdint>

// The longest decimal prefix after leading white space (no hexadecimal, no
// "inf" or "nan" words); 0 when there is none.
double DecimalToDouble(const char* text);
// The leading decimal integer; wraps around in 32 bits like the C runtime.
int32_t DecimalToInt(const char* text);
// True when the text begins with "true" in any mix of capitals.
bool StartsWithTrue(const char* text);
