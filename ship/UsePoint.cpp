/*
 * Implements the points where people use a structure: their INI settings, who may use them, which
 * animation set is played, and their saved state. The factory at the end picks the class, and
 * SetupFromNode or LoadState then fills the point and reads its INI file. Reading the file also
 * enters the point in the lists of the character types it admits; those lists hold raw pointers,
 * so the destructor takes it out again. Buildings, characters and interactions are held by id and
 * looked up when needed. Point ids come from one shared counter.
 */
#include "ship/UsePoint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "platform/Random.h"
#include "ship/PlaceableObject.h"
#include "ship/Ship.h"
#include "ship/StructureCatalogue.h"

namespace {

// Passed as the default value, it tells a key the file lacks from one that is present but empty.
constexpr const char* kAbsent = "**G*A*R*B*A*G*E**";
// LoadState accepts versions 0 to 2: the exit frame exists from 1, the staff area from 2, and a
// list of character ids only before 2. A change to the layout in SaveState needs a higher number
// and a matching branch there.
constexpr uint8_t kRecordVersion = 2;
constexpr float kRandomScale = 3.0518509e-05f;  // 1 / 32767
// A guard against a draw that keeps missing the remaining sets.
constexpr int kMaxDraws = 256;
// Set counts beyond this come from broken files and would only stall the read.
constexpr int kMaxAnimationSets = 99;

// The constructor takes a number from here even for a point about to be loaded, which then swaps
// it for its saved id.
uint32_t nextUsePointId = kFirstUsePointId;

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool ListHolds(const std::vector<std::string>& names, const char* name) {
  return std::any_of(names.begin(), names.end(), [name](const std::string& n) { return SameName(n.c_str(), name); });
}

// A key read with the absence sentinel; false when the file lacks it.
bool ReadPresent(const char* path, const char* section, const char* key, std::string& out) {
  out = GetIniText(path, section, key, kAbsent);
  return out != kAbsent;
}

float ReadFloat(const char* path, const char* section, const char* key, const char* fallback) {
  return static_cast<float>(DecimalToDouble(GetIniText(path, section, key, fallback).c_str()));
}

// Pads the number to two digits: "DamageAmmount" with 3 gives "DamageAmmount03", with 12
// "DamageAmmount12".
std::string Numbered(const char* key, size_t i) {
  char text[96];
  std::snprintf(text, sizeof text, "%s%.2d", key, static_cast<int>(i));
  return text;
}

// The pieces between commas, trimmed of blanks, tabs and line breaks; empty
// pieces dropped.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  // After a trailing comma start equals the size; substr then gives an empty piece, which is
  // dropped, and the next start ends the loop. " Cook, ,Maid," yields "Cook" and "Maid".
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    const size_t first = piece.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) {
      const size_t last = piece.find_last_not_of(" \t\r\n");
      names.push_back(piece.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return names;
}

// Null when there is no world, the id is unset, the object is gone or it is not animated, so
// callers must check the result.
CAnimatedObject* FindAnimated(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr || id == kNoObjectId) return nullptr;
  return dynamic_cast<CAnimatedObject*>(world->FindObject(id));
}

// The node's name is its text up to the first line feed.
bool NodeNameIs(const char* text, const char* name) {
  if (text == nullptr) return false;
  const char* end = std::strchr(text, '\n');
  const size_t length = end != nullptr ? static_cast<size_t>(end - text) : std::strlen(text);
  // The lengths must agree first; otherwise the name "Use" would match a node called "UseExit".
  return std::strlen(name) == length && strncasecmp(text, name, length) == 0;
}

// An empty name or the exact text NULL passes even when the character has no sequence table. Any
// other name has to be in the table.
bool IsUsableName(const std::string& name, const AnimSequenceTable* table) {
  if (name.empty() || name == "NULL") return true;
  return table != nullptr && table->Find(name.c_str()) != nullptr;
}

}  // namespace

// --- CUsePoint ---

CUsePoint::CUsePoint() : CUsePoint(kPlainUsePointType, 0, UsePointInteractionKind::kUsePoint) {}

