#pragma once
// Text helpers shared by the parameter kinds: lenient decimal numbers, the
// positional coordinate groups "(x,y,z), (x,y,z)" and indented blocks.
#include <cstdint>
#include <string>

struct TVector;

// The longest decimal prefix after leading white space, 0 when there is none.
float ReadLeadingFloat(const char* text);
// The leading decimal integer; wraps around in 32 bits like the C runtime.
int32_t ReadLeadingInt(const char* text);
// True when the text begins with "true" in any mix of capitals.
bool BeginsWithTrue(const char* text);
// Reads count numbers of groups of three by position; missing ones are 0.
void ReadCoordinates(const char* text, float* out, int count);

void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// prefix, then "(%.2f,%.2f,%.2f)".
void AppendTriple(std::string& out, const char* prefix, const TVector& v);
void AppendTabs(std::string& out, uint32_t count);
// "{\r\n"; inner lines are BeginLine(depth + 1) ... EndLine; then CloseBlock(depth).
void OpenBlock(std::string& out);
void BeginLine(std::string& out, uint32_t depth);
void EndLine(std::string& out);
void CloseBlock(std::string& out, uint32_t depth);
