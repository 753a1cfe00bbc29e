#pragma once
// Data paths are written the Windows way: backslashes and any letter case.
// Everything that opens a data file goes through ResolvePath, which maps such a
// path onto the real directory entries. Paths that come from outside the
// program (data files, saved games, the network, the player) must also stay
// inside the game folder; ResolveConfinedPath refuses the ones that do not.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Backslashes become slashes; each component that does not exist as written is
// matched case-insensitively against its directory. Components that match
// nothing are kept as written, so a path to a file about to be created works.
std::string ResolvePath(std::string_view path);

// The non-empty components between slashes or backslashes.
std::vector<std::string> SplitPathComponents(std::string_view path);

// Relative, with no ".." component, no absolute, drive or device form.
bool IsConfinedPath(std::string_view path);

// ResolvePath for an untrusted path; nullopt when the path is not confined.
std::optional<std::string> ResolveConfinedPath(std::string_view path);

// Drops the cached directory listings (tests that rename entries call it).
void ForgetDirectoryListings();

}  // namespace platform
