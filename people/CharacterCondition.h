#pragma once
// How a character is doing: drunkenness, happiness and health from 0 to 1, the
// happiness it had at the last port call, and the walk style its condition
// selects. Happiness only ever moves through Adjust, which keeps it in 0..1.
#include <cstdint>

class ByteReader;
class ByteWriter;
class CUsePoint;

inline constexpr float kHurtHealth = 0.17f;  // below this a character is hurt

enum WalkStyle : int32_t { kWalkNormal, kWalkDrunk, kWalkHappy, kWalkSad, kWalkStyleCount };

class CCharacterCondition {
 public:
  CCharacterCondition();
  virtual ~CCharacterCondition() = default;

  // One tick of using a point: a guest point that serves Booze makes the
  // character drunker (clamped by the character's own step).
  virtual void Update(float seconds, const CUsePoint* point);
  virtual bool Load(ByteReader& in);
  virtual void Save(ByteWriter& out) const;

  void DrinkAt(float seconds, float boozeTick);

  // Moves happiness the fraction delta of the way to 1 (delta >= 0) or to 0.
  void Adjust(float delta);

  float drunkenness = 0.0f;
  float happiness = 0.0f;
  float happinessAtLastPort = 0.0f;
  float health = 0.0f;
  int32_t walkStyle = kWalkNormal;
};
