#pragma once
// The content generator's modules. Each writes one kind of content into the
// game folder's data tree from the text sources of the repository and adds
// the paths it wrote (relative to the data tree, '/' separated) to `written`.
// sourceRoot is the repository's root folder (the one holding data/ and
// tools/); dataRoot is the data tree being written (game/data).
#include <filesystem>
#include <string>
#include <vector>

using ContentWriterFunction = bool (*)(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                                       std::vector<std::string>& written);

struct ContentModule {
  const char* name;
  ContentWriterFunction write;
};

// In the order they run: a later module may overwrite an earlier one's file.
const std::vector<ContentModule>& ContentModules();

// Runs every module; false when any of them failed (the others still run).
bool GenerateContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                     std::vector<std::string>& written);

// Our own modules.
bool WriteTextData(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                   std::vector<std::string>& written);
bool WriteInterfaceArt(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written);
bool WriteModelContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written);
bool WriteLevelContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                       std::vector<std::string>& written);
bool WriteStructureContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                           std::vector<std::string>& written);
bool WriteWalkGrids(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                    std::vector<std::string>& written);
bool WritePeopleContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written);
