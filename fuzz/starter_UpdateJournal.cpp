// The commit journal's reader on arbitrary texts: every accepted entry stays
// inside the folder and its temporaries are temporaries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Path.h"
#include "starter/UpdateJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JournalMode mode = JournalMode::kCommit;
  std::vector<JournalEntry> entries;
  if (!ParseUpdateJournal(std::string_view(reinterpret_cast<const char*>(data), size), mode, entries)) return 0;
  for (const JournalEntry& entry : entries) {
    if (!platform::IsConfinedPath(entry.temporary) || !platform::IsConfinedPath(entry.target)) __builtin_trap();
    if (!entry.backup.empty() && !platform::IsConfinedPath(entry.backup)) __builtin_trap();
  }
  return 0;
}
