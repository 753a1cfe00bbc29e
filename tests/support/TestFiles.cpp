/*
 * Builds paths below folders fixed at compile time and reads whole files in binary mode, so that
 * no byte is translated; the text reader goes through the byte reader.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace testing_support {

std::filesystem::path TestDataPath(const std::string& relative) {
  return std::filesystem::path(SOLVANTIS_TEST_DATA_DIR) / relative;
}

std::filesystem::path CorpusPath(const std::string& target, const std::string& name) {
  return std::filesystem::path(SOLVANTIS_SOURCE_DIR) / "fuzz" / "corpus" / target / name;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Does not end the test: the caller goes on with an empty vector.
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadFileText(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testing_support
