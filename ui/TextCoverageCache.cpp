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
  if (block.coverage.size() > kMaxBlockBytes) return nullptr;
  Entry& entry = Slot();
  entry.text.assign(text);
  entry.lines = lines;
  entry.extent = extent;
  // assign keeps the slot's storage: a full cache allocates only for a bigger block
  entry.block.x = block.x;
  entry.block.y = block.y;
  entry.block.width = block.width;
  entry.block.height = block.height;
  entry.block.coverage.assign(block.coverage.begin(), block.coverage.end());
  entry.lastUse = ++uses_;
  return &entry.block;
}

CTextCoverageCache::Entry& CTextCoverageCache::Slot() {
  if (entries_.size() < kEntries) return entries_.emplace_back();
  return *std::min_element(entries_.begin(), entries_.end(),
                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
}
