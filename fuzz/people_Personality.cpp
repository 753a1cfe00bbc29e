// The saved personality through the record round trip.
#include "RecordRoundTrip.h"
#include "people/Personality.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRecordRoundTrip<CharacterPersonality>(data, size);
}