CUsePoint::CUsePoint(uint32_t type, uint16_t kindFlags, UsePointInteractionKind interaction)
    : type_(type), interactionKind_(interaction), id_(nextUsePointId++), kindFlags_(kindFlags) {
  placement_.SetIdentity();
  usePlacement_.SetIdentity();
  exitPlacement_.SetIdentity();
}

CUsePoint::~CUsePoint() {
  UnregisterFromCharacterTypes();
  // The interaction belongs to the point and goes with it.
  if (interactionId_ != kNoInteractionId) GetUsePointServices().DeleteInteraction(interactionId_);
}

uint32_t CUsePoint::GetNextId() { return nextUsePointId; }
void CUsePoint::SetNextId(uint32_t id) { nextUsePointId = id; }

// A second call does nothing. The interaction is tied to the id the point has at this moment.
void CUsePoint::CreateInteraction() {
  if (interactionId_ != kNoInteractionId) return;
  interactionId_ = GetUsePointServices().CreateInteraction(interactionKind_, id_);
}

// A filled include list decides alone and the exclude list is then ignored: a type named in both
// is accepted. With both lists empty every type is accepted.
bool CUsePoint::AcceptsPersonType(const char* typeName) const {
  if (typeName == nullptr) typeName = "";
  if (!includePeople_.empty()) return ListHolds(includePeople_, typeName);
  return !ListHolds(excludePeople_, typeName);
}

// A point with no owner, or whose owner is gone or not a building, counts as ready. A building
// must be open, with construction above 0.95 and condition above 0.15.
bool CUsePoint::IsBuildingReady() const {
  CAnimatedObject* owner = FindAnimated(ownerBuilding_);
  auto* building = dynamic_cast<CPlaceableObject*>(owner);
  if (building == nullptr || !building->HasKind(kKindBuilding)) return true;
  if (!building->IsOpen()) return false;
  return building->GetConstruction() > 0.95f && building->GetCondition() > 0.15f;
}

bool CUsePoint::IsAvailableFor(CAnimatedObject& character) {
  // The character holding the reservation passes this test, but the building still has to be
  // ready.
  if (reservedBy_ != kNoObjectId && reservedBy_ != character.GetId()) return false;
  return IsBuildingReady();
}

bool CUsePoint::IsGrantedTo(CAnimatedObject& character) const {
  return GetUsePointServices().IsGranted(character, id_);
}

// Privacy is checked on this point and not on the other, so swapping the two can change the
// answer. Subclasses call this first and then add their own comparison.
bool CUsePoint::MatchesPoint(const CUsePoint* other, CAnimatedObject& character) {
  if (other == nullptr) return false;
  if (private_ != 0 && !IsGrantedTo(character)) return false;
  return other->kindFlags_ == kindFlags_;
}

void CUsePoint::SetPrivate(bool isPrivate) {
  // Set before the call below, because RegisterWithCharacterTypes returns early for a private
  // point.
  private_ = isPrivate ? 1 : 0;
  if (isPrivate) {
    UnregisterFromCharacterTypes();
  } else {
    RegisterWithCharacterTypes();
  }
}

// Enters this point in the use point list of each character type it admits. Private points and
// points for neither guests nor staff stay out. The exclude list counts only when the include list
// is empty; with both empty the point enters no list.
void CUsePoint::RegisterWithCharacterTypes() {
  // The people lists may have changed since the last registration, so the old entries go first;
  // otherwise a type that is no longer admitted would keep the point.
  if (registered_ != 0) UnregisterFromCharacterTypes();
  const bool guest = HasKind(kUsePointGuests);
  if (private_ != 0 || (!guest && !HasKind(kUsePointStaff))) return;
  registered_ = 1;
  UsePointServices& people = GetUsePointServices();
  const size_t count = people.GetCharacterTypeCount();
  auto enter = [&](size_t type) {
    // Guests take precedence: a point flagged for both guests and staff is entered for guest types
    // only.
    if (!(guest ? people.IsGuestType(type) : people.IsStaffType(type))) return;
    std::vector<CUsePoint*>* list = people.GetTypeUsePoints(type);
    if (list != nullptr && std::find(list->begin(), list->end(), this) == list->end()) list->push_back(this);
  };
  for (size_t type = 0; type < count; ++type) {
    const char* name = people.GetCharacterTypeName(type);
    if (name == nullptr) name = "";
    if (!includePeople_.empty()) {
      if (ListHolds(includePeople_, name) && !HasKind(kUsePointDisembark)) enter(type);
    } else if (!excludePeople_.empty() && !ListHolds(excludePeople_, name)) {
      enter(type);
    }
  }
}

