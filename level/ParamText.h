#pragma once
// Text helpers shared by the parameter kinds (numbers: framework/DecimalText.h):
// the positional coordinate groups "(x,y,z), (x,y,z)" and indented blocks.
#include <cstdint>
#include <string>

struct TVector;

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

// The inside of a quoted text: a double quote, a carriage return and a line
// feed are written as \x22, \x0D and \x0A (a backslash as \x5C where it would
// otherwise start one of these), so the text reads back whole. Unescaping
// turns only those four sequences back, so older texts without escapes read
// as they always did.
void AppendEscapedText(std::string& out, const char* text);
std::string UnescapeText(const char* text);
