#pragma once
// The tokenizer of the definition texts (Key = value entries, lists, quoted
// strings, braces blocks, "//" comments). It reads a NUL-terminated text held in
// memory and never looks past its terminating NUL.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CTextTokenizer {
 public:
  // Copies the delimiter set and the comment marker. Tokens hold at most
  // bufferSize - 1 characters; a longer run of text comes out as several tokens.
  CTextTokenizer(const char* text, const char* delimiters, const char* commentMarker, uint32_t bufferSize);
  CTextTokenizer(const CTextTokenizer&) = delete;
  CTextTokenizer& operator=(const CTextTokenizer&) = delete;

  // Skips white space; when a comment follows, moves onto the line feed that
  // ends it (or the end of the text) and answers true.
  bool SkipComment();
  // The next token: one delimiter character, a run of other characters, or the
  // empty string at the end of the text.
  const char* NextToken();

  // True when the last token was a single delimiter character.
  bool IsDelimiterToken() const { return delimiterToken_; }
  // Where the last token starts in the text, and where the next one is looked for.
  const char* TokenStart() const { return tokenStart_; }
  const char* Position() const { return position_; }
  const char* End() const { return end_; }

 private:
  bool IsDelimiter(char c) const;
  size_t RunLength() const;

  const char* text_;
  std::string delimiters_;
  const char* position_;
  std::unique_ptr<char[]> token_;
  std::string commentMarker_;
  uint32_t bufferSize_;
  bool delimiterToken_ = false;
  const char* end_;
  const char* tokenStart_;
};

// The six standard white-space characters.
bool IsTextSpace(char c);
// Equality of two strings with the ASCII letters compared without case.
bool EqualsNoCase(const char* a, const char* b);