void CUsePoint::UnregisterFromCharacterTypes() {
  UsePointServices& people = GetUsePointServices();
  const size_t count = people.GetCharacterTypeCount();
  for (size_t type = 0; type < count; ++type) {
    std::vector<CUsePoint*>* list = people.GetTypeUsePoints(type);
    if (list != nullptr) list->erase(std::remove(list->begin(), list->end(), this), list->end());
  }
  registered_ = 0;
}

void CUsePoint::ReadIni(const char* path) {
  iniPath_ = path != nullptr ? path : "";
  // From here on path refers to the member's copy, so a null argument reads on as an empty path.
  path = iniPath_.c_str();
  minUseRange_[0] = ReadFloat(path, "PointInfo", "MinUseRangeMin", "4.0");
  minUseRange_[1] = ReadFloat(path, "PointInfo", "MinUseRangeMax", "7.0");
  maxUseRange_[0] = ReadFloat(path, "PointInfo", "MaxUseRangeMin", "20.0");
  maxUseRange_[1] = ReadFloat(path, "PointInfo", "MaxUseRangeMax", "25.0");
  // Only the plain guest type keeps the ranges from the file. For every other type, guest service
  // points included, the four keys have no effect.
  if (GetType() != kGuestUsePointType) {
    minUseRange_[0] = 0.0f;
    minUseRange_[1] = 0.0f;
    maxUseRange_[0] = 300.0f;
    maxUseRange_[1] = 300.0f;
  }
  ReadAnimationSets(path);
  jointEveryTime_ = DecimalToInt(GetIniText(path, "AnimationInfo", "JointAnimUseEveryTime", "1").c_str()) != 0;
  jointBeginUsing_ = GetIniText(path, "AnimationInfo", "JointBeginUsingAnimationName", "");
  jointBeingUsed_ = GetIniText(path, "AnimationInfo", "JointBeingUsedAnimatinoName", "");
  jointFinishedUsing_ = GetIniText(path, "AnimationInfo", "JointFinishedUsingAnimationName", "");
  jointUsed_ = GetIniText(path, "AnimationInfo", "JointUsedAnimationName", "");
  // The default size would cut these lists at 259 characters, which could drop names or leave half
  // of one.
  excludePeople_ = SplitNames(GetIniText(path, "CharacterPreferences", "ExcludePeople", "", 2048));
  includePeople_ = SplitNames(GetIniText(path, "CharacterPreferences", "IncludePeople", "", 2048));
  // Has to follow the two lists, since they decide which types the point is entered for.
  RegisterWithCharacterTypes();
}

