#pragma once
// A creature kind as a text file of INI sections: its model, name, hit
// points, animation names (single names, weighted lists and per-body-part
// death reactions) and its motion constants. Levels load the files they name
// into one program-wide table.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The motion constants every creature carries.
struct CreatureConstants {
  float Gravity;
  float Mass;
  float CosSlideAngle;
  float SlideAcceleration;
  float MaxBankSpeed;
  float MaxPitchSpeed;
  float MaxBankAcceleration;
  float MaxPitchAcceleration;
  float MaxPitchAngle;
  float MinPitchAngle;
  float TurnInputFactor;
  float JumpVelocity;
  uint8_t CanMoveInJump;
  float MaxJumpAcceleration;
  float MaxAcceleration;
  float WalkForwardSpeed;
  float WalkBackwardSpeed;
  float WalkLateralSpeed;
  float RunForwardSpeed;
  float RunBackwardSpeed;
  float RunLateralSpeed;
  float SneakForwardSpeed;
  float SneakBackwardSpeed;
  float SneakLateralSpeed;
  float CrouchForwardSpeed;
  float CrouchBackwardSpeed;
  float CrouchLateralSpeed;
  float GroundAcceleration;
  float GroundDeceleration;

  CreatureConstants() { SetDefaults(); }
  void SetDefaults();
  // Each key of the text's [Constants] section that is present (and not
  // written as -9999) replaces its value.
  void ReadFromIni(const char* text);
};

using WeightedAnimList = std::vector<std::pair<std::string, float>>;

inline constexpr size_t kCreatureAnimationCount = 21;
inline constexpr size_t kCreatureDeathReactionCount = 7;
// The [Animations] keys, in the order of CreatureDefinition::animations.
extern const std::array<const char*, kCreatureAnimationCount> kCreatureAnimationKeys;
// The death reaction list keys: head, torso, groin, arms, legs.
extern const std::array<const char*, kCreatureDeathReactionCount> kCreatureDeathReactionKeys;

struct CreatureDefinition {
  std::string meshFile;
  std::string objectName;
  std::string id;
  CreatureConstants constants;
  int32_t maxHitPoints = 1;
  int32_t startingHitPoints = 1;
  float reserved = -1.0f;
  WeightedAnimList forwardAnims;
  WeightedAnimList backwardAnims;
  WeightedAnimList thirdList;
  std::array<std::string, kCreatureAnimationCount> animations;
  std::array<std::vector<std::string>, kCreatureDeathReactionCount> deathReactions;

  // Reads the file whole; false (with the loader's lines) when it cannot.
  bool Load(const char* path);
  // The same over a text already in memory.
  void ReadFromText(const char* text);
};

// The items of the key's braces block: one per line (tab, newline and carriage
// return separate them), trimmed of blanks and commas; empty when missing.
void ReadListBlock(std::vector<std::string>& out, const char* key, const char* text);
// A weighted list: each item "name weight"; items without a name or with a
// negative (or missing) weight are dropped.
void ReadWeightedListBlock(WeightedAnimList& out, const char* key, const char* text);

// The program-wide table.
std::vector<CreatureDefinition>& GetCreatureDefinitions();
void ClearCreatureDefinitions();
// Prepares a record, loads the file (a name from level data, confined to the
// game folder) and appends it on success.
bool LoadCreatureDefinition(const char* fileName);
