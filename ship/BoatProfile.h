#pragma once
// The running game's economy: the ship's cash and reputation, a booking bonus
// and the history series of the statistics graphs. Every payment of the game
// goes through the two clamped operations.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class ByteReader;
class ByteWriter;

class CBoatProfile {
 public:
  static constexpr uint8_t kRecordVersion = 3;
  static constexpr size_t kSeriesCount = 4;

  // Cash never falls below 0.
  void AddCash(double amount);
  // Reputation stays within 0 to 100 (not a number reads as 0).
  void AddReputation(float amount);

  // False for a newer version or a truncated record; nothing changes then.
  // The series read are appended to the ones held.
  bool Load(ByteReader& in);
  void Save(ByteWriter& out) const;

  double cash = 20000.0;
  float reputation = 10.0f;
  float bookingBonus = 0.0f;  // percent added to the booking chance
  std::array<std::vector<uint32_t>, kSeriesCount> series;
};
