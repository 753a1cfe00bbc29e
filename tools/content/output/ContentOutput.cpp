/*
 * Puts generated bytes under a data root and appends the relative name of each success to a list
 * the caller owns. Bytes, Files and Copy all end in Text, which alone compares, writes and
 * records. The list is held by reference, so it must outlive the ContentOutput. The source readers
 * and the scoped change of working directory use neither root nor list.
 */
#include "tools/content/output/ContentOutput.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

bool HoldsBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  // For a missing file file_size returns the largest uintmax_t and sets error, so the file counts
  // as different without being opened. Only equal sizes lead to the byte comparison.
  if (std::filesystem::file_size(path, error) != bytes.size() || error) return false;
  std::ifstream in(path, std::ios::binary);
  std::string held(bytes.size(), '\0');
  return in.read(held.data(), static_cast<std::streamsize>(held.size())) && held == bytes;
}

bool WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  // The error is not looked at: without its folder the file cannot be opened, and the stream check
  // below reports that.
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out) return true;
  std::fprintf(stderr, "content: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

ContentOutput::ContentOutput(std::filesystem::path dataRoot, std::vector<std::string>& written)
    : root_(std::move(dataRoot)), written_(written) {}

bool ContentOutput::Bytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
  return Text(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ContentOutput::Files(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  bool ok = true;
  for (const auto& [relative, bytes] : files) ok = Bytes(relative, bytes) && ok;
  return ok;
}

bool ContentOutput::Text(const std::string& relative, std::string_view text) {
  // A rebuild writes only what changed: the files keep their times, and what
  // copies the game folder copies only what is new.
  const std::filesystem::path path = root_ / relative;
  // An unchanged file skips the write but is still recorded, so the list names the whole output
  // and not just the changes.
  if (!HoldsBytes(path, text) && !WriteBytes(path, text)) return false;
  written_.push_back(relative);
  return true;
}

bool ContentOutput::Copy(const std::filesystem::path& from, const std::string& relative) {
  std::string bytes;
  return ReadSourceText(from, bytes) && Text(relative, bytes);
}

bool ReadSourceText(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "content: missing source %s\n", path.string().c_str());
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string ReadSourceText(const std::filesystem::path& path) {
  std::string text;
  // The result can be dropped because a failed open leaves text untouched, and so empty.
  ReadSourceText(path, text);
  return text;
}

ScopedGameFolder::ScopedGameFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

ScopedGameFolder::~ScopedGameFolder() {
  std::error_code error;
  // The error_code overload keeps a failed return to the old folder from throwing out of the
  // destructor.
  std::filesystem::current_path(previous_, error);
}
