/*
 * Splits text into words and single-character delimiters, skipping white space and comments that
 * run to the end of the line. NextToken moves one position through the caller's text, which is not
 * copied and must outlive the tokenizer. Each token overwrites the same buffer, so a caller copies
 * what it wants to keep.
 */
#include "framework/TextTokenizer.h"

#include <cstring>
#include <string_view>

namespace {

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A token buffer needs room for at least one character and the NUL, or the
// position would never move.
constexpr uint32_t kSmallestBuffer = 2;

}  // namespace

bool IsTextSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Neither pointer may be null; only A to Z are folded, other characters must match exactly.
bool EqualsNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (ToLowerAscii(*a) != ToLowerAscii(*b)) return false;
    if (*a == '\0') return true;
  }
}

CTextTokenizer::CTextTokenizer(const char* text, const char* delimiters, const char* commentMarker, uint32_t bufferSize)
    : text_(text != nullptr ? text : ""),
      delimiters_(delimiters != nullptr ? delimiters : ""),
      position_(text_),
      token_(new char[bufferSize < kSmallestBuffer ? kSmallestBuffer : bufferSize]),
      commentMarker_(commentMarker != nullptr ? commentMarker : ""),
      bufferSize_(bufferSize < kSmallestBuffer ? kSmallestBuffer : bufferSize),
      end_(text_ + std::strlen(text_)),
      tokenStart_(text_) {
  token_[0] = '\0';
}

bool CTextTokenizer::IsDelimiter(char c) const { return c != '\0' && delimiters_.find(c) != std::string::npos; }

bool CTextTokenizer::SkipComment() {
  if (position_ >= end_) return false;
  while (position_ < end_ && IsTextSpace(*position_)) ++position_;
  if (position_ >= end_ || commentMarker_.empty()) return false;
  const size_t markerLength = commentMarker_.size();
  if (static_cast<size_t>(end_ - position_) < markerLength ||
      std::memcmp(position_, commentMarker_.data(), markerLength) != 0) {
    return false;
  }
  const void* lineFeed = std::memchr(position_, '\n', static_cast<size_t>(end_ - position_));
  // Stops on the line feed itself, which the next call skips as white space.
  position_ = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : end_;
  return true;
}

// The run of text that makes the next token, cut where a comment marker starts.
size_t CTextTokenizer::RunLength() const {
  const char* stop = position_;
  while (stop < end_ && !IsTextSpace(*stop) && !IsDelimiter(*stop)) ++stop;
  const std::string_view run(position_, static_cast<size_t>(stop - position_));
  // With the marker "//", the run "size//note" gives a length of 4, and the next call skips the
  // rest as a comment.
  const size_t marker = commentMarker_.empty() ? std::string_view::npos : run.find(commentMarker_);
  return marker == std::string_view::npos ? run.size() : marker;
}

const char* CTextTokenizer::NextToken() {
  while (SkipComment()) {
  }
  // An empty token now means the end of the text, because white space and comments are already
  // behind the position.
  tokenStart_ = position_;
  if (position_ < end_ && IsDelimiter(*position_)) {
    token_[0] = *position_;
    token_[1] = '\0';
    ++position_;
    delimiterToken_ = true;
    return token_.get();
  }
  size_t length = RunLength();
  // A longer run is split, not lost: a buffer of 5 turns "abcdefg" into "abcd" and then "efg".
  if (length > bufferSize_ - 1) length = bufferSize_ - 1;
  std::memcpy(token_.get(), position_, length);
  token_[length] = '\0';
  position_ += length;
  delimiterToken_ = false;
  return token_.get();
}
