/*
 * Remarks enter a queue at the back and the oldest fall off the front, both when one is added and
 * when a saved list is read. The two add methods build a comment and hand it to Append, which
 * enforces the limit. Load fills a separate list and moves it into place only after the last
 * record has been read.
 */
#include "people/BoatCharacterComments.h"

#include <utility>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"

void CBoatCharacterComments::Append(CCharacterComment comment) {
  comments_.push_back(std::move(comment));
  while (comments_.size() > kMaxRecentComments) comments_.pop_front();
}

void CBoatCharacterComments::AddComment(int32_t kind, const char* text, const CharacterPersonality& personality) {
  CCharacterComment comment;
  // Only null asks for a drawn remark; the personality plays no part when a text is given.
  if (text != nullptr) {
    comment.kind = kind;
    comment.text = text;
  } else {
    comment.Choose(kind, personality);
  }
  Append(std::move(comment));
}

void CBoatCharacterComments::AddNeedComment(int32_t needIndex, const CharacterPersonality& personality) {
  CCharacterComment comment;
  comment.ChooseForNeed(needIndex, personality);
  Append(std::move(comment));
}

void CBoatCharacterComments::Save(ByteWriter& out) const {
  out.U32(static_cast<uint32_t>(comments_.size()));
  for (const CCharacterComment& comment : comments_) comment.Save(out);
}

bool CBoatCharacterComments::Load(ByteReader& in) {
  const uint32_t count = in.U32();
  if (!in.Ok()) {
    DebugPrintf("CBoatCharacterComments: comment list is cut short\n");
    return false;
  }
  // The count comes from the file: read one by one instead of reserving it.
  std::deque<CCharacterComment> loaded;
  for (uint32_t i = 0; i < count; ++i) {
    CCharacterComment comment;
    if (!comment.Load(in)) {
      DebugPrintf("CBoatCharacterComments: bad comment record\n");
      return false;
    }
    loaded.push_back(std::move(comment));
    // Trimming inside the loop keeps memory small whatever the count says: of 14 saved comments
    // the last ten remain.
    if (loaded.size() > kMaxRecentComments) loaded.pop_front();
  }
  comments_ = std::move(loaded);
  return true;
}
