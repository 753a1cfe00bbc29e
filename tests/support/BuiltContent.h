#pragma once
// The game folder the build generated beside the tests: its data tree and the
// list of files the generator wrote there. Tests read it rather than generate
// their own, which costs half a minute under the sanitizers.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The build's game folder (the tests' build folder's game/).
std::filesystem::path BuiltGameFolder();
// The list of the files the generator wrote, beside a game folder (by default
// the build's; the folder itself holds only what the programs use).
std::filesystem::path BuiltDataList(const std::filesystem::path& gameFolder = BuiltGameFolder());
// The generated files of a game folder (by default the build's), relative to
// data/, in the order they were written; empty when the tree is not generated.
std::vector<std::string> BuiltDataFiles(const std::filesystem::path& gameFolder = BuiltGameFolder());
// Copies the generated files into `data` (a fresh data folder), and only
// those: saves and profiles an earlier run of the game left in the game
// folder stay out. False when the tree is missing or a copy fails.
bool CopyBuiltData(const std::filesystem::path& data);

}  // namespace testing_support
