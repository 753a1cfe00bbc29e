// The saved condition through the record round trip.
#include "RecordRoundTrip.h"
#include "people/CharacterCondition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRecordRoundTrip<CCharacterCondition>(data, size);
}
