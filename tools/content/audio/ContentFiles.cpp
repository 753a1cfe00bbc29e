#include "tools/content/audio/ContentFiles.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "framework/ByteReader.h"
#include "tools/MeshWriter.h"

namespace fs = std::filesystem;

bool ContentOutput::Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
  const fs::path target = dataRoot_ / relative;
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error || !SaveBytes(target.string(), bytes)) {
    DebugPrintf("ContentOutput: cannot write '%s'\n", target.string().c_str());
    return false;
  }
  written_.push_back(relative);
  return true;
}

bool ContentOutput::WriteText(const std::string& relative, const std::string& text) {
  return Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ContentOutput::Copy(const fs::path& from, const std::string& relative) {
  uint32_t size = 0;
  const FileBuffer data = LoadFile(from.string().c_str(), &size);
  if (!data) {
    DebugPrintf("ContentOutput: cannot read '%s'\n", from.string().c_str());
    return false;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.get());
  return Write(relative, std::vector<uint8_t>(bytes, bytes + size));
}

bool ReadSourceText(const fs::path& path, std::string& out) {
  uint32_t size = 0;
  const FileBuffer data = LoadFile(path.string().c_str(), &size);
  if (!data) {
    DebugPrintf("ContentSources: cannot read '%s'\n", path.string().c_str());
    return false;
  }
  out.assign(data.get(), size);
  return true;
}

std::vector<fs::path> ListSources(const fs::path& folder, const std::string& suffix) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.size() > suffix.size() && name.ends_with(suffix)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::vector<std::string>> SplitSourceLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  ByteReader reader(text.data(), text.size());
  while (!reader.AtEnd()) {
    std::string line;
    while (!reader.AtEnd()) {
      const char c = static_cast<char>(reader.U8());
      if (c == '\n') break;
      line.push_back(c);
    }
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word && word[0] != '#';) words.push_back(word);
    lines.push_back(std::move(words));
  }
  return lines;
}
