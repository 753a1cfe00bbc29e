/*
 * Keeps the remark lines in one table per kind and draws one for a character, weighted by chance
 * and personality. LoadCharacterComments fills the tables; until then Choose leaves the text
 * empty. A chosen line is copied into the comment, so emptying or reloading the tables does not
 * change it. Load and Save store that text with its kind, not an index, so a saved remark does not
 * depend on the comments file.
 */
#include "people/CharacterComment.h"

#include <array>
#include <cstdio>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "people/Personality.h"
#include "platform/Random.h"
#include "ship/StructureCatalogue.h"

namespace {

constexpr const char* kPrefsFile = "data/objects/people/PersonalityPrefs.ini";
// The default for absent keys, which lets LoadKind tell a missing line from one that is there but
// empty.
constexpr const char* kMissingLine = "*G*A*R*B*A*G*E***J*U*N*K*";
constexpr size_t kValueSize = 1024;
// Comment texts are short lines; a longer one in a record is corruption.
constexpr size_t kMaxSavedText = kValueSize;

// Indexed by the kind number, so the order must match CommentKind.
constexpr std::array<const char*, kCommentKindCount> kSections = {
    "BUSY", "SHOPPING", "FOOD", "DRINK", "BOOZE", "COMPANY", "ENTERTAINMENT",
    "REST", "SLEEP", "BATHROOM", "CLOTHES_CHANGE", "INJURY"};

std::array<std::vector<CommentEntry>, kCommentKindCount> g_comments;

std::string ReadValue(const char* file, const char* section, const char* key, const char* defaultValue) {
  return GetIniText(file, section, key, defaultValue, kValueSize);
}

// The index has at least two digits: Comment00, Comment07, Comment100.
std::string NumberedKey(const char* stem, int index) {
  char key[64];
  std::snprintf(key, sizeof(key), "%s%.2d", stem, index);
  return key;
}

void LoadKind(const char* file, const char* section, std::vector<CommentEntry>& entries) {
  const int count = DecimalToInt(ReadValue(file, section, "NumComments", "0").c_str());
  for (int i = 0; i < count; ++i) {
    std::string text = ReadValue(file, section, NumberedKey("Comment", i).c_str(), kMissingLine);
    // A gap in the numbering is skipped and the later lines still load, so an entry's place in the
    // table may differ from its number in the file.
    if (text == kMissingLine) continue;
    CommentEntry entry;
    entry.text = std::move(text);
    entry.chance =
        static_cast<float>(DecimalToDouble(ReadValue(file, section, NumberedKey("Chance", i).c_str(), "1.0").c_str()));
    const std::string prefs = ReadValue(file, section, NumberedKey("Personality", i).c_str(), kMissingLine);
    entry.preferences.Load(kPrefsFile, prefs.c_str());
    entries.push_back(std::move(entry));
  }
}

}  // namespace

void LoadCharacterComments(const char* filePath) {
  FreeCharacterComments();
  for (size_t kind = 0; kind < g_comments.size(); ++kind) LoadKind(filePath, kSections[kind], g_comments[kind]);
}

void FreeCharacterComments() {
  for (std::vector<CommentEntry>& entries : g_comments) entries.clear();
}

const std::vector<CommentEntry>& CommentEntries(int32_t kind) {
  // Static, so the reference returned for an unknown kind stays valid after the call.
  static const std::vector<CommentEntry> kNone;
  if (kind < 0 || kind >= kCommentKindCount) return kNone;
  return g_comments[static_cast<size_t>(kind)];
}

// The kind is stored and the old text cleared before anything can fail, so an unknown kind or an
// empty table leaves no remark from an earlier choice.
void CCharacterComment::Choose(int32_t commentKind, const CharacterPersonality& personality) {
  kind = commentKind;
  text.clear();
  const std::vector<CommentEntry>& entries = CommentEntries(commentKind);
  if (entries.empty()) return;
  std::vector<float> weights;
  weights.reserve(entries.size());
  float total = 0.0f;
  for (const CommentEntry& entry : entries) {
    weights.push_back(entry.preferences.Match(personality.traits) * entry.chance);
    total += weights.back();
  }
  // Picks a point along the weights laid end to end. With weights 0.5, 1.5 and 2.0 the total is 4;
  // a draw of 16383 gives about 2.0, just inside the second line's stretch, which ends at 2.0.
  const float target = static_cast<float>(platform::Random()) * (1.0f / 32767.0f) * total;
  float sum = 0.0f;
  for (size_t i = 0; i < entries.size(); ++i) {
    sum += weights[i];
    // Because equality counts, weights that are all 0 select the first line.
    if (target <= sum) {
      text = entries[i].text;
      return;
    }
  }
}

void CCharacterComment::ChooseForNeed(int32_t needIndex, const CharacterPersonality& personality) {
  // The limit works out at 10, so need 9 gives kind 10 (clothes change), and need 10 cannot reach
  // the injury lines at kind 11.
  const bool isNeed = needIndex >= 0 && needIndex < kCommentInjury - 1;
  Choose(isNeed ? needIndex + 1 : -1, personality);
}

// Reads the fields in the order Save writes them, into locals first, and assigns them only when
// the whole record has passed.
bool CCharacterComment::Load(ByteReader& in) {
  const uint8_t version = in.U8();
  const int32_t storedKind = in.I32();
  std::string storedText = in.CString();
  if (!in.Ok() || storedText.size() > kMaxSavedText) {
    DebugPrintf("CCharacterComment: comment record is cut short\n");
    return false;
  }
  // A refused record leaves the comment as it was.
  if (version != 0) return false;
  kind = storedKind;
  text = std::move(storedText);
  return true;
}

void CCharacterComment::Save(ByteWriter& out) const {
  // The version byte; Load accepts only 0, so the two must change together.
  out.U8(0);
  out.I32(kind);
  out.CString(text);
}
