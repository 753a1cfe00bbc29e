/*
 * Keeps recently drawn coverage blocks in an unordered vector searched linearly; a running use
 * counter stamps an entry when it is found or kept, and the entry with the lowest stamp is dropped
 * first.
 */
#include "ui/TextCoverageCache.h"

#include <algorithm>

const TextCoverage* CTextCoverageCache::Find(std::string_view text, size_t lines, const TextExtent& extent) {
  for (Entry& entry : entries_) {
    if (entry.lines == lines && entry.extent == extent && entry.text == text) {
      entry.lastUse = ++uses_;
      return &entry.block;
    }
  }
  return nullptr;
}

const TextCoverage* CTextCoverageCache::Keep(std::string_view text, size_t lines, const TextExtent& extent,
                                             const TextCoverage& block) {
  const size_t bytes = block.coverage.size();
  // Refused before the loop below, so that one large block does not empty the cache.
  if (bytes > kMaxBlockBytes) return nullptr;
  while (!entries_.empty() && (entries_.size() >= kEntries || bytes_ + bytes > kBudgetBytes)) DropLeastRecentlyUsed();
  Entry& entry = entries_.emplace_back(Entry{std::string(text), lines, extent, block, ++uses_});
  bytes_ += bytes;
  return &entry.block;
}

void CTextCoverageCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

void CTextCoverageCache::DropLeastRecentlyUsed() {
  const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
  bytes_ -= oldest->block.coverage.size();
  // Order does not matter, so the last entry fills the gap; the check avoids moving an entry onto
  // itself.
  if (oldest != entries_.end() - 1) *oldest = std::move(entries_.back());
  entries_.pop_back();
}
