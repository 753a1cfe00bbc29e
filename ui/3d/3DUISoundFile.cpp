/*
 * Reads a scene's sound file into a tree of records and hands the sounds to the matching buttons.
 * Parsing and applying are separate passes, so a corrupt file is rejected before any element is
 * touched. ReadList and ReadRecord call each other to follow nested containers, and
 * Apply3DUISounds descends the same way.
 */
#include "ui/3d/3DUISoundFile.h"

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "ui/3d/3DUIButton.h"
#include "ui/3d/3DUIContainer.h"

namespace {

// CString that fails the reader when no terminator is left.
std::string TerminatedString(ByteReader& reader) {
  const uint8_t* start = reader.Data() + reader.Position();
  const size_t left = reader.Remaining();
  for (size_t i = 0; i < left; ++i) {
    if (start[i] == 0) {
      std::string text(reinterpret_cast<const char*>(start), i);
      reader.Skip(i + 1);
      return text;
    }
  }
  reader.Fail();
  return {};
}

bool ReadList(ByteReader& reader, std::vector<UISoundRecord>& out, int depth);

// Fields are read in file order. Kinds other than container and button end after the name, so the
// next record starts right there.
bool ReadRecord(ByteReader& reader, UISoundRecord& record, int depth) {
  record.kind = reader.U8();
  record.name = TerminatedString(reader);
  if (record.kind == kUISoundContainer) return ReadList(reader, record.children, depth + 1);
  if (record.kind == kUISoundButton) {
    record.selectLoop = reader.U8();
    record.selectSound = TerminatedString(reader);
    record.hoverLoop = reader.U8();
    record.hoverSound = TerminatedString(reader);
    record.unhoverSound = TerminatedString(reader);
    record.deselectSound = TerminatedString(reader);
  }
  return reader.Ok();
}

bool ReadList(ByteReader& reader, std::vector<UISoundRecord>& out, int depth) {
  // The top level is depth 0 and each container adds 1, so depth 32 is still read and 33 is
  // refused. This bounds the recursion on corrupt data.
  if (depth > kUISoundMaxDepth) return false;
  const uint16_t count = reader.U16();
  // Each record takes at least two bytes; a count beyond what is left is corrupt.
  if (!reader.Ok() || count > reader.Remaining() / 2) return false;
  out.resize(count);
  for (UISoundRecord& record : out) {
    if (!ReadRecord(reader, record, depth)) return false;
  }
  return true;
}

}  // namespace

bool Parse3DUISoundFile(const uint8_t* data, size_t size, std::vector<UISoundRecord>& out) {
  out.clear();
  ByteReader reader(data, size);
  // The header value is skipped without being checked; a file too short for it is caught by the Ok
  // tests that follow.
  reader.U16();
  if (ReadList(reader, out, 0) && reader.Ok()) return true;
  // Records read before the failure are discarded, so callers never see a partial tree.
  out.clear();
  DebugPrintf("C3DUIManager: Sound file is truncated or corrupt\n");
  return false;
}

void Apply3DUISounds(CBaseUIContainer& container, const std::vector<UISoundRecord>& records) {
  for (const UISoundRecord& record : records) {
    // Names are looked up in the current container. The casts below turn a missing element, or one
    // of another type than the record expects, into a skipped record, nested list included.
    C3DUIElement* element = container.FindElement(record.name);
    if (record.kind == kUISoundContainer) {
      if (auto* nested = dynamic_cast<C3DUIContainer*>(element)) Apply3DUISounds(*nested, record.children);
    } else if (record.kind == kUISoundButton) {
      if (auto* button = dynamic_cast<C3DUIButton*>(element)) {
        button->SetSelectSound(record.selectLoop != 0, record.selectSound.c_str());
        button->SetHoverSound(record.hoverLoop != 0, record.hoverSound.c_str());
        button->SetUnhoverSound(record.unhoverSound.c_str());
        button->SetDeselectSound(record.deselectSound.c_str());
      }
    }
  }
}