// Fills parallel lists with one entry per set: three animation names, a chance and a damage. The
// keys of a set carry its number; a missing name or damage falls back to the unnumbered key, and
// then to "NULL" or 0. With a count of 1 and no numbered keys, the single set takes the unnumbered
// values and chance 1.
void CUsePoint::ReadAnimationSets(const char* path) {
  std::string value;
  // Written only when the key is present, so the 1 that CGuestServicePoint sets in its constructor
  // survives a file that does not mention it.
  if (ReadPresent(path, "AnimationInfo", "MultiIdle", value)) multiIdle_ = DecimalToInt(value.c_str()) != 0;
  std::string defaults[3];
  bool hasDefault[3];
  const char* const keys[3] = {"CharacterBeginUsingAnimationName", "CharacterUsingAnimationName",
                               "CharacterDoneUsingAnimationName"};
  for (int k = 0; k < 3; ++k) hasDefault[k] = ReadPresent(path, "AnimationInfo", keys[k], defaults[k]);
  float defaultDamage = 0.0f;
  if (ReadPresent(path, "AnimationInfo", "DamageAmmount", value)) {
    defaultDamage = static_cast<float>(DecimalToDouble(value.c_str()));
  }

  std::vector<std::string>* lists[3] = {&beginNames_, &usingNames_, &doneNames_};
  for (auto* list : lists) list->clear();
  chances_.clear();
  damages_.clear();
  // At least one set is always built, so index 0, the fallback of ChooseUsingAnimationFrom, exists
  // once the file has been read.
  int count = std::max(1, DecimalToInt(GetIniText(path, "AnimationInfo", "NumCharacterUsingAnimations", "").c_str()));
  if (count > kMaxAnimationSets) {
    DebugPrintf("CUsePoint: %s has %d animation sets, only %d are read\n", path, count, kMaxAnimationSets);
    count = kMaxAnimationSets;
  }
  float sum = 0.0f;
  for (int i = 1; i <= count; ++i) {
    const size_t n = static_cast<size_t>(i);
    const float chance = ReadPresent(path, "AnimationInfo", Numbered("ChanceToUseAnimation", n).c_str(), value)
                             ? static_cast<float>(DecimalToDouble(value.c_str()))
                             : 1.0f;
    chances_.push_back(chance);
    sum += chance;
    for (int k = 0; k < 3; ++k) {
      if (ReadPresent(path, "AnimationInfo", Numbered(keys[k], n).c_str(), value)) {
        lists[k]->push_back(value);
      } else {
        lists[k]->push_back(hasDefault[k] ? defaults[k] : "NULL");
      }
    }
    damages_.push_back(ReadPresent(path, "AnimationInfo", Numbered("DamageAmmount", n).c_str(), value)
                           ? static_cast<float>(DecimalToDouble(value.c_str()))
                           : defaultDamage);
  }
  // Chances that sum to nothing stay as they are rather than turn into NaN.
  if (sum != 0.0f) {
    // Chances of 2, 1 and 1 become 0.5, 0.25 and 0.25. ChooseUsingAnimationFrom starts from a
    // remaining chance of 1 and relies on this sum.
    for (float& chance : chances_) chance /= sum;
  }
}

// The index must be below the set count; it is not checked here. All three names have to be
// usable, so one missing sequence rules out the whole set.
bool CUsePoint::IsSetUsable(size_t set, CAnimatedObject& character) const {
  const AnimSequenceTable* table = character.Mesh != nullptr ? character.Mesh->GetSequenceTable() : nullptr;
  return IsUsableName(usingNames_[set], table) && IsUsableName(beginNames_[set], table) &&
         IsUsableName(doneNames_[set], table);
}

int CUsePoint::ChooseUsingAnimation(CAnimatedObject& character) { return ChooseUsingAnimationFrom(character, 0); }

// Draws a set in proportion to the chances, leaving out the first "taken" sets, and returns its
// index. A set whose sequences the character lacks is struck out and another is drawn among the
// rest. When nothing usable turns up the result is 0, even if set 0 was among those left out.
int CUsePoint::ChooseUsingAnimationFrom(CAnimatedObject& character, size_t taken) {
  const size_t count = chances_.size();
  std::vector<bool> used(count, false);
  float remaining = 1.0f;
  for (size_t i = 0; i < std::min(taken, count); ++i) {
    used[i] = true;
    remaining -= chances_[i];
  }
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    float total = 0.0f;
    // Scaling by the remaining chance keeps the draw within the sets still in play. With chances
    // 0.5, 0.25, 0.25 and taken 1, remaining is 0.5; a scaled draw of 0.6 gives r = 0.3, which
    // passes set 1 at 0.25 and picks set 2 at 0.5.
    const float r = static_cast<float>(platform::Random()) * kRandomScale * remaining;
    int chosen = -1;
    for (size_t i = 0; i < count; ++i) {
      if (used[i]) continue;
      total += chances_[i];
      if (r <= total) {
        chosen = static_cast<int>(i);
        break;
      }
    }
    // Rounding in remaining can leave r just above the last total. Then no set is chosen and the
    // loop draws again.
    if (chosen >= 0) {
      used[static_cast<size_t>(chosen)] = true;
      remaining -= chances_[static_cast<size_t>(chosen)];
      if (IsSetUsable(static_cast<size_t>(chosen), character)) return chosen;
    }
    // With every set struck out nothing is added up, and the search ends here instead of using up
    // the remaining draws.
    if (total == 0.0f) return 0;
  }
  return 0;
}

