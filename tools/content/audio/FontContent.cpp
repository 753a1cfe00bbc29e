/*
 * Copies the fonts named in a list file, then the font map, into the output's fonts folder. The
 * list is read completely before the first copy, so a malformed line stops the run with no font
 * copied.
 */
#include "tools/content/audio/FontContent.h"

#include "framework/FileUtils.h"
#include "tools/content/audio/ContentFiles.h"

namespace {

struct FontList {
  std::filesystem::path folder;
  std::vector<std::string> files;
};

bool ReadFontList(const std::filesystem::path& path, FontList& out) {
  std::string text;
  if (!ReadSourceText(path, text)) return false;
  int line = 0;
  for (const std::vector<std::string>& words : SplitSourceLines(text)) {
    ++line;
    if (words.empty()) continue;
    // Accepted only while no folder is set: a second "from" line has two words, fits neither
    // branch and is an error.
    if (words.size() == 2 && words[0] == "from" && out.folder.empty()) {
      out.folder = words[1];
    } else if (words.size() == 1 && !out.folder.empty() && words[0].find('/') == std::string::npos) {
      // A slash is refused because the name is joined to both the source folder and "fonts/".
      out.files.push_back(words[0]);
    } else {
      DebugPrintf("FontContent: %s line %d: expected \"from FOLDER\" and then file names\n",
                  path.string().c_str(), line);
      return false;
    }
  }
  if (out.files.empty()) DebugPrintf("FontContent: %s names no font file\n", path.string().c_str());
  return !out.files.empty();
}

}  // namespace

bool WriteFontContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                      std::vector<std::string>& written) {
  const std::filesystem::path sources = sourceRoot / "fonts";
  FontList list;
  if (!ReadFontList(sources / "files.txt", list)) return false;
  ContentOutput output(dataRoot, written);
  for (const std::string& file : list.files) {
    if (!output.Copy(list.folder / file, "fonts/" + file)) return false;
  }
  return output.Copy(sources / "fontmap.ini", "fonts/fontmap.ini");
}
