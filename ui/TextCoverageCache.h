#pragma once
// The coverage blocks a font drew last, kept by their text and the part of
// it that was visible: the status bar and the windows draw the same texts
// frame after frame, and a kept block only needs blending in again. The
// cache holds a bounded number of blocks in a bounded number of bytes (a
// window's lines fit, a font's memory stays small); a block too big for it
// is not kept.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The visible part of a text, in the font's scaled pixels relative to the pen.
struct TextExtent {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const TextExtent&) const = default;
};

// One target-resolution coverage block; its top-left is (x, y) from the pen.
struct TextCoverage {
  int x = 0, y = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

class CTextCoverageCache {
 public:
  static constexpr size_t kEntries = 64;
  static constexpr size_t kBudgetBytes = 256 * 1024;
  static constexpr size_t kMaxBlockBytes = 32 * 1024;

  // The block kept for this text (drawn as `lines` lines) and extent, or null.
  const TextCoverage* Find(std::string_view text, size_t lines, const TextExtent& extent);
  // Keeps a copy of the block, dropping the least recently used ones until
  // it fits; null when the block is too big to keep. A block found or kept
  // stays valid until the next Keep.
  const TextCoverage* Keep(std::string_view text, size_t lines, const TextExtent& extent, const TextCoverage& block);
  void Clear();
  size_t Size() const { return entries_.size(); }
  size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string text;
    size_t lines = 0;
    TextExtent extent;
    TextCoverage block;
    uint64_t lastUse = 0;
  };
  void DropLeastRecentlyUsed();

  std::vector<Entry> entries_;
  size_t bytes_ = 0;  // of the kept coverage
  uint64_t uses_ = 0;
};