void CUsePoint::SetupFromNode(const COrientation& meshWorld, const MeshNode& node, CMeshInstance& mesh,
                              const char* iniPath, const char* usePositionName, const char* exitPositionName,
                              const char* jointName) {
  ReadIni(iniPath);
  jointName_ = jointName != nullptr ? jointName : "";
  COrientation local;
  std::copy(std::begin(node.rotation), std::end(node.rotation), local.GetMatrix().m);
  local.GetPosition() = node.position;
  ComposeOrientations(meshWorld, local, placement_);
  // Both start at the point itself, so a name that is not given or not found among the markers
  // leaves them there.
  usePlacement_ = placement_;
  exitPlacement_ = placement_;
  const bool wantUse = usePositionName != nullptr && usePositionName[0] != '\0';
  const bool wantExit = exitPositionName != nullptr && exitPositionName[0] != '\0';
  MeshData* data = mesh.GetMesh();
  if ((!wantUse && !wantExit) || data == nullptr) return;
  std::vector<uint32_t> markers;
  data->CollectNodesByType(kNodeProperties, markers);
  // There is no early exit: if several markers share a name, the last one wins.
  for (uint32_t index : markers) {
    const char* text = data->GetNodeText(index);
    if (wantUse && NodeNameIs(text, usePositionName)) mesh.GetNodeWorldMatrix(index, usePlacement_);
    if (wantExit && NodeNameIs(text, exitPositionName)) mesh.GetNodeWorldMatrix(index, exitPlacement_);
  }
}

// The INI path is saved in place of the settings read from it, so LoadState reads the file again
// and picks up its present values. The order of the fields must match LoadState.
void CUsePoint::SaveState(ByteWriter& writer) const {
  writer.U8(kRecordVersion);
  writer.CString(iniPath_);
  writer.U32(id_);
  WriteSavedFrame(writer, placement_);
  WriteSavedFrame(writer, usePlacement_);
  WriteSavedFrame(writer, exitPlacement_);
  writer.U32(ownerBuilding_);
  writer.U32(interactionId_);
  writer.U32(reservedBy_);
  writer.I32(group_);
  writer.I32(staffArea_);
  writer.U8(private_);
  writer.U16(kindFlags_);
  writer.U8(untidy_);
  writer.CString(jointName_);
}

// Reads the whole record into locals and applies it only once the reader reports no error, so a
// record refused here leaves the point as it was.
bool CUsePoint::LoadState(ByteReader& reader) {
  const uint8_t version = reader.U8();
  if (!reader.Ok() || version > kRecordVersion) return false;
  std::string path = reader.CString();
  const uint32_t id = reader.U32();
  const COrientation placement = ReadSavedFrame(reader);
  const COrientation usePlacement = ReadSavedFrame(reader);
  // Records of version 0 have no exit frame; the exit then lies at the point itself.
  const COrientation exitPlacement = version >= 1 ? ReadSavedFrame(reader) : placement;
  const uint32_t owner = reader.U32();
  const uint32_t interaction = reader.U32();
  const uint32_t reservedBy = reader.U32();
  const int32_t group = reader.I32();
  const int32_t staffArea = version >= 2 ? reader.I32() : -1;
  const bool isPrivate = reader.U8() != 0;
  std::vector<uint32_t> granted;
  if (version < 2) {
    const uint32_t count = reader.U32();
    // Each id takes four bytes, so with 40 bytes left a count of 11 is refused before the loop can
    // run on a broken number.
    if (count > reader.Remaining() / 4) return false;
    for (uint32_t i = 0; i < count; ++i) granted.push_back(reader.U32());
  }
  reader.U16();  // the kind flags come from the class
  const uint8_t untidy = reader.U8();
  std::string joint = reader.CString();
  if (!reader.Ok()) return false;

  id_ = id;
  // Keeps later points from receiving an id already in use: loading id 500 with the counter at 120
  // moves it to 501, while a lower id leaves it alone.
  if (nextUsePointId <= id) nextUsePointId = id + 1;
  placement_ = placement;
  usePlacement_ = usePlacement;
  exitPlacement_ = exitPlacement;
  ownerBuilding_ = owner;
  interactionId_ = interaction;
  reservedBy_ = reservedBy;
  group_ = group;
  staffArea_ = staffArea;
  SetPrivate(isPrivate);
  untidy_ = untidy;
  jointName_ = joint;
  // Reads the people lists and registers again, replacing what SetPrivate entered above. It must
  // come after private_ is restored and before the grants below, which ask AcceptsPersonType.
  ReadIni(path.c_str());
  for (uint32_t characterId : granted) {
    CAnimatedObject* character = FindAnimated(characterId);
    // Only characters already in the world can get their grant back; the other ids are dropped.
    if (character == nullptr || !character->HasKind(kKindCharacter)) continue;
    if (AcceptsPersonType(GetUsePointServices().GetTypeNameOf(*character))) {
      GetUsePointServices().GrantUsePoint(*character, id_);
    }
  }
  return true;
}

