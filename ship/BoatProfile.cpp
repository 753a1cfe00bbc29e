/*
 * Keeps the running game's money and reputation within their limits and moves them, with the
 * booking bonus and the history series, to and from a versioned binary record. Save writes the
 * newest layout, while Load also accepts older ones and changes the profile only after the whole
 * record has been read.
 */
#include "ship/BoatProfile.h"

#include <cmath>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

void CBoatProfile::AddCash(double amount) {
  cash += amount;
  // The negated test also catches a value that is not a number, which a plain "less than 0" would
  // let through.
  if (!(cash >= 0.0)) cash = 0.0;
}

void CBoatProfile::AddReputation(float amount) {
  reputation += amount;
  if (reputation > 100.0f) {
    reputation = 100.0f;
  } else if (!(reputation >= 0.0f)) {
    reputation = 0.0f;
  }
}

void CBoatProfile::Save(ByteWriter& out) const {
  out.U8(kRecordVersion);
  out.F64(cash);
  out.F32(bookingBonus);
  out.F32(reputation);
  for (const auto& values : series) {
    out.U32(static_cast<uint32_t>(values.size()));
    for (uint32_t value : values) out.U32(value);
  }
}

bool CBoatProfile::Load(ByteReader& in) {
  const uint8_t version = in.U8();
  if (!in.Ok() || version > kRecordVersion) return false;
  const double readCash = in.F64();
  // Version 3 put the bonus between cash and reputation; older records keep the bonus already
  // held, and those below version 2 end after the cash.
  const float readBonus = version >= 3 ? in.F32() : bookingBonus;
  float readReputation = reputation;
  std::array<std::vector<uint32_t>, kSeriesCount> readSeries;
  if (version >= 2) {
    readReputation = in.F32();
    for (auto& values : readSeries) {
      const uint32_t count = in.U32();
      // Each value takes four bytes: a count beyond the data is a damaged record.
      if (!in.Ok() || count > in.Remaining() / 4) return false;
      values.resize(count);
      for (uint32_t& value : values) value = in.U32();
    }
  }
  if (!in.Ok()) return false;
  cash = readCash;
  bookingBonus = readBonus;
  reputation = readReputation;
  for (size_t i = 0; i < kSeriesCount; ++i) series[i].insert(series[i].end(), readSeries[i].begin(), readSeries[i].end());
  return true;
}
