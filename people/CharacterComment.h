#pragma once
// Remarks characters make on what they do and what they miss. The lines come
// from the comments file in twelve kinds; a line's chance and its trait
// preferences decide how likely a personality is to say it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ship/CommentKinds.h"
#include "ship/TraitPreferences.h"

class ByteReader;
class ByteWriter;
struct CharacterPersonality;

inline constexpr const char* kCommentsFile = "data/objects/people/Comments.ini";

// Kind numbers; kinds 1 to 10 follow the guests' ten needs in order.
enum CommentKind : int32_t {
  kCommentBusy,
  kCommentShopping,
  kCommentFood,
  kCommentDrink,
  kCommentBooze,
  kCommentCompany,
  kCommentEntertainment,
  kCommentRest,
  kCommentSleep,
  kCommentBathroom,
  kCommentClothesChange,
  kCommentInjury,
};
static_assert(kCommentInjury + 1 == kCommentKindCount);

struct CommentEntry {
  std::string text;
  float chance = 1.0f;
  TraitPreferences preferences;
};

// Empties the tables, then reads every kind's section of the file.
void LoadCharacterComments(const char* filePath);
void FreeCharacterComments();
// The lines of one kind in file order (empty for a kind out of range).
const std::vector<CommentEntry>& CommentEntries(int32_t kind);

class CCharacterComment {
 public:
  virtual ~CCharacterComment() = default;

  // Sets the kind and draws its text by the personality; an unknown kind has none.
  void Choose(int32_t commentKind, const CharacterPersonality& personality);
  // Need 0 to 9 draws from the kind after it; other needs give kind -1.
  void ChooseForNeed(int32_t needIndex, const CharacterPersonality& personality);

  virtual bool Load(ByteReader& in);
  virtual void Save(ByteWriter& out) const;

  int32_t kind = -1;
  std::string text;
};
