/*
 * Turns a character's text file into a CreatureDefinition and keeps the loaded ones in one shared
 * table. LoadCreatureDefinition checks the file name, fills a local record through Load and
 * ReadFromText, and appends it only when the file could be read. ReadFromText takes single values
 * by section and key, and lists from named blocks that are split into trimmed items. Movement
 * constants work as overrides: a key missing from the text leaves its field alone, so defaults
 * have to be in place before the text is read.
 */
#include "actors/CreatureDefinition.h"

#include <cstdlib>
#include <memory>
#include <cstring>
#include <optional>

#include "framework/FileUtils.h"
#include "framework/IniReader.h"
#include "framework/KeyValueReader.h"
#include "platform/Path.h"

// The position of a key here is the index of its slot in CreatureDefinition::animations, so
// reordering the keys moves the names to other slots.
const std::array<const char*, kCreatureAnimationCount> kCreatureAnimationKeys = {
    "Jump",      "Land",      "TurnRight", "TurnLeft",  "RaiseGun",   "LowerGun",     "GunStance",
    "Shoot",     "Reload",    "CrouchIn",  "CrouchOut", "ShootFP",    "ReloadFP",     "IdleActionFP",
    "HitHead",   "HitTorso",  "HitGroin",  "HitLeftArm", "HitRightArm", "HitLeftLeg", "HitRightLeg"};

// Parallel to deathReactions by index. Each key names a whole list block, not a single value in a
// section.
const std::array<const char*, kCreatureDeathReactionCount> kCreatureDeathReactionKeys = {
    "DeathHeadReactions",     "DeathTorsoReactions",   "DeathGroinReactions",   "DeathLeftArmReactions",
    "DeathRightArmReactions", "DeathLeftLegReactions", "DeathRightLegReactions"};

namespace {

constexpr uint32_t kIniValueSize = 200;
// Has to stay the same number as the "-9999" fallback text in ReadConstant. A whole number this
// small is exact in a float, so comparing with == works.
constexpr float kAbsentConstant = -9999.0f;

// The buffer starts zeroed, and its size, terminator included, is passed along as the limit for
// the value.
std::string IniString(const char* text, const char* section, const char* key, const char* fallback) {
  char value[kIniValueSize] = {};
  IniGetValue(section, key, fallback, value, sizeof(value), text);
  return value;
}

struct ConstantKey {
  const char* key;
  float CreatureConstants::*field;
};

// ReadFromIni walks this table, so a new float constant needs a row here to be readable from text
// and a line in SetDefaults for its starting value.
constexpr ConstantKey kFloatKeys[] = {
    {"Gravity", &CreatureConstants::Gravity},
    {"Mass", &CreatureConstants::Mass},
    {"CosSlideAngle", &CreatureConstants::CosSlideAngle},
    {"SlideAcceleration", &CreatureConstants::SlideAcceleration},
    {"MaxBankSpeed", &CreatureConstants::MaxBankSpeed},
    {"MaxPitchSpeed", &CreatureConstants::MaxPitchSpeed},
    {"MaxBankAcceleration", &CreatureConstants::MaxBankAcceleration},
    {"MaxPitchAcceleration", &CreatureConstants::MaxPitchAcceleration},
    {"MaxPitchAngle", &CreatureConstants::MaxPitchAngle},
    {"MinPitchAngle", &CreatureConstants::MinPitchAngle},
    {"TurnInputFactor", &CreatureConstants::TurnInputFactor},
    {"JumpVelocity", &CreatureConstants::JumpVelocity},
    {"MaxJumpAcceleration", &CreatureConstants::MaxJumpAcceleration},
    {"MaxAcceleration", &CreatureConstants::MaxAcceleration},
    {"WalkForwardSpeed", &CreatureConstants::WalkForwardSpeed},
    {"WalkBackwardSpeed", &CreatureConstants::WalkBackwardSpeed},
    {"WalkLateralSpeed", &CreatureConstants::WalkLateralSpeed},
    {"RunForwardSpeed", &CreatureConstants::RunForwardSpeed},
    {"RunBackwardSpeed", &CreatureConstants::RunBackwardSpeed},
    {"RunLateralSpeed", &CreatureConstants::RunLateralSpeed},
    {"SneakForwardSpeed", &CreatureConstants::SneakForwardSpeed},
    {"SneakBackwardSpeed", &CreatureConstants::SneakBackwardSpeed},
    {"SneakLateralSpeed", &CreatureConstants::SneakLateralSpeed},
    {"CrouchForwardSpeed", &CreatureConstants::CrouchForwardSpeed},
    {"CrouchBackwardSpeed", &CreatureConstants::CrouchBackwardSpeed},
    {"CrouchLateralSpeed", &CreatureConstants::CrouchLateralSpeed},
    {"GroundAcceleration", &CreatureConstants::GroundAcceleration},
    {"GroundDeceleration", &CreatureConstants::GroundDeceleration},
};

// The constant's number, or nothing when the key is absent or written as -9999.
std::optional<float> ReadConstant(const char* text, const char* key) {
  // Text that is not a number parses as 0 and counts as present, so it replaces the default with
  // 0.
  const float value = std::strtof(IniString(text, "Constants", key, "-9999").c_str(), nullptr);
  if (value == kAbsentConstant) return std::nullopt;
  return value;
}

bool IsTrimmed(char c) { return c == ' ' || c == ','; }

}  // namespace

