#pragma once
// Files committed with the sources that tests read: fixtures made by other
// programs (tests/data/) and the fuzz targets' seed corpora (fuzz/corpus/).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

std::filesystem::path TestDataPath(const std::string& relative);
std::filesystem::path CorpusPath(const std::string& target, const std::string& name);
// The whole file; empty (and a test failure) when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
std::string ReadFileText(const std::filesystem::path& path);

}  // namespace testing_support
