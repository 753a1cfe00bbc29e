#pragma once
// Where a content module puts its files: paths relative to the data tree's
// root, folders made as needed, and every written name recorded so the
// manifest can be checked against what the generator really writes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ContentOutput {
 public:
  ContentOutput(std::filesystem::path dataRoot, std::vector<std::string>& written);

  // false (with one line on stderr) when the file cannot be written.
  bool Bytes(const std::string& relative, const std::vector<uint8_t>& bytes);
  // Every file of a set (a model's mesh and its companions); false when any failed.
  bool Files(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
  bool Text(const std::string& relative, std::string_view text);
  // Copies a source file byte for byte; false (with one line) when it cannot
  // be read or written.
  bool Copy(const std::filesystem::path& from, const std::string& relative);
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string>& written_;
};

// A whole text source file; false with a line on stderr when it cannot be read.
bool ReadSourceText(const std::filesystem::path& path, std::string& out);
// The same for callers that treat a missing source as empty.
std::string ReadSourceText(const std::filesystem::path& path);

// The game folder is the working directory while it lives: the engine's own
// calls that build content name their files from there ("data/...").
class ScopedGameFolder {
 public:
  explicit ScopedGameFolder(const std::filesystem::path& folder);
  ~ScopedGameFolder();
  ScopedGameFolder(const ScopedGameFolder&) = delete;
  ScopedGameFolder& operator=(const ScopedGameFolder&) = delete;

 private:
  std::filesystem::path previous_;
};