// Overwrites every constant that ReadFromIni can set, so calling it after ReadFromIni would
// discard the values from the text.
void CreatureConstants::SetDefaults() {
  Gravity = 20.0f;
  Mass = 200.0f;
  CosSlideAngle = 0.6f;
  SlideAcceleration = 50.0f;
  MaxBankSpeed = 4.5f;
  MaxPitchSpeed = 4.5f;
  MaxBankAcceleration = 100000.0f;
  MaxPitchAcceleration = 100000.0f;
  MaxPitchAngle = 1.0f;
  MinPitchAngle = -1.0f;
  TurnInputFactor = 1.0f;
  JumpVelocity = 16.0f;
  CanMoveInJump = 1;
  MaxJumpAcceleration = 15.0f;
  MaxAcceleration = 50.0f;
  WalkForwardSpeed = 5.0f;
  WalkBackwardSpeed = 3.0f;
  WalkLateralSpeed = 5.0f;
  RunForwardSpeed = 10.0f;
  RunBackwardSpeed = 5.0f;
  RunLateralSpeed = 8.0f;
  SneakForwardSpeed = 2.5f;
  SneakBackwardSpeed = 2.0f;
  SneakLateralSpeed = 2.0f;
  CrouchForwardSpeed = 0.0f;
  CrouchBackwardSpeed = 0.0f;
  CrouchLateralSpeed = 6.0f;
  GroundAcceleration = 5.0f;
  GroundDeceleration = 5.0f;
}

void CreatureConstants::ReadFromIni(const char* text) {
  for (const ConstantKey& entry : kFloatKeys) {
    if (std::optional<float> value = ReadConstant(text, entry.key)) this->*entry.field = *value;
  }
  // Kept out of the float table because it is stored as a 1 or 0 switch: 0.5 in the text gives 1.
  if (std::optional<float> value = ReadConstant(text, "CanMoveInJump")) CanMoveInJump = *value != 0.0f ? 1 : 0;
}

// Replaces the contents of out; a block that is not found leaves it empty. Tabs and line ends
// separate items, while spaces and commas are only trimmed from the ends, so " Walk 2,\r\n" gives
// the single item "Walk 2".
void ReadListBlock(std::vector<std::string>& out, const char* key, const char* text) {
  out.clear();
  std::unique_ptr<char[]> block = CopyBlock(text, key);
  if (block == nullptr) return;
  const char* p = block.get();
  while (*p != '\0') {
    const size_t length = std::strcspn(p, "\t\n\r");
    size_t begin = 0;
    size_t end = length;
    while (begin < end && IsTrimmed(p[begin])) ++begin;
    while (end > begin && IsTrimmed(p[end - 1])) --end;
    // Drops empty pieces, such as the one between \r and \n or a line holding only commas.
    if (end > begin) out.emplace_back(p + begin, end - begin);
    p += length;
    // Steps over one separator, but stays on the terminator so the loop ends inside the block.
    if (*p != '\0') ++p;
  }
}

