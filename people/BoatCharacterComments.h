#pragma once
// A character's last remarks, oldest first and at most ten, as the statistics
// window lists them and a saved character keeps them.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "people/CharacterComment.h"

class ByteReader;
class ByteWriter;
struct CharacterPersonality;

inline constexpr size_t kMaxRecentComments = 10;

class CBoatCharacterComments {
 public:
  // With a text the comment says it; without one it is drawn for the kind.
  void AddComment(int32_t kind, const char* text, const CharacterPersonality& personality);
  // A guest's remark on one of its needs.
  void AddNeedComment(int32_t needIndex, const CharacterPersonality& personality);

  // The count, then each comment's record.
  void Save(ByteWriter& out) const;
  // A comment that fails to load fails the list and leaves it as it was.
  bool Load(ByteReader& in);

  const std::deque<CCharacterComment>& Comments() const { return comments_; }
  void Clear() { comments_.clear(); }

 private:
  void Append(CCharacterComment comment);

  std::deque<CCharacterComment> comments_;
};
