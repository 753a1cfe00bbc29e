/*
 * Reads a sea hazard from route text, scatters it at random, moves it and stores it in a binary
 * record. ReadSection fills in only the starting values and variances, so Reset must follow to
 * give the hazard a position and velocity, which Move then advances. Save and Load carry both the
 * starting and the current values.
 */
#include "ship/RouteHazard.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/DecimalText.h"
#include "platform/Random.h"
#include "ship/RouteIni.h"

namespace {

constexpr float kRandomScale = 3.0518509e-05f;
constexpr float kPerDay = 0.041666668f;
// Indexed by hazard type, so the order must match RouteHazardType.
constexpr const char* kHazardNames[kHazardTypeCount] = {"Weather", "IceBergs", "Rocks", "Squid"};

float RandomUnit() { return static_cast<float>(platform::Random()) * kRandomScale; }

bool SameWordNoCase(std::string_view a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

MapPair ReadPair(std::string_view text, const char* section, const char* key) {
  return ParseMapPair(IniTextString(text, section, key, "0,0").c_str());
}

void WritePair(ByteWriter& out, const MapPair& pair) {
  out.F32(pair.x);
  out.F32(pair.y);
}

MapPair ReadPair(ByteReader& in) {
  MapPair pair;
  pair.x = in.F32();
  pair.y = in.F32();
  return pair;
}

}  // namespace

// Null text gives 0,0. The first conversion gets the whole text and relies on stopping at the
// comma.
MapPair ParseMapPair(const char* text) {
  MapPair pair;
  if (text == nullptr) return pair;
  pair.x = static_cast<float>(DecimalToDouble(text));
  const char* comma = std::strchr(text, ',');
  if (comma != nullptr && comma[1] != '\0') pair.y = static_cast<float>(DecimalToDouble(comma + 1));
  return pair;
}

int32_t ParseHazardType(std::string_view word) {
  for (int32_t type = 0; type < kHazardTypeCount; ++type) {
    if (SameWordNoCase(word, kHazardNames[type])) return type;
  }
  return kHazardWeather;
}

void RouteHazard::ReadSection(std::string_view iniText, int number) {
  char section[32];
  std::snprintf(section, sizeof(section), "Hazard%d", number);
  type = ParseHazardType(IniTextString(iniText, section, "HazardType", "Weather"));
  startPosition = ReadPair(iniText, section, "Position");
  speed = ReadPair(iniText, section, "Speed");
  positionVariance = ReadPair(iniText, section, "PositionVariance");
  speedVariance = ReadPair(iniText, section, "SpeedVariance");
  size = IniTextFloat(iniText, section, "Size", "10");
}

// Position varies by the full variance either way, velocity by half of it. With a random unit of
// 0.75, start 100 and variance 10 give 105, while speed 4 and variance 2 give 4.5. The statement
// order decides which draw goes to which value.
void RouteHazard::Reset() {
  position.x = startPosition.x + (2.0f * RandomUnit() - 1.0f) * positionVariance.x;
  position.y = startPosition.y + (2.0f * RandomUnit() - 1.0f) * positionVariance.y;
  velocity.x = speed.x + (RandomUnit() - 0.5f) * speedVariance.x;
  velocity.y = speed.y + (RandomUnit() - 0.5f) * speedVariance.y;
}

void RouteHazard::Move(float t) {
  // The factor divides by 24: velocity 48 with t 0.5 moves the hazard by 1.
  position.x += velocity.x * t * kPerDay;
  position.y += velocity.y * t * kPerDay;
}

// The field order is the record format and must match Load. Records below version 2 end after the
// size.
void RouteHazard::Save(ByteWriter& out) const {
  out.U8(kRecordVersion);
  out.U32(static_cast<uint32_t>(type));
  WritePair(out, position);
  WritePair(out, positionVariance);
  WritePair(out, velocity);
  out.F32(size);
  WritePair(out, speedVariance);
  WritePair(out, startPosition);
  WritePair(out, speed);
}

bool RouteHazard::Load(ByteReader& in) {
  const uint8_t version = in.U8();
  if (!in.Ok() || version > kRecordVersion) return false;
  // Reads into a copy, so a failure leaves the hazard untouched. It starts from the current
  // values, so a record below version 2 keeps the present start position, speed and speed
  // variance.
  RouteHazard read = *this;
  // Unsigned, so one upper bound also rejects a stored negative type.
  const uint32_t readType = in.U32();
  read.position = ReadPair(in);
  read.positionVariance = ReadPair(in);
  read.velocity = ReadPair(in);
  read.size = in.F32();
  if (version >= 2) {
    read.speedVariance = ReadPair(in);
    read.startPosition = ReadPair(in);
    read.speed = ReadPair(in);
  }
  // The type picks the hazard's icon and rules: anything else is a damaged record.
  if (!in.Ok() || readType >= static_cast<uint32_t>(kHazardTypeCount)) return false;
  read.type = static_cast<int32_t>(readType);
  *this = read;
  return true;
}
