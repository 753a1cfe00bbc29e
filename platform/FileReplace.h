#pragma once
// Replacing a whole file so that readers, a killed program and a power cut
// all see the old file or the new one, never a part of one: the bytes go to a
// file beside it, are flushed to the disk, renamed over it, and the folder is
// flushed so the rename itself lasts. Saves, settings and profiles share it.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Why a file could not be written, in the terms a player can act on.
enum class WriteFault { kNone, kNoSpace, kNotWritable, kOther };
WriteFault WriteFaultOf(int error);

struct FileReplaceResult {
  int error = 0;         // errno of the step that failed; 0 when the file was replaced
  bool writing = false;  // the failure came while the bytes were written, not
                         // while the file was made or put in its place
  explicit operator bool() const { return error == 0; }
  WriteFault Fault() const { return WriteFaultOf(error); }
};

// With an empty temporarySuffix the file beside it gets a fresh unique name;
// with one it is path + temporarySuffix, so what a killed write left there has
// a name a later look can find and remove. The file keeps its old mode (0644
// when new); a link in its place is replaced, not written through. On failure
// the file is as it was and nothing is left beside it.
FileReplaceResult ReplaceFile(const std::string& path, std::string_view bytes, const std::string& temporarySuffix = {});

inline bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  return static_cast<bool>(ReplaceFile(path, bytes));
}

// The steps of a replace, in order; a watch sees each before it runs and may
// fail it with an errno (a full disk, a read-only folder) without the
// machine's file system being either. Returns the watch it replaces.
enum class ReplaceStep { kCreate, kWrite, kSyncFile, kRename, kSyncFolder };
using ReplaceStepWatch = std::function<int(ReplaceStep step)>;
ReplaceStepWatch SetReplaceStepWatch(ReplaceStepWatch watch);

}  // namespace platform
