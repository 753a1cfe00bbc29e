#pragma once
// Where a content module puts its files: paths relative to the data tree's
// root, folders made as needed, and every written name recorded so the
// manifest can be checked against what the generator really writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class ContentOutput {
 public:
  ContentOutput(std::filesystem::path dataRoot, std::vector<std::string>& written);

  // false (with one line on stderr) when the file cannot be written.
  bool Bytes(const std::string& relative, const std::vector<uint8_t>& bytes);
  bool Text(const std::string& relative, std::string_view text);
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string>& written_;
};

// The whole of a text source file; empty with a line on stderr when missing.
std::string ReadSourceText(const std::filesystem::path& path);
