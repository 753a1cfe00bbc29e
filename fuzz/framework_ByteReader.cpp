// Drives every ByteReader operation from fuzz input: none may read out of bounds.
#include <cstddef>
#include <cstdint>

#include "framework/ByteReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  while (r.Ok() && !r.AtEnd()) {
    switch (r.U8() % 7) {
      case 0: r.U32(); break;
      case 1: r.FixedString(r.U8()); break;
      case 2: r.CString(); break;
      case 3: r.LengthPrefixedString(64); break;
      case 4: { ByteReader part = r.Sub(r.U8()); part.F64(); break; }
      case 5: r.Skip(r.U16()); break;
      default: r.Seek(r.Position() + r.U8()); break;  // forward only, so the loop ends
    }
  }
  return 0;
}
