// The saved needs through the record round trip.
#include "RecordRoundTrip.h"
#include "people/GuestNeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRecordRoundTrip<GuestNeeds>(data, size);
}
