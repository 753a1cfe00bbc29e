#pragma once
// The sample update server that the starter's tests serve: the update folder
// of tools/content/update/sources with every file packed and its version list
// signed by the publisher's tool with the test key kept there, and a
// runzlm.ini that names the key's public half. Both lie in a folder beside
// the game folder, never in it: a copy of the game that trusted the test key
// would install whatever the key's holder signs.
//   <folder>/runzlm.ini                     [Starter] UpdatePublicKey=...
//   <folder>/server/Solvantis/Updater/      version.ver(.dlz, .sig), compressed/
#include <filesystem>
#include <string>

// The build writes it beside its game folder under this name.
inline constexpr char kSampleUpdateFolderName[] = "update-sample";
inline constexpr char kSampleUpdateServerRoot[] = "server";

// Replaces whatever the folder held; false (with the reason on stderr) when
// a source is missing or a file cannot be written.
bool WriteSampleUpdate(const std::filesystem::path& sourceRoot, const std::filesystem::path& folder);