// --- Guest points ---

CGuestUsePoint::CGuestUsePoint() : CGuestUsePoint(kGuestUsePointType, kUsePointGuests, UsePointInteractionKind::kUsePoint) {}

CGuestUsePoint::CGuestUsePoint(uint32_t type, uint16_t kindFlags, UsePointInteractionKind interaction)
    : CUsePoint(type, kindFlags, interaction) {}

bool CGuestUsePoint::MatchesPoint(const CUsePoint* other, CAnimatedObject& character) {
  if (!CUsePoint::MatchesPoint(other, character)) return false;
  const auto* guestPoint = dynamic_cast<const CGuestUsePoint*>(other);
  // Two guest points match only if they serve the same main need, on top of the base test.
  return guestPoint != nullptr && guestPoint->mainNeed_ == mainNeed_;
}

void CGuestUsePoint::ReadIni(const char* path) {
  CUsePoint::ReadIni(path);
  path = GetIniPath().c_str();
  useCost_ = ReadFloat(path, "PointInfo", "UseCost", "");
  costOverTime_ = ReadFloat(path, "PointInfo", "CostOverTime", "");
  static const char* const kNeedKeys[kGuestNeedCount] = {"Shopping", "Food",          "Drink", "Booze",
                                                         "Company",  "Entertainment", "Rest",  "Sleep",
                                                         "Bathroom", "ClothesChange"};
  float best = -1.0f;
  float sum = 0.0f;
  for (size_t need = 0; need < kGuestNeedCount; ++need) {
    needTicks_[need] = ReadFloat(path, "NeedTickAmounts", kNeedKeys[need], "0");
    sum += needTicks_[need];
    // The largest positive amount becomes the main need, and on a tie the earlier key stays: Food
    // 3, Drink 5 and Rest 5 give Drink. If no amount is positive, mainNeed_ keeps its former
    // value.
    if (needTicks_[need] > 0.0f && needTicks_[need] > best) {
      best = needTicks_[need];
      mainNeed_ = static_cast<int32_t>(need);
    }
  }
  // Negative amounts lower the sum; 1 replaces a sum of 0 or less, so the stored value is
  // positive.
  needSum_ = sum > 0.0f ? sum : 1.0f;
  preferences_.Load(path, "CharacterPreferences");
}

// True when a crew member on the building's staff has the same staff area as a matching point in
// this point's group. Only the areas are compared, not where the crew member is. Without a
// building or a group the answer is false.
bool CGuestUsePoint::IsStaffed() {
  auto* building = dynamic_cast<CPlaceableObject*>(FindAnimated(GetOwnerBuilding()));
  if (building == nullptr || !building->HasKind(kKindBuilding)) return false;
  const std::vector<uint32_t>* group = building->GetUsePointGroup(GetGroup());
  if (group == nullptr) return false;
  UsePointServices& people = GetUsePointServices();
  for (uint32_t pointId : *group) {
    const CUsePoint* point = UsePointTable::Find(pointId);
    if (point == nullptr || !point->HasKind(kUsePointStaff | kUsePointService)) continue;
    for (uint32_t staffId : building->GetStaff()) {
      CAnimatedObject* crew = FindAnimated(staffId);
      if (crew != nullptr && crew->HasKind(kKindCrew) && people.GetStaffArea(*crew) == point->GetStaffArea()) {
        return true;
      }
    }
  }
  return false;
}

