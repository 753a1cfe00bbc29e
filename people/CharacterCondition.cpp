/*
 * Tracks how a character is doing and stores it in a save record. Using a guest point adds
 * drunkenness through Update and DrinkAt, while Adjust moves happiness. Save and Load share one
 * field order, and Load changes the object only once the whole record has passed its checks.
 */
#include "people/CharacterCondition.h"

#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "people/GuestNeeds.h"
#include "people/WorldLookup.h"

namespace {

constexpr uint8_t kMarker = 0xCC;
constexpr uint8_t kVersion = 2;

}  // namespace

CCharacterCondition::CCharacterCondition() {
  happiness = 0.1f + 0.4f * UnitRandom();
  happinessAtLastPort = happiness;
  health = 0.9f + 0.1f * UnitRandom();
}

void CCharacterCondition::Update(float seconds, const CUsePoint* point) {
  if (point == nullptr || !point->HasKind(kUsePointGuests)) return;
  if (const auto* guestPoint = dynamic_cast<const CGuestUsePoint*>(point)) {
    DrinkAt(seconds, guestPoint->GetNeedTick(kNeedBooze));
  }
}

void CCharacterCondition::DrinkAt(float seconds, float boozeTick) {
  // A tick of 0.2 over 2 seconds adds 0.2. Zero and negative ticks are ignored, so drinking never
  // sobers.
  if (boozeTick > 0.0f) drunkenness += boozeTick * seconds * 0.5f;
}

void CCharacterCondition::Adjust(float delta) {
  if (delta >= 0.0f) {
    // Scaling by the remaining gap means 0.5 with delta 0.2 becomes 0.6, and delta -0.2 then gives
    // 0.48. The 0..1 range holds as long as delta stays within -1..1.
    happiness += delta * (1.0f - happiness);
  } else {
    happiness -= -delta * happiness;
  }
}

void CCharacterCondition::Save(ByteWriter& out) const {
  out.U8(kMarker);
  out.U8(kVersion);
  out.F32(drunkenness);
  out.F32(happiness);
  out.I32(walkStyle);
  out.F32(health);
  out.F32(happinessAtLastPort);
}

bool CCharacterCondition::Load(ByteReader& in) {
  if (in.U8() != kMarker) {
    DebugPrintf("CCharacterCondition: bad record marker\n");
    return false;
  }
  const uint8_t version = in.U8();
  const float newDrunkenness = in.F32();
  const float newHappiness = in.F32();
  const int32_t newWalkStyle = in.I32();
  // Version 0 records end before health and version 1 records before the last port value, so the
  // current values stand in.
  const float newHealth = version >= 1 ? in.F32() : health;
  const float newLastPort = version >= 2 ? in.F32() : happinessAtLastPort;
  if (!in.Ok()) {
    DebugPrintf("CCharacterCondition: truncated record\n");
    return false;
  }
  if (version > kVersion) {
    DebugPrintf("CCharacterCondition: record version %u is newer than %u\n", version, kVersion);
    return false;
  }
  // The walk style indexes the type's walking speeds.
  const bool finite = std::isfinite(newDrunkenness) && std::isfinite(newHappiness) && std::isfinite(newHealth) &&
                      std::isfinite(newLastPort);
  // The upper bound matters as much as the sign, because the walk style is used as an index.
  if (!finite || newWalkStyle < 0 || newWalkStyle >= kWalkStyleCount) {
    DebugPrintf("CCharacterCondition: bad condition values\n");
    return false;
  }
  drunkenness = newDrunkenness;
  happiness = newHappiness;
  walkStyle = newWalkStyle;
  health = newHealth;
  happinessAtLastPort = newLastPort;
  return true;
}
