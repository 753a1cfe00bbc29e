#pragma once
// The content manifest (manifest.txt beside the generator): every file the
// game, its starter and its fixer may open under data/, one per line as the
// code names it, optionally followed by its owner: a content module of
// another library ("audio", "fonts", "effects", "frontend") or "game" for the
// files the game writes itself. Lines without an owner are ours. A "*" in a
// name stands for a series of files.
#include <string>
#include <string_view>
#include <vector>

struct ManifestEntry {
  std::string path;
  std::string owner;  // empty: written by this generator
};

std::vector<ManifestEntry> ParseManifest(std::string_view text);
// The form names are compared in: '\' turned into '/', letter case folded
// (the game's path resolver matches each component without case).
std::string FoldDataPath(std::string_view path);
// True when the name matches the pattern (both folded; one "*" in the
// pattern matches any run of characters).
bool DataPathMatches(std::string_view pattern, std::string_view name);
// The entry that names the path, or null.
const ManifestEntry* FindManifestEntry(const std::vector<ManifestEntry>& manifest, std::string_view path);