CGuestServicePoint::CGuestServicePoint()
    : CGuestUsePoint(kGuestServicePointType, kUsePointGuests | kUsePointService,
                     UsePointInteractionKind::kGuestService) {
  multiIdle_ = 1;
}

// Set 0 stays out of the draw and is returned directly when there are fewer than three sets. With
// chances 0.5, 0.25 and 0.25, sets 1 and 2 each come up about half the time.
int CGuestServicePoint::ChooseUsingAnimation(CAnimatedObject& character) {
  if (GetAnimationSetCount() < 3) return 0;
  return ChooseUsingAnimationFrom(character, 1);
}

// --- Staff points ---

CStaffUsePoint::CStaffUsePoint()
    : CStaffUsePoint(kStaffUsePointType, kUsePointStaff, UsePointInteractionKind::kUsePoint) {}

CStaffUsePoint::CStaffUsePoint(uint32_t type, uint16_t kindFlags, UsePointInteractionKind interaction)
    : CUsePoint(type, kindFlags, interaction) {}

CStaffServicePoint::CStaffServicePoint()
    : CStaffUsePoint(kStaffServicePointType, kUsePointStaff | kUsePointService,
                     UsePointInteractionKind::kStaffService) {}

// Sets 0 and 1 stay out of the draw. With two sets or fewer nothing is left to draw and the result
// is 0.
int CStaffServicePoint::ChooseUsingAnimation(CAnimatedObject& character) {
  return ChooseUsingAnimationFrom(character, 2);
}

CStaffMagicPoint::CStaffMagicPoint()
    : CStaffUsePoint(kStaffMagicPointType, kUsePointStaff | kUsePointMagic, UsePointInteractionKind::kUsePoint) {}

CStaffActivityPoint::CStaffActivityPoint()
    : CStaffUsePoint(kStaffActivityPointType, kUsePointStaff | kUsePointActivity,
                     UsePointInteractionKind::kUsePoint) {}

CMaintenancePoint::CMaintenancePoint()
    : CStaffUsePoint(kMaintenancePointType, kUsePointStaff | kUsePointMaintenance,
                     UsePointInteractionKind::kUsePoint) {}

// Skips both the reservation and the building test of the base, so the point stays available in a
// building that is closed or in a condition of 0.15 or less.
bool CMaintenancePoint::IsAvailableFor(CAnimatedObject& character) {
  (void)character;
  return true;
}

CDisembarkPoint::CDisembarkPoint()
    : CUsePoint(kDisembarkPointType, kUsePointDisembark, UsePointInteractionKind::kBoardBoat) {}

void CDisembarkPoint::ReadIni(const char* path) {
  CUsePoint::ReadIni(path);
  embarkmentType_ = DecimalToInt(GetIniText(GetIniPath().c_str(), "PointInfo", "EmbarkmentType", "").c_str());
}

bool CDisembarkPoint::MatchesPoint(const CUsePoint* other, CAnimatedObject& character) {
  if (!CUsePoint::MatchesPoint(other, character)) return false;
  const auto* gangway = dynamic_cast<const CDisembarkPoint*>(other);
  return gangway != nullptr && gangway->embarkmentType_ == embarkmentType_;
}

CStaffSpawnPoint::CStaffSpawnPoint()
    : CUsePoint(kStaffSpawnPointType, kUsePointStaff | kUsePointStaffSpawn, UsePointInteractionKind::kUsePoint) {}

void CStaffSpawnPoint::ReadIni(const char* path) {
  CUsePoint::ReadIni(path);
  spawnPriority_ = static_cast<float>(
      DecimalToInt(GetIniText(GetIniPath().c_str(), "PointInfo", "SpawnPriority", "").c_str()));
}

// Called when the area changes and when the staff changes, so the crew member gets the area
// whichever is set first. An id that names no crew member in the world is ignored.
void CStaffSpawnPoint::GiveStaffArea(uint32_t staffId) {
  CAnimatedObject* crew = FindAnimated(staffId);
  if (crew != nullptr && crew->HasKind(kKindCrew)) GetUsePointServices().SetStaffArea(*crew, GetStaffArea());
}

