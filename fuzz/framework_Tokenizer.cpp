// Drives the tokenizer and every key/value getter over fuzz input. The input's
// first byte picks a key length; that many bytes form the key and the rest is
// the text, copied so it ends with a NUL as every caller's text does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/KeyValueReader.h"
#include "framework/TextTokenizer.h"

namespace {

// Every token must move the position forward until the end of the text.
void DrainTokens(const std::string& text, const char* delimiters, uint32_t bufferSize) {
  CTextTokenizer tokens(text.c_str(), delimiters, "//", bufferSize);
  for (size_t steps = 0; *tokens.NextToken() != '\0'; ++steps) {
    if (steps > text.size()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t keyLength = data[0] % 16 < size - 1 ? data[0] % 16 : size - 1;
  const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
  const std::string text(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);
  const char* t = text.c_str();
  const char* k = key.c_str();

  DrainTokens(text, ",=()", 256);
  DrainTokens(text, "", 4);
  DrainTokens(text, "=,<>[]{}()\"", 2);

  std::vector<const char*> occurrences;
  HasKey(t, k);
  FindKeys(t, k, &occurrences);
  for (const char* at : occurrences) {
    if (at < t || at > t + text.size()) __builtin_trap();
  }
  GetFloat(t, k);
  float four[4];
  GetFloat4(t, k, four);
  GetVector(t, k);
  GetBool(t, k);
  GetColor(t, k);
  GetString(t, k);
  std::vector<std::string> words;
  GetStringList(t, k, words);
  std::string out;
  GetQuotedValue(t, k, out);
  GetBlock(t, k, out, 0);
  GetBlock(t, k, out, 2);
  CopyBlock(t, k);
  FindTopLevelKey(t, k);
  GetValueText(t, k, out);
  return 0;
}
