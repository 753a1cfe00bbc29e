// Feeds arbitrary matchmaker replies, cut into arbitrary pieces, to the match
// list, which must take apart only what arrived and hold no more than its caps.
#include <cstddef>
#include <cstdint>

#include "net/MatchList.h"
#include "platform/DebugSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::DebugCapture quiet;
  // The first byte picks the piece size, the rest is the reply.
  const size_t piece = static_cast<size_t>(data[0] % 64) + 1;
  ++data;
  --size;
  CMatchList list;
  list.RequestList();
  for (size_t at = 0; at < size && list.GetState() == CMatchList::kConnect; at += piece) {
    const size_t n = size - at < piece ? size - at : piece;
    list.TakeReplyData(data + at, n);
  }
  size_t held = 0;
  for (const auto& record : list.GetMatches()) {
    if (record.size() < kGameRecordHeaderSize || record.size() > kGameRecordHeaderSize + kMaxGameDataSize) {
      __builtin_trap();
    }
    held += record.size();
  }
  if (held > size) __builtin_trap();
  (void)list.GetServerMessage().size();
  return 0;
}