void CStaffSpawnPoint::SetStaffArea(int32_t area) {
  CUsePoint::SetStaffArea(area);
  GiveStaffArea(assignedStaff_);
}

void CStaffSpawnPoint::AssignStaff(uint32_t staffId) {
  assignedStaff_ = staffId;
  GiveStaffArea(staffId);
}

// The id stays stored after the person has gone, so only the lookup in the world tells whether the
// post is still filled.
bool CStaffSpawnPoint::HasLiveStaff() const {
  CGameWorld* world = GetGameWorld();
  return assignedStaff_ != kNoObjectId && world != nullptr && world->FindObject(assignedStaff_) != nullptr;
}

void CStaffSpawnPoint::SaveState(ByteWriter& writer) const {
  CUsePoint::SaveState(writer);
  // LoadState refuses the record if this byte is not 0, so it has to stay between the base part
  // and the id.
  writer.U8(0);
  writer.U32(assignedStaff_);
}

bool CStaffSpawnPoint::LoadState(ByteReader& reader) {
  if (!CUsePoint::LoadState(reader)) return false;
  const uint8_t mustBeZero = reader.U8();
  const uint32_t assigned = reader.U32();
  if (!reader.Ok() || mustBeZero != 0) return false;
  // Stored directly and not through AssignStaff, so loading passes no staff area on to the crew
  // member.
  assignedStaff_ = assigned;
  return true;
}

CStaffTidyPoint::CStaffTidyPoint()
    : CUsePoint(kStaffTidyPointType, kUsePointStaff | kUsePointTidy, UsePointInteractionKind::kUsePoint) {}

CTrystPoint::CTrystPoint() : CUsePoint(kTrystPointType, kUsePointTryst, UsePointInteractionKind::kTryst) {}

CStaffCleanPoint::CStaffCleanPoint()
    : CUsePoint(kStaffCleanPointType, kUsePointStaff | kUsePointClean, UsePointInteractionKind::kUsePoint) {}

// --- The factory and the table lookup ---

std::unique_ptr<CUsePoint> CreateUsePointByType(uint32_t type, bool createInteraction) {
  std::unique_ptr<CUsePoint> point;
  switch (type) {
    case kGuestUsePointType: point = std::make_unique<CGuestUsePoint>(); break;
    case kStaffUsePointType: point = std::make_unique<CStaffUsePoint>(); break;
    case kDisembarkPointType: point = std::make_unique<CDisembarkPoint>(); break;
    case kStaffSpawnPointType: point = std::make_unique<CStaffSpawnPoint>(); break;
    case kGuestServicePointType: point = std::make_unique<CGuestServicePoint>(); break;
    case kStaffServicePointType: point = std::make_unique<CStaffServicePoint>(); break;
    case kStaffTidyPointType: point = std::make_unique<CStaffTidyPoint>(); break;
    case kTrystPointType: point = std::make_unique<CTrystPoint>(); break;
    case kStaffCleanPointType: point = std::make_unique<CStaffCleanPoint>(); break;
    case kStaffMagicPointType: point = std::make_unique<CStaffMagicPoint>(); break;
    case kStaffActivityPointType: point = std::make_unique<CStaffActivityPoint>(); break;
    case kMaintenancePointType: point = std::make_unique<CMaintenancePoint>(); break;
    // A number without a case still gives a point, never null. It carries kPlainUsePointType and
    // not the number asked for.
    default: point = std::make_unique<CUsePoint>(); break;
  }
  // LoadState replaces the interaction id with the saved one without deleting the one made here,
  // so a point about to be loaded should be created without it.
  if (createInteraction) point->CreateInteraction();
  return point;
}

// Reads only the type; the other settings wait for ReadIni. A file without the key gives -1, which
// the cast turns into 4294967295.
std::unique_ptr<CUsePoint> CreateUsePointFromIni(const char* iniPath, bool createInteraction) {
  const int32_t type = DecimalToInt(GetIniText(iniPath, "PointInfo", "UsePointType", "-1").c_str());
  return CreateUsePointByType(static_cast<uint32_t>(type), createInteraction);
}

