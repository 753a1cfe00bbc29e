// The update's release notes (update.txt) as the updater shows them once an
// update is in place: the input is the file, written to a scratch folder, read
// with its bound and added to the status text the player is shown.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ScratchFolder.h"
#include "platform/DebugSink.h"
#include "starter/UpdateStatusWindow.h"
#include "starter/Updater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchFolder("fuzz_UpdateNotes");
  WriteScratchFile(kReleaseNotesFile, data, size);
  platform::DebugCapture quiet;
  const FileBuffer notes = LoadReleaseNotes(".");
  if (notes == nullptr) return 0;
  if (std::strlen(notes.get()) > kMaxReleaseNotesSize) __builtin_trap();
  CUpdateStatusWindow status;
  status.AppendStatus("Update Complete.\r\n");
  status.AppendStatus(notes.get());
  status.EnableOkButton();
  return 0;
}
