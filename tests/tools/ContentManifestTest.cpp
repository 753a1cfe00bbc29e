/*
 * Holds the content manifest against three other views of the game's files: what the build
 * generated, what the C++ sources name in string literals, and what the generated .ini files name
 * in their values. The generated tree is located once for the suite and then only read, while each
 * test parses the manifest for itself. Ownership decides how strict a check is: a file of a listed
 * module must really have been written, while an entry owned by another library needs only to be
 * in the manifest. Two of the tests need a finished build; the scan of the sources does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/BuiltContent.h"
#include "tools/content/ContentModules.h"
#include "tools/content/output/ContentOutput.h"
#include "tools/content/Manifest.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = SOLVANTIS_SOURCE_DIR;

std::vector<ManifestEntry> Manifest() { return ParseManifest(ReadSourceText(kSource / "tools/content/manifest.txt")); }

// The file names the code spells out in string literals ("data/..." with an
// extension, not a pattern), outside line comments.
std::set<std::string> CodeFileNames() {
  // Group 1 is the text between the quotes. A backslash is taken together with the character after
  // it, so an escaped quote does not end the literal.
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  // Accepts "data/ships/shipinfo.ini" with either slash, and turns away "data/sounds/%s.wav",
  // whose real name is only known when the game runs.
  static const std::regex fileName(R"re(^[Dd]ata[/\\][^%<>*]*\.[A-Za-z0-9]+$)re");
  std::set<std::string> names;
  for (const char* folder : {"platform", "framework", "render", "spatial", "mesh", "scene", "level", "ui", "sound",
                             "particles", "actors", "net", "ship", "people", "screens", "starter", "fixer", "game"}) {
    // The directory iterator throws on a folder that does not exist, so such a folder is skipped
    // here.
    if (!fs::exists(kSource / folder)) continue;
    for (const auto& file : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string ext = file.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = ReadSourceText(file.path());
      size_t lineStart = 0;
      while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        // A last line without a newline runs to the end of the text; lineStart then becomes size +
        // 1 and the loop ends.
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const size_t comment = line.find("//");
        for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
          // Matches come from left to right, so once one starts behind the comment mark the rest
          // of the line does too. A literal that itself contains two slashes starts before them
          // and is kept.
          if (comment != std::string::npos && static_cast<size_t>(it->position(0)) > comment) break;
          std::string value = (*it)[1].str();
          value = std::regex_replace(value, std::regex(R"(\\\\)"), "\\");
          if (std::regex_match(value, fileName)) names.insert(value);
        }
      }
    }
  }
  return names;
}

// Files of ours, or of another content library once its module is listed.
bool WrittenByTheGenerator(const ManifestEntry& entry) {
  // An entry without an owner belongs to this generator. One whose owner is not among the listed
  // modules gives false, and the tests then accept that its file is absent.
  if (entry.owner.empty()) return true;
  for (const ContentModule& module : ContentModules()) {
    if (entry.owner == module.name) return true;
  }
  return false;
}

// The whole value must look like one file name, in upper or lower case: "Disco.MESH" counts,
// "%s.wav" does not.
bool IsFileReference(const std::string& value) {
  static const std::regex reference(R"re(^[^%<>]*\.(mesh|ini|wav|tga|psys|ogg|bin|tex|spt|grid)$)re", std::regex::icase);
  return std::regex_match(value, reference);
}

// The data tree the build generated into its game folder.
class ContentTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, hence the static members. The tests share them
  // and must leave them unchanged.
  static void SetUpTestSuite() {
    tree_ = testing_support::BuiltGameFolder() / "data";
    written_ = testing_support::BuiltDataFiles();
    generated_ = !written_.empty();
  }

  static fs::path DataFile(const std::string& relative) { return tree_ / relative; }

  static fs::path tree_;
  static bool generated_;
  static std::vector<std::string> written_;
};

fs::path ContentTest::tree_;
bool ContentTest::generated_ = false;
std::vector<std::string> ContentTest::written_;

TEST_F(ContentTest, GeneratorWritesExactlyTheManifestFilesOfItsModules) {
  ASSERT_TRUE(generated_) << "the build wrote no list of generated files: build the game_data target";
  const std::vector<ManifestEntry> manifest = Manifest();
  for (const ManifestEntry& entry : manifest) {
    if (!WrittenByTheGenerator(entry)) continue;
    // The manifest path may be a pattern, so one entry can stand for several written files and a
    // single match is enough. The second loop goes the other way, from each written file to its
    // entry.
    const bool found = std::any_of(written_.begin(), written_.end(),
                                   [&](const std::string& name) { return DataPathMatches(entry.path, "data/" + name); });
    EXPECT_TRUE(found) << entry.path << " is in the manifest but not written";
  }
  for (const std::string& name : written_) {
    const ManifestEntry* entry = FindManifestEntry(manifest, "data/" + name);
    EXPECT_NE(entry, nullptr) << "data/" << name << " is written but not in the manifest";
    if (entry != nullptr) {
      EXPECT_TRUE(WrittenByTheGenerator(*entry)) << name << " is written but owned by " << entry->owner;
    }
  }
}

TEST(ContentManifestTest, EveryFileTheCodeNamesIsInTheManifest) {
  const std::vector<ManifestEntry> manifest = Manifest();
  const std::set<std::string> names = CodeFileNames();
  EXPECT_GT(names.size(), 20u);  // the scan finds the code's names at all
  for (const std::string& name : names) EXPECT_NE(FindManifestEntry(manifest, name), nullptr) << name;
}

TEST_F(ContentTest, EveryFileTheDataNamesIsInTheManifest) {
  const std::vector<ManifestEntry> manifest = Manifest();
  std::set<std::string> generated;
  for (const std::string& name : written_) generated.insert(FoldDataPath("data/" + name));
  size_t references = 0;
  for (const std::string& name : written_) {
    if (FoldDataPath(fs::path(name).extension().string()) != ".ini") continue;
    const std::string text = ReadSourceText(DataFile(name));
    // The value is captured without the blanks around it, including the carriage return of a
    // Windows line end. Lines starting with a semicolon or a bracket do not match, so comments and
    // section heads drop out.
    static const std::regex keyValue(R"re(^\s*[^;\[=\s][^=]*=\s*(.*?)\s*$)re");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      start = end + 1;
      std::smatch match;
      if (!std::regex_match(line, match, keyValue) || !IsFileReference(match[1].str())) continue;
      const std::string value = FoldDataPath(match[1].str());
      ++references;
      // Other names are relative to the folder their reader adds: structure
      // and character meshes, dock meshes.
      std::vector<std::string> candidates{value};
      // A value of "disco.mesh" is tried as it stands and under each of the three folders; one
      // that already starts with "data/" is tried only as it stands.
      for (const char* folder : {"data/objects/buildings/", "data/objects/people/", "data/terrain/ports/"})
        if (value.rfind("data/", 0) != 0) candidates.push_back(folder + value);
      bool found = false;
      for (const std::string& candidate : candidates) {
        const ManifestEntry* entry = FindManifestEntry(manifest, candidate);
        // A file of ours must really be written, not just match a pattern.
        found = found || (entry != nullptr && (!WrittenByTheGenerator(*entry) || generated.count(candidate) != 0));
      }
      EXPECT_TRUE(found) << name << " names " << match[1].str();
    }
  }
  // Without this floor the test would also pass if the pattern above stopped matching anything.
  EXPECT_GT(references, 10u);
}

}  // namespace
