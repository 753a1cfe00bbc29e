// The ship's saved record (with its deck records) on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"
#include "platform/DebugSink.h"
#include "ship/Ship.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  CShip ship;
  ByteReader reader(data, size);
  if (ship.LoadRecord(reader)) {
    const int32_t viewed = ship.GetViewedDeck();
    if (viewed >= static_cast<int32_t>(ship.GetDeckCount())) __builtin_trap();
  }
  CDeck deck;
  ByteReader deckReader(data, size);
  deck.LoadRecord(deckReader);
  return 0;
}
