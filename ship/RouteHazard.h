#pragma once
// A danger that drifts over the route's sea map: a storm, icebergs, rocks or
// the sea monster. Each leg it starts again near its start position with a
// velocity near its speed, both varied at random.
#include <cstdint>
#include <string_view>

class ByteReader;
class ByteWriter;

enum RouteHazardType : int32_t { kHazardWeather = 0, kHazardIceBergs = 1, kHazardRocks = 2, kHazardSquid = 3 };
inline constexpr int32_t kHazardTypeCount = 4;

// Two map values, x and y.
struct MapPair {
  float x = 0.0f;
  float y = 0.0f;
};

// "x,y": a decimal number, then a second one when a comma follows with
// anything after it; otherwise the second value is 0.
MapPair ParseMapPair(const char* text);
// The type a HazardType word names (ASCII case ignored); 0 for any other word.
int32_t ParseHazardType(std::string_view word);

class RouteHazard {
 public:
  static constexpr uint8_t kRecordVersion = 2;

  // Reads section "Hazard<number>" of the route file's text.
  void ReadSection(std::string_view iniText, int number);
  // A fresh start: four draws of the game's random generator.
  void Reset();
  // One tick at sea; t is the step divided by the route's miles per pixel.
  void Move(float t);

  void Save(ByteWriter& out) const;
  // False for a newer version, a truncated record or an unknown type; the
  // hazard is left as it was then.
  bool Load(ByteReader& in);

  int32_t type = kHazardWeather;
  MapPair startPosition;
  MapPair speed;
  MapPair position;
  MapPair positionVariance;
  MapPair velocity;
  MapPair speedVariance;
  float size = 0.0f;  // miles
};
