/*
 * Serialises a tree of sound records depth first into a byte vector, with zero-terminated strings
 * and a count before each list.
 */
#include "tools/ButtonSoundWriter.h"

#include <string>

#include "framework/ByteWriter.h"

namespace {

void PutString(ByteWriter& w, const std::string& text) {
  for (char c : text) w.U8(static_cast<uint8_t>(c));
  w.U8(0);
}

void PutList(ByteWriter& w, const std::vector<UISoundRecord>& records) {
  w.U16(static_cast<uint16_t>(records.size()));
  for (const UISoundRecord& record : records) {
    w.U8(record.kind);
    PutString(w, record.name);
    // A container's children follow its name directly, as a complete list with its own count.
    if (record.kind == kUISoundContainer) PutList(w, record.children);
    // Only buttons carry the sound fields; other kinds end here.
    if (record.kind != kUISoundButton) continue;
    w.U8(record.selectLoop);
    PutString(w, record.selectSound);
    w.U8(record.hoverLoop);
    PutString(w, record.hoverSound);
    PutString(w, record.unhoverSound);
    PutString(w, record.deselectSound);
  }
}

}  // namespace

std::vector<uint8_t> WriteButtonSoundFile(const std::vector<UISoundRecord>& records, uint16_t header) {
  ByteWriter w;
  w.U16(header);
  PutList(w, records);
  return w.Take();
}
