// The same recipes give the same files, byte for byte, on every run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ContentTestSupport.h"
#include "tools/content/audio/AudioContent.h"
#include "tools/content/audio/EffectContent.h"
#include "tools/content/audio/FontContent.h"

namespace {

std::vector<char> Bytes(const std::filesystem::path& path) {
  // Binary mode matters on Windows, where text mode would turn CR LF into LF and hide a difference
  // in line ends.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each writer runs twice into separate folders before anything is compared, and its file names are
// gathered in one list per run.
TEST(ContentDeterminismTest, TwoRunsWriteIdenticalTrees) {
  testing_support::TempDir first, second;
  std::vector<std::string> firstFiles, secondFiles;
  for (content_testing::ContentWriter writer : {WriteAudioContent, WriteFontContent, WriteEffectContent}) {
    ASSERT_TRUE(writer(content_testing::RecipeFolder(), first.Path(), firstFiles));
    ASSERT_TRUE(writer(content_testing::RecipeFolder(), second.Path(), secondFiles));
  }
  // Equal lists, order included, are needed first: the loop below takes its names from the first
  // run and uses them for both trees.
  ASSERT_EQ(firstFiles, secondFiles);
  for (const std::string& file : firstFiles) {
    EXPECT_EQ(Bytes(first.Path() / file), Bytes(second.Path() / file)) << file;
  }
}

// The cases are an empty source folder, two sounds that both claim a.wav, a font list pointing at
// a folder that does not exist, and a listed font that is missing.
TEST(ContentDeterminismTest, BrokenSourcesFailTheRun) {
  testing_support::TempDir sources, out;
  std::vector<std::string> written;
  EXPECT_FALSE(WriteAudioContent(sources.Path(), out.Path(), written));
  sources.Write("sounds/a.txt", "sound a.wav\n length 0.1\n tone 440\nend\nsound a.wav\n length 0.1\n tone 220\nend\n");
  EXPECT_FALSE(WriteAudioContent(sources.Path(), out.Path(), written));
  sources.Write("fonts/files.txt", "from /nowhere\nmissing.ttf\n");
  EXPECT_FALSE(WriteFontContent(sources.Path(), out.Path(), written));
  sources.Write("fonts/files.txt", "missing.ttf\n");
  EXPECT_FALSE(WriteFontContent(sources.Path(), out.Path(), written));
  // The same list went through all four calls, so it is empty only if none of the failed runs
  // reported a file.
  EXPECT_TRUE(written.empty());
}

}  // namespace
