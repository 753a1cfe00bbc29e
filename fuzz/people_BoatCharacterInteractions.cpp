// A character's saved interaction slots through the record round trip.
#include "RecordRoundTrip.h"
#include "people/BoatCharacterInteractions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRecordRoundTrip<CBoatCharacterInteractions>(data, size);
}