// Keeps items of the form name, space, weight. "Walk 2, Run 3" on one line is one item and yields
// only Walk with 2. A tab between name and weight would already have split them into two items,
// both dropped for lack of a weight.
void ReadWeightedListBlock(WeightedAnimList& out, const char* key, const char* text) {
  out.clear();
  std::vector<std::string> items;
  ReadListBlock(items, key, text);
  for (const std::string& item : items) {
    const size_t nameEnd = item.find_first_of(" \t");
    const std::string name = item.substr(0, nameEnd);
    // The negative start marks a missing or unreadable weight and fails the test below; a weight
    // of 0 passes.
    float weight = -1.0f;
    if (nameEnd != std::string::npos) {
      const char* number = item.c_str() + nameEnd;
      char* parsedEnd = nullptr;
      const float parsed = std::strtof(number, &parsedEnd);
      if (parsedEnd != number) weight = parsed;
    }
    if (weight >= 0.0f && !name.empty()) out.emplace_back(name, weight);
  }
}

// Text and hit point fields are all assigned, with the fallback where a key is missing, whereas
// constants without a key keep their earlier values.
void CreatureDefinition::ReadFromText(const char* text) {
  meshFile = IniString(text, "Character", "MeshFilename", "");
  objectName = IniString(text, "Character", "ObjectName", "");
  id = IniString(text, "Character", "ID", "");
  // The fallback 1 covers a missing key only; a value that does not start with a number becomes 0.
  maxHitPoints = std::atoi(IniString(text, "Character", "MaxHitPoints", "1").c_str());
  startingHitPoints = std::atoi(IniString(text, "Character", "StartingHitPoints", "1").c_str());
  for (size_t i = 0; i < kCreatureAnimationCount; ++i) {
    animations[i] = IniString(text, "Animations", kCreatureAnimationKeys[i], "");
  }
  ReadWeightedListBlock(forwardAnims, "ForwardAnims", text);
  ReadWeightedListBlock(backwardAnims, "BackwardAnims", text);
  for (size_t i = 0; i < kCreatureDeathReactionCount; ++i) {
    ReadListBlock(deathReactions[i], kCreatureDeathReactionKeys[i], text);
  }
  constants.ReadFromIni(text);
}

// On failure the definition is left untouched.
bool CreatureDefinition::Load(const char* path) {
  FileBuffer text = LoadFile(path, nullptr);
  if (text == nullptr) return false;
  ReadFromText(text.get());
  return true;
}

// The table is built on first use and keeps load order. Loading another definition may move the
// records, so references to them must not be held across a load or a clear.
std::vector<CreatureDefinition>& GetCreatureDefinitions() {
  static std::vector<CreatureDefinition> table;
  return table;
}

void ClearCreatureDefinitions() { GetCreatureDefinitions().clear(); }

bool LoadCreatureDefinition(const char* fileName) {
  // The null test comes first so that the path check and the %s below never receive a null
  // pointer.
  if (fileName == nullptr || !platform::IsConfinedPath(fileName)) {
    DebugPrintf("CreatureDefinition: Refused file name '%s'!\n", fileName != nullptr ? fileName : "");
    return false;
  }
  CreatureDefinition record;
  record.objectName = "Anonymous Character";
  record.maxHitPoints = 100;
  record.startingHitPoints = 100;
  if (!record.Load(fileName)) return false;
  // Nothing looks for duplicates: loading the same file twice adds two records.
  GetCreatureDefinitions().push_back(std::move(record));
  return true;
}
