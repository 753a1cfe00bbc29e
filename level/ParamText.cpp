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
