// The saved interaction section and the per-character data slots on arbitrary
// bytes: the first byte picks the reader, the rest is the record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "people/CharacterComment.h"
#include "people/InteractionFactory.h"
#include "platform/DebugSink.h"

namespace {

// The interactions are global and outlive a run, so they are emptied and the id counter reset
// first; otherwise the result would depend on earlier inputs.
void CheckSection(ByteReader& in) {
  DeleteAllInteractions();
  SetNextInteractionId(kFirstInteractionId);
  if (!LoadInteractions(in)) {
    // A refusal must leave no interactions behind, not even those read before the bad one.
    if (InteractionCount() != 0) __builtin_trap();
    return;
  }
  ByteWriter saved;
  SaveInteractions(saved);
  DeleteAllInteractions();
  ByteReader again(saved.Buffer().data(), saved.Size());
  // What was saved must load again and be used up to its last byte.
  if (!LoadInteractions(again) || !again.AtEnd()) __builtin_trap();
  DeleteAllInteractions();
}

void CheckData(ByteReader& in) {
  std::unique_ptr<CInteractionData> data;
  if (!LoadInteractionData(in, data)) {
    // A refused record must leave the pointer empty, not holding a half-read object.
    if (data != nullptr) __builtin_trap();
    return;
  }
  ByteWriter saved;
  SaveInteractionData(saved, data.get());
  ByteReader again(saved.Buffer().data(), saved.Size());
  std::unique_ptr<CInteractionData> copy;
  if (!LoadInteractionData(again, copy) || !again.AtEnd()) __builtin_trap();
}

void CheckComment(ByteReader& in) {
  CCharacterComment comment;
  comment.Load(in);
}

}  // namespace

// A first byte of 7 gives 7 % 3 = 1, the data slot reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  platform::DebugCapture quiet;
  ByteReader in(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: CheckSection(in); break;
    case 1: CheckData(in); break;
    default: CheckComment(in); break;
  }
  return 0;
}
